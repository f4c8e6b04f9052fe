#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

// The outbox of messages for the server, and the message log.

namespace daybrook {

using namespace netclient;

namespace {

const char* const OutboxSuffix = ".msg";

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

}  // namespace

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
    std::string& lastTrouble = networkClientState().lastMessageTrouble;
    auto trouble = [&lastTrouble](const std::string& text) {
        if (text != lastTrouble) WriteLog(text, 0);
        lastTrouble = text;
        return false;
    };
    BusyGuard guard(networkClientState().sendingMessage);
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

}  // namespace daybrook
