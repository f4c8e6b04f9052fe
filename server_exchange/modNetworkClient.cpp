#include "server_exchange/modNetworkClient.h"

#include <unistd.h>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QListWidget>
#include <QPalette>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/Sound.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modMsgBox.h"
#include "server_exchange/modToolbarFiles.h"

namespace daybrook {

std::string glbClientsNetworkDatapath;
bool gBoolLocalModeOnly = false;
bool gBoolNetworkPathFound = false;
bool gBoolServerAlive = false;

namespace {

const std::string CRLF = "\r\n";
const char* const PingLine = "Hi there server! please make a CHAT.TXT.OK if you are there";
const char* const MessageOkLine = "Finished writing request to server";
const char* const OutboxSuffix = ".msg";

// The once-a-second send and the incoming poll wait for the server while
// window events run, so a timer tick could start either again in the middle
// of the other; a search and a presence check hold them off the same way.
bool exchangeBusy = false;

ProgramStarter& programStarter()
{
    static ProgramStarter starter;
    return starter;
}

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

// A file of the network folder: the folder text directly followed by the name.
std::string networkFile(const std::string& name)
{
    return glbClientsNetworkDatapath + name;
}

void removeFile(const std::string& path)
{
    ::unlink(path.c_str());
}

// ---- Outbox ------------------------------------------------------------------

std::vector<std::string> outboxEntries()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(messageOutboxFolder(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name.front() != '.' &&
            name.compare(name.size() - 4, 4, OutboxSuffix) == 0)
            names.push_back(name);
    }
    // Zero-padded numbers: the order of the names is the order of sending.
    std::sort(names.begin(), names.end());
    return names;
}

std::string nextOutboxName()
{
    const auto names = outboxEntries();
    long long next = 1;
    if (!names.empty()) next = std::atoll(names.back().c_str()) + 1;
    std::string number = std::to_string(next);
    if (number.size() < 10) number.insert(0, 10 - number.size(), '0');
    return number + OutboxSuffix;
}

// ---- User list ---------------------------------------------------------------

struct UserLine {
    std::string name;
    std::string status;
};

UserLine splitUserLine(const std::string& line)
{
    const auto comma = line.find(',');
    if (comma == std::string::npos || (comma == 0 && line.find(',', 1) == std::string::npos))
        return {line, {}};
    return {trim(line.substr(0, comma)), trim(line.substr(comma + 1))};
}

void paintRow(QTreeWidgetItem* item, const QColor* colour, bool bold)
{
    for (int c = 0; c < 2; ++c) {
        if (colour) item->setForeground(c, QBrush(*colour));
        if (bold) {
            QFont font = item->font(c);
            font.setBold(true);
            item->setFont(c, font);
        }
    }
}

template <class List>
void loadUsers(List* list)
{
    const std::string file = gBoolServerAlive
                                 ? resolveFileNoCase(networkFile("USERS.TXT"))
                                 : resolveFileNoCase(GetLocalDiaryFolder() + "USERS.TXT");
    list->clear();
    cFileIO users;
    users.init(file);
    users.openFile("INPUT");
    while (users.moreData()) {
        const std::string line = users.getLine();
        if (!trim(line).empty()) AddUserToList(list, line);
    }
    users.closeFile();
}

}  // namespace

// ---- Client start and handshake ----------------------------------------------

void setProgramStarter(ProgramStarter starter)
{
    programStarter() = std::move(starter);
}

void InitialiseClient()
{
    WriteLog("Initializing Client", 3);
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
        const std::string command = programFolder() + "/Dialcraft.exe";
        if (programStarter())
            programStarter()(command, 0);
        else
            StartProgram(command, 0);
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
    BusyGuard guard(exchangeBusy);
    // A folder set by another program may lack its separator; the check and
    // everything after it use the folder itself.
    glbClientsNetworkDatapath = withTrailingSlash(glbClientsNetworkDatapath);
    if (glbClientsNetworkDatapath.empty() || !folderExists(glbClientsNetworkDatapath)) {
        gBoolNetworkPathFound = false;
        gBoolServerAlive = false;
        return;
    }
    // An answer left from an earlier check must not count.
    removeFile(networkFile("CHAT.TXT.OK"));
    gBoolNetworkPathFound = true;

    cFileIO chat;
    chat.init(networkFile("CHAT.TXT"));
    chat.appendLine(PingLine, true);
    chat.closeFile();

    cFileIO answer;
    answer.init(networkFile("CHAT.TXT.OK"));
    if (answer.waitUntilFileCanBeOpened(3)) {
        gBoolServerAlive = true;
        gBoolNetworkPathFound = true;
        answer.closeFile();
        removeFile(networkFile("CHAT.TXT.OK"));
    } else {
        gBoolServerAlive = false;
    }
    letWindowEventsRun();

    std::string local = GetLocalDiaryFolder();
    for (const char* name : {"users.txt", "common_locations.txt", "common_references.txt"})
        SafeFileCopy(JoinPath(glbClientsNetworkDatapath, name), JoinPath(local, name), false,
                     false);
}

