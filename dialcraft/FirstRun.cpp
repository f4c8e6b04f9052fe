#include "dialcraft/FirstRun.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "dialcraft/frmBrowseFolders.h"
#include "dialcraft/frmRunFirstTime.h"
#include "dialcraft/modDefaultSettings.h"
#include "dialcraft/modFiles.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modToolbarFiles.h"

namespace daybrook {

namespace {

const char* const WelcomeTitle = "Welcome to Corvane Softwares Daybrook Client";

std::string inProgramFolder(const char* name)
{
    return joinPath(programFolder(), name);
}

// The pathname Mountel confirmed, after it ran with currentPath as its
// default. The old pathname goes first: Mountel writes the key only when its
// user confirms, so one left from an earlier run would pass for this run's
// choice after a Cancel, or when Mountel cannot start. A hand-over that
// cannot be written is shown, and nothing is chosen.
std::string askMountel(const std::string& currentPath)
{
    const std::string handOver = inProgramFolder("mountel.ini");
    if (!writeSettingsReported({{"path", "pathname", ""}, {"path", "default", currentPath}},
                               handOver))
        return {};
    RunAndWait("\"" + inProgramFolder("mountel.exe") + "\"");
    return ReadINI(handOver, "path", "pathname");
}

// One of the sample's files from the user's network folder into the
// program folder; SafeFileCopy logs and shows what fails.
void copyFromShare(const std::string& name, const std::string& target)
{
    SafeFileCopy(joinPath(glbSelectedFolder, name), target, true, true, RequestFileCap);
}

}  // namespace

void RunFirstTimeSetup(QWidget* parent)
{
    thePrompt().messageBox(
        "This program has been run for the first time, or the INI file" + CRLF +
            "has been deleted. You can now choose where to pick the default settings from :" +
            CRLF + CRLF,
        PromptButtons::OK, PromptIcon::Information, WelcomeTitle);
    frmRunFirstTime dialog(parent);
    dialog.exec();
}

bool ChooseNetworkPath(const std::string& currentPath)
{
    const PromptAnswer answer = thePrompt().messageBox(
        "You can point to the Network datapath manually, or" + CRLF +
            "this program can scan and map the correct drive for you." + CRLF + CRLF +
            "Click <Yes> to scan and map the Network datapath" + CRLF +
            "Click <No> if you have already mapped the servers drive" + CRLF +
            "and want to choose the directory manually" + CRLF,
        PromptButtons::YesNoCancel, PromptIcon::None, "Choosing the Network Datapath");
    if (answer == PromptAnswer::Cancel) return false;

    if (answer == PromptAnswer::Yes) {
        glbSelectedFolder = askMountel(currentPath);
    } else {
        glbSelectedFolder.clear();
        showBrowseFolders();
    }
    if (glbSelectedFolder.empty()) return false;

    if (glbSelectedFolder.back() != '/') glbSelectedFolder += '/';
    return writeSettingsReported(
        {{"Network", "dataPath", glbSelectedFolder}, {"Network", "userPath", glbSelectedFolder}},
        glbIniFile);
}

bool takeLocalDefaults()
{
    BusyCursor hourglass;
    if (!CreateDefaultIni()) return false;
    return writeSettingsReported({{"Network", "dataPath", ""},
                                  {"Network", "userPath", ""},
                                  {"Network", "runLocalModeOnly", "1"}},
                                 glbIniFile);
}

void takeServerDefaults()
{
    const bool chosen = ChooseNetworkPath(programFolder() + "/");

    // The file is named once, as it stands: the sample replaces it under
    // that spelling, so no second file of another case is left beside it.
    glbIniFile = resolveFileNoCase(glbIniFile);
    if (::unlink(glbIniFile.c_str()) != 0 && errno != ENOENT)
        WriteLog("takeServerDefaults - cant delete " + glbIniFile + ": " + std::strerror(errno), 0);

    // Without a folder the names would be read from the working folder.
    if (glbSelectedFolder.empty()) {
        WriteLog("takeServerDefaults - no network folder chosen, nothing copied", 1);
    } else {
        copyFromShare("sample-daybrook.ini", glbIniFile);
        copyFromShare("common_references.txt", inProgramFolder("common_references.txt"));
        copyFromShare("common_locations.txt", inProgramFolder("common_locations.txt"));
    }

    glbForceIniWrite = false;
    WriteIniIfMissing("diary", "dataPath", programFolder() + "/");
    WriteIniIfMissing("network", "security", "3");
    WriteIniIfMissing("Network", "runLocalModeOnly", "0");
    WriteIniIfMissing("general", "diaryEXE", inProgramFolder("Almanor.exe"));

    BusyCursor hourglass;
    glbForceIniWrite = true;
    WriteDefaultToolbarSettings();
    WriteDefaultDiarySettings();
    WriteDefaultColourKeys();

    // The folder written by the choice went with the deleted file; a sample
    // that names none must not leave the client without it.
    if (chosen && ReadINI(glbIniFile, "Network", "dataPath").empty())
        (void)writeSettingsReported({{"Network", "dataPath", glbSelectedFolder},
                                     {"Network", "userPath", glbSelectedFolder}},
                                    glbIniFile);
}

}  // namespace daybrook
