#include "server_exchange/modNetworkClient.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDate>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Append.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/modToolbarFiles.h"

namespace daybrook {

using namespace netclient;

std::string glbClientsNetworkDatapath;
bool gBoolLocalModeOnly = false;
bool gBoolNetworkPathFound = false;
bool gBoolServerAlive = false;

NetworkClientState& networkClientState()
{
    static NetworkClientState state;
    return state;
}

ExchangeWaits& exchangeWaits()
{
    static ExchangeWaits waits;
    return waits;
}

namespace netclient {

void letWindowEventsRun()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

std::string stampNow()
{
    return FormatDate(clockNow(), "yyyymmdd hh:mm:ss");
}

std::string withTrailingSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string networkFile(const std::string& name)
{
    // The folder as a program was given it: with or without its separator.
    return joinPath(glbClientsNetworkDatapath, name);
}

bool removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    WriteLog("Cant delete " + path + " - " + std::strerror(errno), 0);
    return false;
}

bool reportOnce(const std::string& key)
{
    return networkClientState().reported.insert(key).second;
}

void logOnce(const std::string& key, const std::string& text, std::int16_t level)
{
    if (reportOnce(key)) WriteLog(text, level);
}

void forgetReported(const std::string& key)
{
    networkClientState().reported.erase(key);
}

bool forEachNameIn(const std::string& folder, const std::function<void(const std::string&)>& f)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec == std::errc::no_such_file_or_directory) return true;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        f(it->path().filename().string());
    if (ec) {
        logOnce("list:" + folder, "Cant list the folder " + folder + " - " + ec.message(), 0);
        return false;
    }
    forgetReported("list:" + folder);
    return true;
}

bool allDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The memory dump D000101.DAT is a month file by its name only.
bool isDiaryDataFileName(const std::string& name)
{
    const std::string upper = toUpper(name);
    if (upper == "TASKS.DAT") return true;
    if (upper.size() != 11 || upper[0] != 'D' || upper.compare(7, 4, ".DAT") != 0) return false;
    const std::string digits = upper.substr(1, 6);
    if (!allDigits(digits) || upper == "D000101.DAT") return false;
    const int month = std::stoi(digits.substr(4, 2));
    return month >= 1 && month <= 12;
}

std::string diaryFolder()
{
    if (glbDiaryDatapath.empty()) InitDiaryPaths("");
    return glbDiaryDatapath;
}

std::string monthFileOf(const std::string& dateText)
{
    const QDate date = ParseDateText(dateText);
    char name[32];
    std::snprintf(name, sizeof name, "D%04d%02d.dat", date.year(), date.month());
    return resolveFileNoCase(diaryFolder() + name);
}

}  // namespace netclient

namespace {

const char* const PingLine = "Hi there server! please make a CHAT.TXT.OK if you are there";

// The longest a presence check holds CHAT.TXT: the answer's wait of 3
// seconds, which ends within the fourth, with the writes around it.
constexpr int PresenceCheckMs = 6000;

// The presence check proper, in a network folder that exists. Every program
// of the user pings in CHAT.TXT and is answered in CHAT.TXT.OK, and a check
// deletes the answer at its start and at its end, the keep-alive at every
// poll (every second while the chat window is open). So the check holds the
// lock of CHAT.TXT, which every program of the user on this machine takes
// for these files, from before its start until its answer is gone: a second
// check waits for it, and a keep-alive skips its turn, rather than delete
// the answer the check waits for or replace its ping before the server read
// it. A lock that stays held (a check that does not end) is passed over.
bool pingAndWaitForTheAnswer()
{
    FileLock check(networkFile("CHAT.TXT"), PresenceCheckMs);
    if (!check.locked())
        WriteLog("CheckServerAlive - another presence check of " + glbClientsNetworkDatapath +
                     " did not end - pinging all the same",
                 0);
    // An answer left from an earlier check must not count.
    removeFile(networkFile("CHAT.TXT.OK"));

    // One short write that O_APPEND keeps whole beside the server's reads.
    // A ping that could not be written gets no answer: the start goes on
    // without waiting for one.
    errno = 0;
    const bool pinged =
        appendToFile(networkFile("CHAT.TXT"), std::string(PingLine) + CRLF, AppendLock::None);
    if (!pinged) {
        WriteLog("CheckServerAlive - could not write the ping to " + networkFile("CHAT.TXT") +
                     " - " + std::strerror(errno ? errno : EIO),
                 0);
        return false;
    }
    cFileIO answer;
    answer.init(networkFile("CHAT.TXT.OK"));
    if (!answer.waitUntilFileCanBeOpened(3)) return false;
    answer.closeFile();
    removeFile(networkFile("CHAT.TXT.OK"));
    return true;
}

}  // namespace