void SendKeepAlive()
{
    if (glbClientsNetworkDatapath.empty()) return;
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

// ---- Messages ----------------------------------------------------------------

std::string messageOutboxFolder()
{
    return GetLocalDiaryFolder() + "outbox/";
}

void SendMessageToUsers(const std::string& recipients, const std::string& text)
{
    // The server reads a message as three lines: a line break inside the
    // names or the text would split it into a broken group.
    const std::string to = StripLineBreaks(recipients);
    const std::string body = StripLineBreaks(text);
    std::filesystem::create_directories(messageOutboxFolder());

    cFileIO entry;
    entry.init(messageOutboxFolder() + nextOutboxName());
    entry.openFile("OUTPUT");
    entry.printLine(to + " , ", false);
    entry.printLine(stampNow(), false);
    entry.printLine(body, false);
    entry.closeFile();

    SendPendingMessages();
}

bool SendPendingMessages()
{
    // Tried every second: a trouble that lasts is logged once, until it clears.
    static std::string lastTrouble;
    auto trouble = [](const std::string& text) {
        if (text != lastTrouble) WriteLog(text, 0);
        lastTrouble = text;
        return false;
    };
    // Window events run between the message and its ".OK": a tick that came
    // in then would hand the same message over twice.
    static bool sending = false;
    BusyGuard guard(sending);
    if (guard.busy()) return false;
    const auto entries = outboxEntries();
    if (entries.empty()) return true;
    if (glbClientsNetworkDatapath.empty() || !folderExists(glbClientsNetworkDatapath)) return false;
    // The server has not taken the last message yet: it stays where it is.
    if (findFileNoCase(glbClientsNetworkDatapath, "message.txt.OK")) return false;

    const std::string entryPath = messageOutboxFolder() + entries.front();
    const auto bytes = readFileBytes(entryPath);
    if (!bytes) return trouble("Cant read the waiting message " + entryPath);
    if (!writeFileAtomic(networkFile("message.txt"), *bytes))
        return trouble("Cant hand over message.txt to " + glbClientsNetworkDatapath +
                       " - the message waits");
    letWindowEventsRun();
    if (!writeFileAtomic(networkFile("message.txt.OK"), std::string(MessageOkLine) + CRLF))
        return trouble("Cant write message.txt.OK to " + glbClientsNetworkDatapath +
                       " - the message waits");
    lastTrouble.clear();

    std::vector<std::string> lines;
    forEachLine(*bytes, [&](std::string_view l) { lines.emplace_back(l); });
    lines.resize(3);
    std::string recipients = lines[0];
    if (recipients.size() >= 3 && recipients.compare(recipients.size() - 3, 3, " , ") == 0)
        recipients.resize(recipients.size() - 3);
    LogMessage(recipients, "TX", lines[2]);
    removeFile(entryPath);
    WriteLog(GetMyUserName() + " sent message to " + recipients + " ( " + lines[2] + ")", 0);
    return entries.size() == 1;
}

void LogMessage(const std::string& user, const std::string& type, const std::string& text)
{
    if (trim(user).empty() && trim(text).empty()) return;
    const std::string folder = glbDiaryDatapath.empty() ? GetLocalDiaryFolder() : glbDiaryDatapath;
    WriteLogToFile(joinPath(folder, "messages.log"),
                   stampNow() + ";" + type + ";" + user + ";" + text + ";", 3, 0);
}

bool IsInPeriod(const std::string& stamp, std::int16_t period)
{
    const QDateTime now = clockNow();
    switch (period) {
        case 0:
            return true;
        case 1:
            return stamp.substr(0, 8) == FormatDate(now, "yyyymmdd");
        case 2:
            return stamp.size() >= 6 && stamp.substr(4, 2) == FormatDate(now.date(), "mm");
        case 3:
            return stamp.substr(0, 4) == FormatDate(now.date(), "yyyy");
        default:
            return false;
    }
}

void ShowMessageLog(const std::string& fileName, QTreeWidget* listView, std::int16_t period)
{
    gBoolNewMessage = false;
    listView->clear();
    const std::string today = FormatDate(clockNow(), "yyyymmdd");

    cFileIO log;
    log.init(fileName);
    log.openFile("INPUT");
    while (log.moreData()) {
        const std::string line = log.getLine();
        if (line.empty()) continue;
        std::vector<std::string> fields(4);
        splitTextIntoFields(fields, line, 3, ';');
        const std::string& stamp = fields[0];
        if (stamp.empty() || fields[3].empty() || !IsInPeriod(stamp, period)) continue;
        const std::string time = stamp.size() > 9 ? stamp.substr(9) : std::string();
        const std::string shown =
            stamp.substr(0, 8) == today
                ? time
                : " " + (stamp.size() > 4 ? stamp.substr(4, 4) : "") + " " + time;
        auto* row = new QTreeWidgetItem(listView);
        row->setText(0, toDisplay(shown));
        row->setText(1, toDisplay(fields[2]));
        row->setText(2, toDisplay(fields[1]));
        row->setText(3, toDisplay(fields[3]));
    }
    log.closeFile();
}

// ---- User list ---------------------------------------------------------------

void LoadUserList(QListWidget* list)
{
    loadUsers(list);
}

void LoadUserList(QTreeWidget* list)
{
    loadUsers(list);
}

void AddUserToList(QListWidget* list, const std::string& userLine)
{
    list->addItem(toDisplay(userLine));
}

void AddUserToList(QTreeWidget* list, const std::string& userLine)
{
    UserLine u = splitUserLine(userLine);
    if (u.status.empty()) u.status = "Offline";
    if (!gBoolServerAlive) u.status = "unknown";

    auto* row = new QTreeWidgetItem(list);
    row->setText(0, toDisplay(u.name));
    row->setData(0, ListItemTagRole, toDisplay(u.name));
    row->setText(1, toDisplay(u.status));
    if (toUpper(u.name) == toUpper(GetMyUserName())) {
        const QColor blue(0, 0, 255);
        paintRow(row, &blue, true);
    }
    const std::string status = toUpper(u.status);
    if (status == "LOGGED ON") {
        paintRow(row, nullptr, true);
    } else if (status == "N/A" || status == "OFFLINE") {
        const QColor red(255, 0, 0);
        paintRow(row, &red, false);
    } else if (status == "HUH") {
        const QColor green(0, 255, 0);
        paintRow(row, &green, false);
    }
    if (list->property(ListViewCheckBoxesProperty).toBool()) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Checked);
    }
}

