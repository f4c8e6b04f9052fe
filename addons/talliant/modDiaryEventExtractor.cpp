/*
 * Finds the diary data folder by reading the [diary] dataPath value from settings files tried in
 * turn, logging where it looked. Only an empty value from daybrook.ini moves the search on. After
 * that, the first diary.ini found decides the result, and the user is asked for a folder only when
 * neither candidate folder holds one.
 */
#include "addons/talliant/modDiaryEventExtractor.h"

#include <optional>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// [diary] dataPath of the folder's diary.ini; empty when it has none.
std::string dataPathOfDiaryIni(const std::string& folder)
{
    const std::optional<std::string> ini = findFileNoCase(folder, "diary.ini");
    return ini ? ReadINI(*ini, "diary", "dataPath") : std::string();
}

std::string askForDiaryFolder()
{
    const std::optional<std::string> answer = thePrompt().inputBox(
        "Enter the path where Corvane Software's Quillary is installed. This is so you can view "
        "a files history - ie when it was edited and when you worked on it." +
            CRLF + "If you dont have the diary installed, press cancel",
        "Path where Corvane Software's Diary is installed", nativePath(DefaultDiaryFolder));
    // Cancel or an empty answer gives the empty text, which StartTalliant reports as an invalid
    // data path.
    if (!answer || answer->empty()) return {};
    std::string folder = nativePath(*answer);
    // Only one trailing slash is dropped: "/x/diary/" becomes "/x/diary".
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return dataPathOfDiaryIni(folder);
}

}  // namespace

std::string FindDataPath()
{
    std::string value;
    const std::optional<std::string> settings = findFileNoCase(programFolder(), "daybrook.ini");
    if (settings) {
        value = ReadINI(*settings, "diary", "dataPath");
        WriteLog("Daybrook INI file found in current directory", 0);
    }
    // From here the first diary.ini found decides the result, even when its dataPath is empty.
    if (value.empty()) {
        const std::string defaultFolder = nativePath(DefaultDiaryFolder);
        if (const std::optional<std::string> old = findFileNoCase(programFolder(), "diary.ini")) {
            WriteLog("Diary INI file found in current directory", 0);
            value = ReadINI(*old, "diary", "dataPath");
        } else if (findFileNoCase(defaultFolder, "diary.ini")) {
            WriteLog(std::string("Diary INI file found in ") + DefaultDiaryFolder, 0);
            value = dataPathOfDiaryIni(defaultFolder);
        } else {
            value = askForDiaryFolder();
        }
    }
    // Logged even when empty, so a failed search shows in the log.
    WriteLog("Diary Files are located in :" + value, 0);
    return value;
}

}  // namespace daybrook