// ---- Client start and handshake ----------------------------------------------

void InitialiseClient()
{
    WriteLog("Initializing Client", 3);
    recoverTakenMarkers();
    if (trim(ReadINI(glbIniFile, "Network", "runLocalModeOnly")) == "1") {
        gBoolLocalModeOnly = true;
        gBoolNetworkPathFound = false;
        gBoolServerAlive = false;
        return;
    }

    const std::string datapath = ReadINI(glbIniFile, "Network", "datapath");
    if (datapath.empty()) {
        thePrompt().messageBox(
            "Cant find the datapath entry in the [Network] setting in daybrook.ini" + CRLF +
                "You need to run Dialcraft.exe to configure Tidewire and the Diary",
            PromptButtons::OK, PromptIcon::None, {});
        StartProgram(programFolder() + "/Dialcraft.exe", 0);
        endProgram(0);
        return;
    }

    // File names are appended to the folder directly, so it carries its
    // separator from the start: without one the ping would go beside the
    // folder and the first presence check could never be answered.
    glbClientsNetworkDatapath = withTrailingSlash(nativePath(datapath));
    if (!folderExists(glbClientsNetworkDatapath)) {
        WriteLog("Cant find network datapath " + glbClientsNetworkDatapath + " - Running Local", 0);
        gBoolServerAlive = false;
        gBoolNetworkPathFound = false;
        return;
    }
    gBoolNetworkPathFound = true;
    CheckServerAlive();
}

void CheckServerAlive()
{
    if (gBoolLocalModeOnly) {
        thePrompt().messageBox("This diary client is running in local mode and cannot" + CRLF +
                                   "access a server. If you have recently installed a diary" +
                                   CRLF +
                                   "server, go to the Options menu and turn off, run in local" +
                                   CRLF + "run in local mode.",
                               PromptButtons::OK, PromptIcon::Information,
                               "This Client is set to not scan for a server");
        gBoolNetworkPathFound = false;
        gBoolServerAlive = false;
        return;
    }
    gBoolLocalModeOnly = false;
    // The poll's keep-alive during the wait below would replace the ping and
    // delete the answer, so a live server would be taken for a dead one.
    BusyGuard guard(networkClientState().exchangeBusy);
    // A folder set by another program may lack its separator; the check and
    // everything after it use the folder itself.
    glbClientsNetworkDatapath = withTrailingSlash(glbClientsNetworkDatapath);
    if (glbClientsNetworkDatapath.empty() || !folderExists(glbClientsNetworkDatapath)) {
        gBoolNetworkPathFound = false;
        gBoolServerAlive = false;
        return;
    }
    gBoolNetworkPathFound = true;
    gBoolServerAlive = pingAndWaitForTheAnswer();
    letWindowEventsRun();

    std::string local = GetLocalDiaryFolder();
    for (const char* name : {"users.txt", "common_locations.txt", "common_references.txt"})
        SafeFileCopy(JoinPath(glbClientsNetworkDatapath, name), JoinPath(local, name), false, false,
                     RequestFileCap);
}

void SendKeepAlive()
{
    if (glbClientsNetworkDatapath.empty()) return;
    // While a presence check of another program of this user runs, its ping
    // and its answer are left alone: the keep-alive comes again with a later
    // poll.
    FileLock check(networkFile("CHAT.TXT"), 0);
    if (!check.locked()) return;
    removeFile(networkFile("CHAT.TXT.OK"));
    writeFileAtomic(networkFile("CHAT.TXT"), stampNow() + CRLF);
}

std::string GetMyUserName()
{
    std::string path = glbClientsNetworkDatapath;
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    const auto sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string GetLocalDiaryFolder()
{
    std::string folder = nativePath(ReadINI(glbIniFile, "diary", "dataPath"));
    if (folder.empty()) folder = programFolder();
    return withTrailingSlash(folder);
}

}  // namespace daybrook