std::string GetSelectedUsers(QTreeWidget* listView, bool includeMe)
{
    std::string users;
    for (int i = 0; i < listView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = listView->topLevelItem(i);
        if (!row->isSelected()) continue;
        const std::string text = fromTyped(row->text(0));
        if (text.find("(you)") != std::string::npos) {
            if (includeMe) users += GetMyUserName() + ", ";
        } else {
            users += text + ", ";
        }
    }
    return users;
}

// ---- Exchange state shared by the sends, the incoming poll and the search -----

namespace {

// Conditions that would otherwise be logged every second are logged once,
// until they clear.
std::set<std::string>& reported()
{
    static std::set<std::string> keys;
    return keys;
}

bool reportOnce(const std::string& key)
{
    return reported().insert(key).second;
}

void logOnce(const std::string& key, const std::string& text, std::int16_t level)
{
    if (reportOnce(key)) WriteLog(text, level);
}

void forgetReported(const std::string& key)
{
    reported().erase(key);
}

const char* const ServerNotAliveLine =
    "Server not alive - not SaveFileToMyNetworkDatapathForServer";
const char* const MarkerSuffix = ".dataChanged";
const char* const ResendMarkerLine = "not yet confirmed by the server - send it again";

bool allDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The files a change marker may name: a month file or the task file. The
// memory dump D000101.DAT is a month file by its name only.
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

std::string markerFor(const std::string& dataFile)
{
    return joinPath(programFolder(), fileNameOf(dataFile) + MarkerSuffix);
}

// A data file that could not reach the server now keeps a change marker, so
// the once-a-second send takes it as soon as it can.
void keepMarkerFor(const std::string& dataFile)
{
    const std::string name = fileNameOf(dataFile);
    if (!isDiaryDataFileName(name)) return;
    if (findFileNoCase(programFolder(), name + MarkerSuffix)) return;
    if (appendToFile(markerFor(dataFile), std::string(ResendMarkerLine) + CRLF))
        WriteLog(name + " waits for the server: left " + markerFor(dataFile), 0);
    else
        WriteLog("Cant write the change marker " + markerFor(dataFile), 0);
}

enum class SendResult { Done, Unreadable, NotDone };

SendResult sendDataFile(const std::string& fileName, bool noWait)
{
    std::optional<std::string> bytes;
    {
        // An append to the month file is one write under this lock; reading
        // under it never sees half a line.
        FileLock lock(fileName);
        bytes = readFileBytes(fileName);
    }
    // An empty copy would wipe the month the server keeps.
    if (!bytes) return SendResult::Unreadable;

    const std::string separator(1, RecordSeparator);
    std::string copy;
    EventRecord record;
    forEachLine(*bytes, [&](std::string_view line) {
        ParseRecordLine(line, record);
        letWindowEventsRun();
        const std::string sent = FormatRecordForServer(record, separator, "");
        if (!trim(sent).empty()) copy += sent + CRLF;
    });
    const std::string net = fileName + "_NET";
    if (!writeFileAtomic(net, copy)) {
        WriteLog("Cant write " + net + " - " + fileName + " not sent to the server", 0);
        return SendResult::NotDone;
    }
    return SaveFileToMyNetworkDatapathForServer(net, noWait, false) ? SendResult::Done
                                                                    : SendResult::NotDone;
}

std::vector<std::string> changeMarkers()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(programFolder(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name.front() == '.' || !endsWithNoCase(name, MarkerSuffix)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool changeRequestWaiting()
{
    return !gBoolSkipChangeRequest &&
           findFileNoCase(programFolder(), "_CHANGE_REQUEST.TXT").has_value();
}

}  // namespace

ExchangeWaits& exchangeWaits()
{
    static ExchangeWaits waits;
    return waits;
}

// ---- Sending data files and change requests ----------------------------------

bool IsUsageRecord(const EventRecord& record)
{
    return record.Action == "PCUsage" || record.Action == "Usage" ||
           record.Reference == "PCUsage" || record.Reference == "Usage";
}

std::string FormatRecordForServer(const EventRecord& r, const std::string& fieldSep,
                                  const std::string& suffix)
{
    // A blank record has no line: the writer says so in its trace line.
    if (isBlankRecord(r)) return FormatRecordLine(r, fieldSep, suffix);
    const std::string level = trim(glbSecurityLevel);
    if ((IsUsageRecord(r) || IsPCFile(r)) && level != "4") return {};
    if (toUpper(trim(r.status)) == "PRIVATE") return {};
    if (level == "3" || level == "4") return FormatRecordLine(r, fieldSep, suffix);

    const std::string none;
    std::string line;
    if (level == "1") {
        for (const std::string* f : {&r.id, &r.DateEvent, &none, &r.TimeEvent, &r.length, &none,
                                     &none, &none, &none, &none, &none, &none, &none, &none, &none})
            appendRecordField(line, *f, fieldSep);
    } else if (level == "2") {
        for (const std::string* f :
             {&r.id, &r.DateEvent, &r.Reference, &r.TimeEvent, &r.length, &r.Action, &r.ContactID,
              &r.url, &none, &r.DateRemind, &r.TimeRemind, &none, &none, &r.ActionToPerform, &none})
            appendRecordField(line, *f, fieldSep);
    } else {
        return {};  // "0", empty, or a level the filter does not know
    }
    return line + suffix;
}

bool SaveFileToMyNetworkDatapathForServer(const std::string& fileName, bool noWait,
                                          bool deleteSource)
{
    const std::string name = fileNameOf(fileName);
    const std::string target = networkFile(name);
    if (!gBoolServerAlive) {
        WriteLog(ServerNotAliveLine, 0);
        return false;
    }
    if (!isPlainFileName(name)) {
        WriteLog("SaveFileToMyNetworkDatapathForServer - no file name in " + fileName, 0);
        return false;
    }
    // The server has not taken the one handed over before: it stays as it is
    // and this one waits behind it.
    if (findFileNoCase(glbClientsNetworkDatapath, name + ".OK")) {
        logOnce("queued:" + target,
                name + " waits - the server has not yet taken the one handed over before", 0);
        return false;
    }
    forgetReported("queued:" + target);

    const auto bytes = readFileBytes(fileName);
    bool written = bytes && writeFileAtomic(target, *bytes);
    // A receipt left from an earlier send must not confirm this one.
    if (written && !noWait) {
        removeFile(networkFile("SERVER.FIN"));
        if (auto stale = findFileNoCase(glbClientsNetworkDatapath, "SERVER.FIN"))
            removeFile(*stale);
    }
    written = written && writeFileAtomic(target + ".OK",
                                         "this was saved by the client on " +
                                             FormatDate(clockNow(), "yyyy-mm-dd hh:mm:ss") + CRLF);
    if (!written) {
        // Retried every second until it works: said once.
        if (reportOnce("copy:" + target)) {
            WriteLog("Error occurred in SaveFileToMyNetworkDatapathForServer copying " + fileName +
                         "to " + target,
                     0);
            thePrompt().messageBox("Error occurred in SaveFileToMyNetworkDatapathForServer" + CRLF +
                                       "copying " + fileName + CRLF + "to " + target,
                                   PromptButtons::OK, PromptIcon::None, {});
        }
        return false;
    }
    forgetReported("copy:" + target);
    // Both are written; the server may already have taken the copy away, so
    // its presence proves nothing and must not keep the source for a resend.
    if (deleteSource) removeFile(fileName);
    if (noWait) return true;

    cFileIO receipt;
    receipt.init(networkFile("SERVER.FIN"));
    if (receipt.waitUntilFileCanBeOpened(exchangeWaits().receiptSeconds)) {
        WriteLog("File was confirmed saved by the server", 0);
        removeFile(networkFile("SERVER.FIN"));
        return true;
    }
    ShowMessageBox(
        "WARNING - File was not confirmed saved by the server (server may not be "
        "running)" +
            CRLF + CRLF +
            "If you think the server is running, confirm the paths and 'ping' the "
            "server before trying again" +
            CRLF + CRLF,
        "Server Did not respond");
    gBoolServerAlive = false;
    WriteLog("ERROR - File was not confirmed saved by the server (server may not be running)", 0);
    return false;
}

bool SendDataFileToServer(const std::string& fileName, bool noWait)
{
    switch (sendDataFile(fileName, noWait)) {
        case SendResult::Done:
            return true;
        case SendResult::Unreadable:
            WriteLog("Cant read " + fileName + " - not sent to the server", 0);
            return false;
        case SendResult::NotDone:
            keepMarkerFor(fileName);
            return false;
    }
    return false;
}

void UpdateServerWithChangedFiles(const std::string& dataFolder)
{
    BusyGuard guard(exchangeBusy);
    if (guard.busy()) return;

    // Messages queued behind one the server had not yet taken go out from
    // here, one a second at most, whatever the server's state.
    SendPendingMessages();

    // Nothing goes while the server is known to be down: the files wait for
    // the next successful presence check, and the wait is logged once.
    if (!gBoolServerAlive) {
        if (!reported().count("down") && (changeRequestWaiting() || !changeMarkers().empty()))
            logOnce("down", ServerNotAliveLine, 0);
        return;
    }
    forgetReported("down");

    if (!gBoolSkipChangeRequest) {
        if (auto request = findFileNoCase(programFolder(), "_CHANGE_REQUEST.TXT")) {
            // Under the lock its writer appends with, so no group is taken half
            // written or deleted unsent; the file goes only once its copy and
            // ".OK" stand in the network folder.
            FileLock lock(*request);
            if (lock.locked()) SaveFileToMyNetworkDatapathForServer(*request, true, true);
        }
    }

    // Markers whose data file could not be read wait behind the others.
    static std::set<std::string> unreadable;
    static std::size_t retry = 0;
    std::vector<std::string> fresh, stuck;
    for (const std::string& marker : changeMarkers()) {
        const std::string dataName = marker.substr(0, marker.size() - 12);
        if (!isDiaryDataFileName(dataName)) {
            logOnce("marker:" + marker,
                    "The change marker " + marker + " names no diary file - left alone", 0);
            continue;
        }
        (unreadable.count(marker) ? stuck : fresh).push_back(marker);
    }
    std::erase_if(unreadable, [&](const std::string& m) {
        return std::find(stuck.begin(), stuck.end(), m) == stuck.end();
    });
    std::string marker;
    if (!fresh.empty())
        marker = fresh.front();
    else if (!stuck.empty())
        marker = stuck[retry++ % stuck.size()];
    else
        return;

    const std::string markerPath = joinPath(programFolder(), marker);
    const std::string dataFile =
        resolveFileNoCase(joinPath(nativePath(dataFolder), marker.substr(0, marker.size() - 12)));
    // A save after this point appends to the marker; that marker then stays
    // for the next second.
    const std::string before = fileStamp(markerPath);
    switch (sendDataFile(dataFile, false)) {
        case SendResult::Done:
            unreadable.erase(marker);
            forgetReported("unreadable:" + marker);
            if (fileStamp(markerPath) == before) removeFile(markerPath);
            LogMessage(GetMyUserName(), "SV", "saved file modified by diary to server");
            break;
        case SendResult::Unreadable:
            unreadable.insert(marker);
            logOnce("unreadable:" + marker,
                    programName() + "ERROR saving to server.  file: " + dataFile +
                        " (UpdateServerWithChangedFiles)",
                    0);
            break;
        case SendResult::NotDone:
            break;  // the marker stays; the send has said why
    }
}

// ---- Incoming changes, bookings and messages ---------------------------------

namespace {

bool isRealDate(const std::string& text)
{
    if (text.size() != 8 || !allDigits(text)) return false;
    return QDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                 std::stoi(text.substr(6, 2)))
        .isValid();
}

bool isRealTime(const std::string& text)
{
    return text.size() == 4 && allDigits(text) && std::stoi(text.substr(0, 2)) < 24 &&
           std::stoi(text.substr(2, 2)) < 60;
}

// A record line as the server passes it on: 15 fields, each followed by the
// separator.
bool isWholeRecordLine(const std::string& line)
{
    return !line.empty() && line.back() == RecordSeparator &&
           std::count(line.begin(), line.end(), RecordSeparator) == 15;
}

// Why a record line from the server cannot be used; empty when it can.
std::string recordProblem(const std::string& line, const EventRecord& r, bool cancellationAllowed)
{
    if (!isWholeRecordLine(line)) return "not a record line";
    if (cancellationAllowed && r.DateEvent.empty() && r.TimeEvent.empty()) return {};
    if (!isRealDate(r.DateEvent)) return "no real date \"" + r.DateEvent + "\"";
    if (!isRealTime(r.TimeEvent)) return "no real time \"" + r.TimeEvent + "\"";
    return {};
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

std::vector<std::string> splitComma(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const std::string name = trim(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!name.empty()) names.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

// The organiser of a meeting is its ContactID; its attendees are named by
// its Action "Meeting request for name, name, ".
bool organisesOrAttends(const EventRecord& meeting, const std::string& user)
{
    const std::string who = toUpper(user);
    if (toUpper(trim(meeting.ContactID)) == who) return true;
    const std::string prefix = "Meeting request for ";
    if (meeting.Action.compare(0, prefix.size(), prefix) != 0) return false;
    for (const std::string& name : splitComma(meeting.Action.substr(prefix.size())))
        if (toUpper(name) == who) return true;
    return false;
}

// The meeting of this diary that a peer's change names, as this diary holds
// it: same date, time and details, and organised or attended by the
// requester. What the peer's line says of the meeting does not count.
std::optional<EventRecord> meetingOfRequester(const EventRecord& named,
                                              const std::string& requester)
{
    const auto bytes = readFileBytes(monthFileOf(named.DateEvent));
    if (!bytes) return std::nullopt;
    std::optional<EventRecord> found;
    EventRecord r;
    forEachLine(*bytes, [&](std::string_view line) {
        if (found) return;
        ParseRecordLine(line, r);
        if (r.DateEvent == named.DateEvent && r.TimeEvent == named.TimeEvent &&
            r.details == named.details && IsMeeting(r) && organisesOrAttends(r, requester))
            found = r;
    });
    return found;
}

std::string incomingPath(const std::string& fileName)
{
    return resolveFileNoCase(networkFile(fileName));
}

// Reads an incoming file whole; one that cannot be read is put aside so that
// it cannot block the files behind it.
std::optional<std::vector<std::string>> readIncoming(const std::string& reader,
                                                     const std::string& path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes) {
        WriteLog(reader + " - cannot read " + path + " - put aside as " + path + ".bad", 0);
        ::rename(path.c_str(), (path + ".bad").c_str());
        removeFile(path + ".OK");
        return std::nullopt;
    }
    std::vector<std::string> lines;
    forEachLine(*bytes, [&](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

// The file is done with: deleted, or, when nothing in it could be used, kept
// aside with ".bad" appended for whoever looks into it.
void finishIncoming(const std::string& reader, const std::string& path, std::size_t used,
                    std::size_t skipped)
{
    if (used == 0 && skipped > 0) {
        WriteLog(reader + " - nothing usable in " + path + " - put aside as " + path + ".bad", 0);
        ::rename(path.c_str(), (path + ".bad").c_str());
    } else {
        removeFile(path);
    }
    removeFile(path + ".OK");
}

// Reads an incoming file in groups of `size` lines (a group cut short by the
// end of the file reads empty lines) and hands each to `take`, which applies
// it (an empty text), gives the reason it is skipped, or nothing for a group
// of nothing; then the file is done with.
template <class Take>
void readGroups(const char* reader, const std::string& fileName, std::size_t size, Take take)
{
    const std::string path = incomingPath(fileName);
    const auto lines = readIncoming(reader, path);
    if (!lines) return;
    std::size_t used = 0, skipped = 0;
    std::vector<std::string> group(size);
    for (std::size_t i = 0; i < lines->size(); i += size) {
        for (std::size_t k = 0; k < size; ++k)
            group[k] = i + k < lines->size() ? (*lines)[i + k] : std::string();
        const std::optional<std::string> why = take(group);
        if (!why) continue;
        if (why->empty()) {
            ++used;
            continue;
        }
        WriteLog(std::string(reader) + " - skipped the group at line " + std::to_string(i + 1) +
                     " of " + path + ": " + *why,
                 0);
        ++skipped;
    }
    finishIncoming(reader, path, used, skipped);
}

void beepAndLetEventsRun()
{
    beep();
    letWindowEventsRun();
}

// The desktop's colour for grey text, as 0x00BBGGRR.
std::uint32_t greyTextColour()
{
    QColor grey(128, 128, 128);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    return static_cast<std::uint32_t>(grey.red()) |
           (static_cast<std::uint32_t>(grey.green()) << 8) |
           (static_cast<std::uint32_t>(grey.blue()) << 16);
}

}  // namespace

void CheckIncomingFiles()
{
    BusyGuard guard(exchangeBusy);
    if (guard.busy()) return;
    if (!gBoolServerAlive) return;

    if (findFileNoCase(glbClientsNetworkDatapath, "_4CLIENT.CHANGE"))
        EventChangedByOtherUser("_4CLIENT.CHANGE");
    if (findFileNoCase(glbClientsNetworkDatapath, "_4CLIENT.ADD")) ReadAddedEvents("_4CLIENT.ADD");
    // A change or booking file that failed has been put aside: the messages
    // behind it are read all the same.
    if (findFileNoCase(glbClientsNetworkDatapath, "_4CLIENT.MESSAGE"))
        ReadIncomingMessages("_4CLIENT.MESSAGE");
    else if (toUpper(trim(glbPingEachMinute)) != "NO")
        SendKeepAlive();
}

void EventChangedByOtherUser(const std::string& fileName)
{
    readGroups(
        "EventChangedByOtherUser", fileName, 3,
        [](const std::vector<std::string>& g) -> std::optional<std::string> {
            if (g[0].empty() && g[1].empty() && g[2].empty()) return std::nullopt;
            if (g[0].empty() || g[1].empty() || g[2].empty()) return "incomplete";
            const std::string requester = g[0].size() > 19 ? trim(g[0].substr(19)) : std::string();
            const bool shaped = g[1].compare(0, 4, "OLD ") == 0 && g[2].compare(0, 4, "NEW ") == 0;
            const std::string oldLine = shaped ? trim(g[1].substr(3)) : std::string();
            const std::string newLine = shaped ? trim(g[2].substr(3)) : std::string();
            EventRecord oldRecord, newRecord;
            ParseRecordLine(oldLine, oldRecord);
            ParseRecordLine(newLine, newRecord);
            if (requester.empty()) return "no requester";
            if (!shaped) return "no OLD and NEW lines";
            if (auto p = recordProblem(oldLine, oldRecord, false); !p.empty())
                return "OLD line: " + p;
            if (auto p = recordProblem(newLine, newRecord, true); !p.empty())
                return "NEW line: " + p;
            // Only a meeting that the requester organises or attends, as this diary
            // holds it, may be changed or cancelled from outside.
            const auto meeting = meetingOfRequester(oldRecord, requester);
            if (!meeting)
                return "no meeting of " + requester + " on " + oldRecord.DateEvent + " at " +
                       oldRecord.TimeEvent + " in this diary";

            if (!newRecord.TimeEvent.empty() || !newRecord.DateEvent.empty()) {
                ShowMessageBox(requester + " has requested a change of the meeting :" + CRLF +
                                   CRLF + oldRecord.details + CRLF + CRLF + "from " + CRLF +
                                   oldRecord.DateEvent + " at " + oldRecord.TimeEvent + CRLF +
                                   " to " + CRLF + newRecord.DateEvent + " at " +
                                   newRecord.TimeEvent + CRLF + CRLF + CRLF,
                               "Change of Meeting");
                theToolbar().DeleteEventFromDiary(*meeting, false, false);
                diaryFolder();
                const std::string newFile =
                    GetDiaryFileNameForDate(ParseDateText(newRecord.DateEvent));
                AddDiaryRecord(newRecord);
                SendDataFileToServer(newFile, true);
                // The meeting left the old month: the server's copy of that month
                // must lose it too.
                const std::string oldFile = monthFileOf(oldRecord.DateEvent);
                if (oldFile != newFile) SendDataFileToServer(oldFile, true);
                SendMessageToUsers(requester, "CONFIRM: meeting details changed");
            } else {
                const std::string text = requester + " has cancelled the meeting :" + CRLF + CRLF +
                                         oldRecord.details + CRLF + CRLF + "which was on " +
                                         oldRecord.DateEvent + " at " + oldRecord.TimeEvent;
                if (toUpper(requester) != toUpper(GetMyUserName())) {
                    SendMessageToUsers(requester, "CONFIRM: meeting cancelled");
                    ShowMessageBox(text, "Meeting Cancellation");
                } else {
                    WriteLog(
                        "DEBUG - EventChangedByOtherUser - tryin to send msgbox to yourself for "
                        "deletion",
                        0);
                }
                theToolbar().DeleteEventFromDiary(*meeting, false, true);
            }
            return std::string();
        });
}

void ReadAddedEvents(const std::string& fileName)
{
    readGroups("ReadAddedEvents", fileName, 1,
               [](const std::vector<std::string>& g) -> std::optional<std::string> {
                   if (g[0].empty()) return std::nullopt;
                   EventRecord record;
                   ParseRecordLine(g[0], record);
                   if (std::string why = recordProblem(g[0], record, false); !why.empty())
                       return why;
                   theToolbar().AddReceivedEvent(g[0]);
                   return std::string();
               });
}

void ReadIncomingMessages(const std::string& fileName)
{
    readGroups("ReadIncomingMessages", fileName, 3,
               [](const std::vector<std::string>& g) -> std::optional<std::string> {
                   const std::string &stamp = g[0], &sender = g[1], &text = g[2];
                   if (text.empty()) {
                       if (stamp.empty() && sender.empty()) return std::nullopt;
                       return "no text";
                   }
                   if (gBoolChatMode) {
                       theToolbar().AppendChatText(CRLF + CRLF + stamp + " " + sender + ": ",
                                                   greyTextColour(), 0);
                       theToolbar().AppendChatText(text + CRLF, 0x0000FF, 0);
                   } else {
                       for (int b = 0; b < 3; ++b) beepAndLetEventsRun();
                       gBoolNewMessage = true;
                   }
                   LogMessage(sender, "RX", text);
                   for (int b = 0; b < 3; ++b) beepAndLetEventsRun();
                   return std::string();
               });
}

// ---- Search request and answer -----------------------------------------------

std::string ClientDiaryRequest(const std::string& detail, const std::string& users,
                               const std::string& dateStart, const std::string& dateEnd)
{
    if (!gBoolServerAlive) {
        WriteLog("Server not alive - not trying to do ClientDiaryRequest", 0);
        return {};
    }
    // The periodic sends and polls keep out of the folder while this waits.
    BusyGuard guard(exchangeBusy);
    for (const char* name : {"RESULTS.TXT", "REQUEST.TXT", "REQUEST.TXT.OK", "RESULTS.TXT.OK"})
        removeFile(networkFile(name));
    WriteLog("requesting data from server .....", 3);

    // One value per line: a line break typed into the search would start a
    // line of its own in the request.
    const std::string request = "[search]" + CRLF + "detail=" + StripLineBreaks(detail) + CRLF +
                                "dateStart=" + StripLineBreaks(dateStart) + CRLF +
                                "dateEnd=" + StripLineBreaks(dateEnd) + CRLF +
                                "users=" + StripLineBreaks(users) + CRLF + CRLF + CRLF;
    if (!writeFileAtomic(networkFile("REQUEST.TXT"), request) ||
        !writeFileAtomic(networkFile("REQUEST.TXT.OK"), std::string(MessageOkLine) + CRLF)) {
        WriteLog("ClientDiaryRequest failed", 0);
        removeFile(networkFile("REQUEST.TXT"));
        return {};
    }

    const std::string result = WaitForServerData(
        glbClientsNetworkDatapath, networkFile("RESULTS.TXT"), exchangeWaits().searchSeconds);
    if (result.empty())
        WriteLogToFile(joinPath(programFolder(), "svr_req.log"),
                       "Failed to get valid response from server in ClientDiaryRequest", 1, 1);
    for (const char* name : {"REQUEST.TXT", "REQUEST.TXT.OK", "RESULTS.TXT.OK"})
        removeFile(networkFile(name));
    return result;
}

std::string WaitForServerData(const std::string& folder, const std::string& fileName,
                              std::int16_t waitSeconds)
{
    (void)folder;
    const std::string marker = fileName + ".OK";
    const int markerSeconds = waitSeconds + 2;
    cFileIO confirm;
    confirm.init(marker);
    if (!confirm.waitUntilFileCanBeOpened(static_cast<std::int16_t>(markerSeconds))) {
        WriteLog("WaitForServerData waited, but confirm file not found after " +
                     Str(markerSeconds) + " seconds " + marker,
                 0);
        return {};
    }
    cFileIO answer;
    answer.init(fileName);
    if (!answer.waitUntilFileCanBeOpened(exchangeWaits().answerSeconds)) {
        WriteLogToFile(joinPath(programFolder(), "svr_err.log"),
                       "WaitForServerData found confirm file but no real file " + marker, 1, 0);
        return {};
    }
    std::string text = answer.LoadFileToString(CRLF);
    answer.closeFile();
    return text;
}

std::string GetUserFromResultsHeader(const std::string& headerLine)
{
    const auto dot = headerLine.find('.');
    const std::string rest = dot == std::string::npos ? headerLine : headerLine.substr(dot + 1);
    const auto blank = rest.find(' ');
    return blank == std::string::npos ? rest : trim(rest.substr(0, blank));
}

}  // namespace daybrook
