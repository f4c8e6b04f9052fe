#include <fcntl.h>
#include <unistd.h>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

// The outbox of messages for the server, and the message log.

namespace daybrook {

using namespace netclient;

namespace {

const char* const OutboxSuffix = ".msg";
// How long a hand-over waits for another program's: one write of two files.
constexpr int HandOverLockMs = 2000;

std::vector<std::string> outboxEntries()
{
    std::vector<std::string> names;
    forEachNameIn(messageOutboxFolder(), [&](const std::string& name) {
        if (name.size() > 4 && name.front() != '.' && name.ends_with(OutboxSuffix))
            names.push_back(name);
    });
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

// The outbox's own lock, on a hidden file in it: an entry is read only once
// its writer has written it whole.
std::string outboxLockPath()
{
    return messageOutboxFolder() + "entries";
}

// Puts a message in the outbox under the next free number. Another program
// of this user may pick the same number at the same moment: the entry is
// created only where no file stands (O_EXCL), so one never replaces another.
bool writeOutboxEntry(const std::string& bytes)
{
    const std::string folder = messageOutboxFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string entry = folder;
    int error = ec.value();
    if (!ec) {
        FileLock lock(outboxLockPath());
        for (int attempt = 0; attempt < 1000; ++attempt) {
            entry = folder + nextOutboxName();
            const int fd = ::open(entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            error = fd < 0 ? errno : 0;
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) break;
            const bool written = writeAllTo(fd, bytes);
            error = written ? 0 : errno;
            if (::close(fd) != 0 && written) error = errno;
            if (error == 0) return true;
            ::unlink(entry.c_str());
            break;
        }
    }
    WriteLog("Cant make the outbox entry " + entry + " - " + std::strerror(error) +
                 " - the message is not sent",
             0);
    // The user is told, as a failed write of a message always told them.
    thePrompt().messageBox(
        "An error occurred printing to file " + entry + CRLF + "Err = " + std::strerror(error),
        PromptButtons::OK, PromptIcon::None, {});
    return false;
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
    if (!writeOutboxEntry(to + " , " + CRLF + stampNow() + CRLF + body + CRLF)) return;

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
    if (outboxEntries().empty()) return true;
    if (glbClientsNetworkDatapath.empty() || !folderExists(glbClientsNetworkDatapath)) return false;
    // Another program of this user may hand over a message at the same
    // moment: the check that the server took the last one and the write of
    // the next happen under message.txt's lock, so neither replaces the other.
    FileLock handOver(networkFile("message.txt"), HandOverLockMs);
    if (!handOver.locked())
        return trouble("Cant lock message.txt in " + glbClientsNetworkDatapath +
                       " - the message waits");
    // The server has not taken the last message yet: it stays where it is.
    if (findFileNoCase(glbClientsNetworkDatapath, "message.txt.OK")) return false;

    FileLock outbox(outboxLockPath(), HandOverLockMs);
    const auto entries = outboxEntries();
    if (entries.empty()) return true;
    const std::string entryPath = messageOutboxFolder() + entries.front();
    const auto bytes = readFileBytes(entryPath);
    if (!bytes) return trouble("Cant read the waiting message " + entryPath);
    if (!writeFileAtomic(networkFile("message.txt"), *bytes))
        return trouble("Cant hand over message.txt to " + glbClientsNetworkDatapath +
                       " - the message waits");
    if (!writeFileAtomic(networkFile("message.txt.OK"), std::string(MessageOkLine) + CRLF))
        return trouble("Cant write message.txt.OK to " + glbClientsNetworkDatapath +
                       " - the message waits");
    lastTrouble.clear();
    removeFile(entryPath);

    std::vector<std::string> lines;
    for (std::string_view l : splitLines(*bytes)) lines.emplace_back(l);
    lines.resize(3);
    std::string recipients = lines[0];
    if (recipients.size() >= 3 && recipients.compare(recipients.size() - 3, 3, " , ") == 0)
        recipients.resize(recipients.size() - 3);
    LogMessage(recipients, "TX", lines[2]);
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
