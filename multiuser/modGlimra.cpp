/*
 * Helpers for Glimra's start-up and refresh that need no window. ClaimGlimraInstance keeps the
 * single-instance claim in a function-local static, where it stays until ReleaseGlimraInstance or
 * the end of the program. ReadGlimraNetworkDatapath fills the shared glbClientsNetworkDatapath
 * from the settings file. LogGlimraStep writes whatever that global holds at the time into the
 * refresh debug log. The rest derive the search's date window, a length text and the window
 * caption.
 */
#include "multiuser/modGlimra.h"

#include <QFileInfo>
#include <QLocale>
#include <memory>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "multiuser/modShowUsers.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/SingleInstance.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

namespace {

std::unique_ptr<SingleInstance>& instance()
{
    static std::unique_ptr<SingleInstance> held;
    return held;
}

std::string networkDatapathSetting()
{
    return ReadINI(glbIniFile, "network", "dataPath");
}

}  // namespace

bool ClaimGlimraInstance()
{
    auto& held = instance();
    // Any earlier claim of this process is dropped before the new lock is tried, rather than kept
    // alongside it.
    held.reset();
    held = std::make_unique<SingleInstance>(programFolder(), "glimra");
    if (held->isFirst()) return true;
    // A program folder that cannot be written is told, and the start goes
    // on, as for a data folder on a full disk.
    if (!held->heldByAnother()) {
        reportLockNotMade(*held);
        return true;
    }
    // The losing claim is dropped, so a false return leaves nothing held.
    held.reset();
    WriteLog("Glimra.exe started again when its already running", 0);
    thePrompt().messageBox("Glimra program is already running.", PromptButtons::OK,
                           PromptIcon::Information, "Glimra");
    return false;
}

void ReleaseGlimraInstance()
{
    instance().reset();
}

void ReadGlimraNetworkDatapath()
{
    std::string value = networkDatapathSetting();
    if (value.empty()) {
        LogRefreshStep("ERROR READING glbClientsNetworkDatapath = '" + value + "'");
        WriteLog("Problem reading Network Datapath from INI file - trying again ", 0);
        // A second empty read is accepted: the path stays empty and there is no further retry.
        value = networkDatapathSetting();
    }
    // File names are appended to the folder, so it carries its separator;
    // an empty setting stays empty and no folder is found.
    glbClientsNetworkDatapath =
        value.empty() ? std::string() : netclient::withTrailingSlash(nativePath(value));
}

void LogGlimraStep(const std::string& what)
{
    LogRefreshStep(what + " glbClientsNetworkDatapath = '" + glbClientsNetworkDatapath + "'");
}

std::pair<std::string, std::string> GlimraDateWindow(const QDate& day)
{
    // Both ends count from the given day. For day D the window runs from D-30 to D+120, 150 days
    // apart.
    return {FormatDate(day.addDays(-30), "yyyymmdd"), FormatDate(day.addDays(120), "yyyymmdd")};
}

std::string FoundLengthText(std::size_t length)
{
    return Format(double(length), "###,###");
}

std::string LastUpdatedCaption()
{
    return LastUpdatedCaption(localResultsFile());
}

std::string LastUpdatedCaption(const std::string& results)
{
    const QFileInfo info(QString::fromStdString(results));
    // A missing file gives the bare caption, with no time appended.
    if (!info.exists()) return GlimraCaption;
    return std::string(GlimraCaption) + " - last updated : " +
           QLocale().toString(info.lastModified(), QLocale::ShortFormat).toStdString();
}

}  // namespace daybrook
