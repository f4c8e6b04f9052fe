#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/HandOverMarker.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

// The outbox of messages and bookings for the server, and the message log.

namespace daybrook {

using namespace netclient;

namespace {

// Messages and bookings wait in the outbox as entries of their own kind.
const char* const MessageSuffix = ".msg";
const char* const BookingSuffix = ".add";
const char* const BookingFile = "ADD.TXT";
// How long a hand-over waits for another program's: one write of two files.
constexpr int HandOverLockMs = 2000;

std::vector<std::string> outboxEntries(const std::string& suffix)
{
    std::vector<std::string> names;
    forEachNameIn(messageOutboxFolder(), [&](const std::string& name) {
        if (name.size() > suffix.size() && name.front() != '.' && name.ends_with(suffix))
            names.push_back(name);
    });
    // Zero-padded numbers: the order of the names is the order of sending.
    std::sort(names.begin(), names.end());
    return names;
}

std::string nextOutboxName(const std::string& suffix)
{
    const auto names = outboxEntries(suffix);
    long long next = 1;
    if (!names.empty()) next = std::atoll(names.back().c_str()) + 1;
    std::string number = std::to_string(next);
    if (number.size() < 10) number.insert(0, 10 - number.size(), '0');
    return number + suffix;
}

// The outbox's own lock, on a hidden file in it: an entry is read only once
// its writer has written it whole.
std::string outboxLockPath()
{
    return messageOutboxFolder() + "entries";
}

// Puts an entry in the outbox under the next free number of its kind.
// Another program of this user may pick the same number at the same moment:
// the entry is created only where no file stands (O_EXCL), so one never
// replaces another. A failure is shown in a box that begins with `failure`.
bool writeOutboxEntry(const std::string& bytes, const std::string& suffix,
                      const std::string& failure)
{
    const std::string folder = messageOutboxFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string entry = folder;
    int error = ec.value();
    if (!ec) {
        FileLock lock(outboxLockPath());
        for (int attempt = 0; attempt < 1000; ++attempt) {
            entry = folder + nextOutboxName(suffix);
            const int fd = ::open(entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            error = fd < 0 ? errno : 0;
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) break;
            // The user is told the entry is on its way: it must outlast a crash.
            const bool written = writeAllTo(fd, bytes) && ::fsync(fd) == 0;
            error = written ? 0 : errno;
            if (::close(fd) != 0 && written) error = errno;
            if (error == 0) return true;
            ::unlink(entry.c_str());
            break;
        }
    }
    WriteLog(
        "Cant make the outbox entry " + entry + " - " + std::strerror(error) + " - it is not sent",
        0);
    thePrompt().messageBox(failure + entry + CRLF + "Err = " + std::strerror(error),
                           PromptButtons::OK, PromptIcon::None, {});
    return false;
}

// Logs a trouble of a hand-over that is tried every second once, until it
// changes or clears; false, for the caller to return.
bool troubleOnce(std::string& lastTrouble, const std::string& text)
{
    if (text != lastTrouble) WriteLog(text, 0);
    lastTrouble = text;
    return false;
}

}  // namespace

namespace netclient {

bool handOverWaits(const std::string& name)
{
    const std::string folder = glbClientsNetworkDatapath;
    const std::string key = networkFile(name);
    const auto standing = findFileNoCase(folder, name);
    const bool marked = findFileNoCase(folder, name + ".OK").has_value();
    auto& unmarked = networkClientState().unmarked;
    if (!standing || marked) {
        unmarked.erase(key);
        forgetReported("unmarked:" + key);
        return standing || marked;
    }
    struct stat st {};
    const std::string stamp = ::lstat(standing->c_str(), &st) != 0
                                  ? std::string()
                                  : std::to_string(st.st_size) + "@" +
                                        std::to_string(st.st_mtim.tv_sec) + "." +
                                        std::to_string(st.st_mtim.tv_nsec);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    auto [seen, fresh] = unmarked.try_emplace(key);
    if (fresh || seen->second.stamp != stamp) seen->second = {stamp, now};
    if (now - seen->second.sinceMs >= exchangeWaits().unmarkedLogMs)
        logOnce("unmarked:" + key,
                fileNameOf(*standing) + " stands without its .OK in " + folder +
                    " - what goes there next waits until the server takes it",
                0);
    return true;
}

HandOver handOverWhole(const std::string& name, const std::string& bytes, const std::string& marker)
{
    const std::string target = networkFile(name);
    if (!writeFileExclusive(target, bytes))
        return errno == EEXIST ? HandOver::Waits : HandOver::FileFailed;
    // Between the create and the write the program may have stalled (a
    // suspended laptop, a share that hung) long enough for the server to
    // take the file as one left without its marker, empty or in part, and
    // for another machine to claim the name since: the write then went into
    // the file the server took. Marked only when the name holds it whole.
    if (!fileHolds(target, bytes)) return HandOver::NotWhole;
    handOverStepDone("verified");
    // A marker written late, after a stall here, names these bytes, and so
    // marks no other machine's file that stands at the name by then.
    if (!writeMarkerFile(target + ".OK", markerLineFor(bytes) + marker))
        return HandOver::MarkerFailed;
    return HandOver::Done;
}

}  // namespace netclient

std::string messageOutboxFolder()
{
    return GetLocalDiaryFolder() + "outbox/";
}

bool SendMessageToUsers(const std::string& recipients, const std::string& text)
{
    // The server reads a message as three lines: a line break inside the
    // names or the text would split it into a broken group.
    const std::string to = StripLineBreaks(recipients);
    const std::string body = StripLineBreaks(text);
    // The user is told of a failure, as a failed write of a message always told them.
    if (!writeOutboxEntry(to + " , " + CRLF + stampNow() + CRLF + body + CRLF, MessageSuffix,
                          "An error occurred printing to file "))
        return false;

    SendPendingMessages();
    return true;
}

bool SendPendingMessages()
{
    // Tried every second: a trouble that lasts is logged once, until it clears.
    std::string& lastTrouble = networkClientState().lastMessageTrouble;
    auto trouble = [&lastTrouble](const std::string& text) {
        return troubleOnce(lastTrouble, text);
    };
    BusyGuard guard(networkClientState().sendingMessage);
    if (guard.busy()) return false;
    if (outboxEntries(MessageSuffix).empty()) return true;
    if (glbClientsNetworkDatapath.empty() || !folderExists(glbClientsNetworkDatapath)) return false;
    // Another program of this user may hand over a message at the same
    // moment: the look at the name and the write of the next message happen
    // under message.txt's lock, so the programs of this machine take turns;
    // another machine of the user is kept out by the exclusive create.
    FileLock handOver(networkFile("message.txt"), HandOverLockMs);
    if (!handOver.locked())
        return trouble("Cant lock message.txt in " + glbClientsNetworkDatapath +
                       " - the message waits");
    // The server has not taken the last message yet: it stays where it is.
    if (handOverWaits("message.txt")) return false;

    FileLock outbox(outboxLockPath(), HandOverLockMs);
    const auto entries = outboxEntries(MessageSuffix);
    if (entries.empty()) return true;
    const std::string entryPath = messageOutboxFolder() + entries.front();
    const auto bytes = readFileBytes(entryPath);
    if (!bytes) return trouble("Cant read the waiting message " + entryPath);
    switch (handOverWhole("message.txt", *bytes, std::string(MessageOkLine) + CRLF)) {
        case HandOver::Done:
            break;
        case HandOver::Waits:
            return false;
        case HandOver::FileFailed:
            return trouble("Cant hand over message.txt to " + glbClientsNetworkDatapath +
                           " - the message waits");
        case HandOver::NotWhole:
            return trouble("message.txt in " + glbClientsNetworkDatapath +
                           " did not hold the whole message when read back - it goes again");
        case HandOver::MarkerFailed:
            return trouble("Cant write message.txt.OK to " + glbClientsNetworkDatapath +
                           " - the message waits");
    }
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

bool QueueMeetingRequests(const std::string& lines)
{
    if (!lines.empty() &&
        !writeOutboxEntry(lines, BookingSuffix, "An error occurred appending to file "))
        return false;
    SendPendingBookings();
    return true;
}

bool SendPendingBookings()
{
    std::string& lastTrouble = networkClientState().lastBookingTrouble;
    auto trouble = [&lastTrouble](const std::string& text) {
        return troubleOnce(lastTrouble, text);
    };
    if (outboxEntries(BookingSuffix).empty()) return true;
    const std::string folder = glbClientsNetworkDatapath;
    if (folder.empty() || !folderExists(folder)) return false;
    // The server takes ADD.TXT from another machine, where no lock of this
    // one is seen: the bookings are never added to a file it may be taking.
    // A new ADD.TXT goes in whole, only while neither it nor its marker
    // stands in the folder (the server has taken the last one); under the
    // lock, no other program of this machine writes one meanwhile, and the
    // exclusive create keeps out another machine of the user.
    const std::string target = networkFile(BookingFile);
    FileLock handOver(target, HandOverLockMs);
    if (!handOver.locked())
        return trouble("Cant lock ADD.TXT in " + folder + " - the bookings wait");
    if (handOverWaits(BookingFile)) return false;

    // What waits goes together, as much as the server reads in one file.
    FileLock outbox(outboxLockPath(), HandOverLockMs);
    const auto entries = outboxEntries(BookingSuffix);
    if (entries.empty()) return true;
    std::string requests, markers;
    std::vector<std::string> sent;
    for (const std::string& name : entries) {
        const std::string entryPath = messageOutboxFolder() + name;
        const auto bytes = readFileBytes(entryPath);
        if (!bytes) return trouble("Cant read the waiting booking " + entryPath);
        if (!sent.empty() && requests.size() + bytes->size() > RequestFileCap) break;
        requests += *bytes;
        markers += "done" + CRLF;
        sent.push_back(entryPath);
    }
    switch (handOverWhole(BookingFile, requests, markers)) {
        case HandOver::Done:
            break;
        case HandOver::Waits:
            return false;
        case HandOver::FileFailed:
            return trouble("Cant hand over ADD.TXT to " + folder + " - " + std::strerror(errno) +
                           " - the bookings wait");
        case HandOver::NotWhole:
            return trouble("ADD.TXT in " + folder +
                           " did not hold the whole bookings when read back - they go again");
        case HandOver::MarkerFailed:
            return trouble("Cant write ADD.TXT.OK to " + folder + " - " + std::strerror(errno) +
                           " - the bookings wait");
    }
    lastTrouble.clear();
    for (const std::string& entryPath : sent) removeFile(entryPath);
    WriteLog(GetMyUserName() + " handed over " + std::to_string(sent.size()) +
                 (sent.size() == 1 ? " booking" : " bookings") + " in " + target,
             0);
    return sent.size() == entries.size();
}

namespace {

// One line of the message log, as LogMessage writes it: stamp, type, user
// and text, each followed by ";". The text is all that follows the user's
// ";" but the line's closing one: a ";" of its own does not end it.
struct MessageLogLine {
    std::string stamp, type, user, text;
};

MessageLogLine readMessageLogLine(const std::string& line)
{
    MessageLogLine fields;
    std::string* const leading[] = {&fields.stamp, &fields.type, &fields.user};
    std::size_t start = 0;
    for (std::string* field : leading) {
        const auto end = line.find(';', start);
        if (end == std::string::npos) {
            *field = line.substr(start);
            return fields;
        }
        *field = line.substr(start, end - start);
        start = end + 1;
    }
    fields.text = line.substr(start);
    if (!fields.text.empty() && fields.text.back() == ';') fields.text.pop_back();
    return fields;
}

}  // namespace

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
        const MessageLogLine fields = readMessageLogLine(line);
        const std::string& stamp = fields.stamp;
        if (stamp.empty() || fields.text.empty() || !IsInPeriod(stamp, period)) continue;
        const std::string time = stamp.size() > 9 ? stamp.substr(9) : std::string();
        const std::string shown =
            stamp.substr(0, 8) == today
                ? time
                : " " + (stamp.size() > 4 ? stamp.substr(4, 4) : "") + " " + time;
        auto* row = new QTreeWidgetItem(listView);
        row->setText(0, toDisplay(shown));
        row->setText(1, toDisplay(fields.user));
        row->setText(2, toDisplay(fields.type));
        row->setText(3, toDisplay(fields.text));
    }
    log.closeFile();
}

}  // namespace daybrook
