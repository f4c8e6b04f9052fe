#include "server_exchange/modNetworkClient.h"

#include <unistd.h>
#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modConfig.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"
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
    const auto entries = outboxEntries();
    if (entries.empty()) return true;
    if (glbClientsNetworkDatapath.empty() || !folderExists(glbClientsNetworkDatapath)) return false;
    // The server has not taken the last message yet: it stays where it is.
    if (findFileNoCase(glbClientsNetworkDatapath, "message.txt.OK")) return false;

    const std::string entryPath = messageOutboxFolder() + entries.front();
    const auto bytes = readFileBytes(entryPath);
    if (!bytes) {
        WriteLog("Cant read the waiting message " + entryPath, 0);
        return false;
    }
    if (!writeFileAtomic(networkFile("message.txt"), *bytes)) {
        WriteLog(
            "Cant hand over message.txt to " + glbClientsNetworkDatapath + " - the message waits",
            0);
        return false;
    }
    letWindowEventsRun();
    if (!writeFileAtomic(networkFile("message.txt.OK"), std::string(MessageOkLine) + CRLF)) {
        WriteLog(
            "Cant write message.txt.OK to " + glbClientsNetworkDatapath + " - the message waits",
            0);
        return false;
    }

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

}  // namespace daybrook
