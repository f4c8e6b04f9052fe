#include "almanor/views/modDiaryLauncher.h"

#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

void LaunchDiaryTool(std::string& name)
{
    // A shorter name is compared whole, so it is completed too.
    const std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    if (toUpper(tail) != ".EXE") name += ".exe";

    const std::string command = programFolder() + "/" + name;
    // "Name.exe" in the program folder is the executable "name" there; the
    // launcher resolves it the same way when it starts it.
    if (fileExists(resolveProgramFile(command))) {
        // 0: a normal window that takes the focus.
        StartProgram(command, 0);
        return;
    }
    thePrompt().messageBox("Cant find the diary tool '" + name + "'", PromptButtons::OK,
                           PromptIcon::Information, "Cant find the Diary Tool " + name);
}

}  // namespace daybrook
