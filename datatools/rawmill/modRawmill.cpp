#include "datatools/rawmill/modRawmill.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "datatools/rawmill/frmAboutUtil.h"
#include "diary_store/StoreText.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/SingleInstance.h"
#include "platform/TextConv.h"

namespace daybrook {

std::string glbRawInputFile;
std::string glbArchiveFile;
std::int16_t gintMinRunLength = 0;

namespace {

namespace fs = std::filesystem;

// What the module keeps between its procedures: the lock that makes this
// the only Rawmill of the program folder, and whether events go to the
// debug file instead of the diary.
struct RawmillState {
    std::unique_ptr<SingleInstance> instance;
    bool debugMode = false;
    // The month files found full in this run, with how many events wait for
    // each: one log line apiece at the run's end.
    std::map<std::string, std::size_t> fullMonths;
};
RawmillState& state()
{
    static RawmillState s;
    return s;
}

// Archive and log are started afresh when they pass this size.
constexpr std::uintmax_t LargestKeptFile = 100000;
// A year of raw lines is some 30 to 50 MB; a log this large is not one Tidewire
// wrote, and it is set aside instead of read.
constexpr std::uint64_t RawLogCap = 256ull << 20;
// The archive is appended to in blocks of about this size.
constexpr std::size_t ArchiveBlock = 1 << 20;

constexpr std::string_view ShutdownMarker = "!#!SHUTDOWN!#!";
const std::string Hyphens36(36, '-');
const std::string Hyphens42(42, '-');

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "hh:mm:ss", 24-hour.
bool isClockTime(std::string_view t)
{
    if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (!isDigit(t[i])) return false;
    return (t[0] - '0') * 10 + (t[1] - '0') < 24 && t[3] < '6' && t[6] < '6';
}

// A raw line's four fields as views into the line.
struct RawLineView {
    std::string_view date, time, user, caption;

    // The fields with another caption: the run's, on the line that ends it.
    RawUsageLine fields(std::string_view runCaption) const
    {
        return {std::string(date), std::string(time), std::string(user), std::string(runCaption)};
    }
};

// The longest caption Tidewire logs: an owner's title of 99 characters, its
// own title of 127 in brackets. A damaged or foreign log is cut to it, so no
// run can make an event too large for its month file.
constexpr std::size_t LongestCaption = 99 + 2 + 127 + 1;

// The fields of a line as Tidewire writes it: a real date of eight digits, a
// time hh:mm:ss and three commas; nothing for any other line. A date equal to
// knownDate was found valid before. A line otherwise well formed whose date
// lies outside the years the diary handles is no event either: it is
// counted in outside, which keeps the first such date.
struct OutsideYears {
    std::size_t lines = 0;
    std::string firstDate;
};
std::optional<RawLineView> viewRawLine(std::string_view line, std::string_view knownDate,
                                       OutsideYears& outside)
{
    const std::size_t c1 = line.find(',');
    if (c1 == std::string_view::npos) return std::nullopt;
    const std::size_t c2 = line.find(',', c1 + 1);
    if (c2 == std::string_view::npos) return std::nullopt;
    const std::size_t c3 = line.find(',', c2 + 1);
    if (c3 == std::string_view::npos) return std::nullopt;
    std::string_view caption = line.substr(c3 + 1);
    // No caption of fewer bytes can hold more characters.
    if (caption.size() > LongestCaption)
        caption = caption.substr(0, byteOfChar(caption, LongestCaption));
    const RawLineView view{line.substr(0, c1), line.substr(c1 + 1, c2 - c1 - 1),
                           line.substr(c2 + 1, c3 - c2 - 1), caption};
    if (view.date.empty() || !isClockTime(view.time)) return std::nullopt;
    QDate date;
    if (view.date != knownDate && !parseRecordDate(view.date, date)) {
        const bool realDate =
            view.date.size() == 8 &&
            QDate::fromString(QString::fromLatin1(view.date.data(), 8), QStringLiteral("yyyyMMdd"))
                .isValid();
        if (realDate && outside.lines++ == 0) outside.firstDate = view.date;
        return std::nullopt;
    }
    return view;
}

// Whether anything, a link included, stands at the path.
bool somethingAt(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::uintmax_t sizeOf(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

void logGroupingError(long number, const std::string& description)
{
    WriteLog("Error occured in autosummarise function of " + programName() + "  Err#" +
                 std::to_string(number) + " = " + description,
             0);
}

void reportStartupError(long number, const std::string& description)
{
    for (const std::string& line :
         {Hyphens36, "ERROR in RAWMILL.EXE" + GetVersionText(),
          "Err#" + std::to_string(number) + " = " + description, "Input file = " + glbRawInputFile,
          "Output file = " + glbArchiveFile, Hyphens36})
        WriteLog(line, 0);
}

// The four header lines and every raw line that is not blank, unchanged, in
// blocks. False when a block could not be appended (earlier blocks stay).
bool archiveRawLines(std::string_view bytes)
{
    std::string block = " " + CRLF + Hyphens42 + CRLF + "RAWMILL.EXE " + GetVersionText() +
                        " started processing following entries at " +
                        FormatDate(clockNow(), "d-mmm-yyyy hh:mm:ss") + CRLF + Hyphens42 + CRLF;
    bool ok = true;
    auto write = [&] {
        if (!ok || block.empty()) return;
        if (!appendToFile(glbArchiveFile, block, AppendLock::None)) {
            logGroupingError(errno,
                             "could not append to " + glbArchiveFile + ": " + std::strerror(errno));
            ok = false;
        }
        block.clear();
    };
    forEachLine(bytes, [&](std::string_view line) {
        if (line.find_first_not_of(' ') == std::string_view::npos) return;
        block.append(line);
        block += CRLF;
        if (block.size() >= ArchiveBlock) write();
    });
    write();
    return ok;
}

// Adds the events to the diary, or in debug mode writes their lines to
// debug_events.txt. Gives back, without their identifiers, the events
// neither added nor there already; those a full month file refused are
// counted for it.
std::vector<EventRecord> emitEvents(std::vector<EventRecord>& events)
{
    if (state().debugMode) {
        const std::string debugFile = joinPath(programFolder(), "debug_events.txt");
        for (const EventRecord& event : events)
            WriteLogToFile(debugFile, FormatRecordLine(event, std::string(1, RecordSeparator), ""),
                           3, 0);
        return {};
    }
    std::vector<AddOutcome> outcomes;
    AddDiaryRecords(events, nullptr, &outcomes);
    std::vector<EventRecord> left;
    std::size_t failed = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (outcomes[i] == AddOutcome::Added || outcomes[i] == AddOutcome::AlreadyThere) continue;
        left.push_back(events[i]);
        left.back().id.clear();
        QDate date;
        if (outcomes[i] == AddOutcome::Full && parseRecordDate(events[i].DateEvent, date))
            ++state().fullMonths[resolveFileNoCase(glbDiaryDatapath + monthFileName(date))];
        else
            ++failed;
    }
    if (failed > 0)
        logGroupingError(57, "Device I/O error - " + std::to_string(failed) + " of " +
                                 std::to_string(events.size()) +
                                 " usage events could not be added");
    return left;
}

// One log line for a file of Rawmill's own that it does not read: a link,
// a folder or one too large is set aside. False when it could not be.
bool setAsideUnread(const std::string& file, ReadStatus status)
{
    const std::string aside = setFileAside(file);
    WriteLog("'" + file + "' is " +
                 (status == ReadStatus::TooBig ? "too large" : "not a plain file") +
                 " - not read, set aside as '" + aside + "'",
             0);
    return !aside.empty();
}

std::string eventLines(const std::vector<EventRecord>& events)
{
    std::string bytes;
    for (const EventRecord& event : events)
        bytes += FormatRecordLine(event, std::string(1, RecordSeparator), "") + CRLF;
    return bytes;
}

// The waiting events and the file's bytes, read whole; nothing when the
// file is there and could not be read (it was then set aside or left, with
// a log line).
struct WaitingEvents {
    std::string bytes;
    std::vector<EventRecord> events;
};
std::optional<WaitingEvents> readWaitingEvents()
{
    const std::string file = rawWaitingFile();
    CappedRead read = readFileCapped(file, RawLogCap);
    WaitingEvents waiting;
    switch (read.status) {
        case ReadStatus::Ok:
            break;
        case ReadStatus::Missing:
            return waiting;
        case ReadStatus::NotRegular:
        case ReadStatus::TooBig:
            setAsideUnread(file, read.status);
            return std::nullopt;
        case ReadStatus::Failed:
            logGroupingError(errno, "could not read " + file + ": " + std::strerror(errno));
            return std::nullopt;
    }
    waiting.bytes = std::move(read.bytes);
    forEachLine(waiting.bytes, [&](std::string_view line) {
        if (!line.empty()) ParseRecordLine(line, waiting.events.emplace_back());
    });
    return waiting;
}

// Puts the events (none of them there already) with the waiting ones, in
// one write: the file holds the old events or all of them. False when they
// could not be put there.
bool addToWaiting(const std::vector<EventRecord>& events)
{
    std::optional<WaitingEvents> waiting = readWaitingEvents();
    if (!waiting) return false;
    std::string bytes = waiting->bytes;
    if (!bytes.empty() && bytes.back() != '\n') bytes += CRLF;
    // A work file kept after its events went to wait brings them again.
    std::set<std::string_view> known;
    forEachLine(waiting->bytes, [&](std::string_view line) { known.insert(line); });
    const std::string lines = eventLines(events);
    forEachLine(lines, [&](std::string_view line) {
        if (known.count(line)) return;
        bytes.append(line);
        bytes += CRLF;
    });
    if (bytes == waiting->bytes) return true;
    if (writeFileAtomic(rawWaitingFile(), bytes)) return true;
    logGroupingError(errno, "could not write " + rawWaitingFile() + ": " + std::strerror(errno));
    return false;
}

// Files the events that found no room in an earlier run; those that still
// find none keep waiting.
void fileWaitingEvents()
{
    std::optional<WaitingEvents> waiting = readWaitingEvents();
    if (!waiting || waiting->bytes.empty()) return;
    const std::vector<EventRecord> left = emitEvents(waiting->events);
    if (left.size() == waiting->events.size()) return;
    const std::string file = rawWaitingFile();
    std::error_code ec;
    const bool rewritten = left.empty() ? fs::remove(file, ec) || !fileExists(file)
                                        : writeFileAtomic(file, eventLines(left));
    // Not rewritten, the file brings the events filed now once more, and
    // the next run finds them there already.
    if (rewritten) return;
    WriteLog("Could not take the filed events out of '" + file + "' - the next run skips them", 0);
}

// Files the work file's events, puts those that find no room with the
// waiting ones and archives its lines; the file goes only when all that
// succeeded. It is archived only once its events are safe, so a work file
// kept for its events is never archived twice. False when it had to stay.
bool processWorkFile(const std::string& work)
{
    CappedRead read = readFileCapped(work, RawLogCap);
    switch (read.status) {
        case ReadStatus::Ok:
            break;
        case ReadStatus::Missing:
            return true;
        case ReadStatus::NotRegular:
        case ReadStatus::TooBig:
            return setAsideUnread(work, read.status);
        case ReadStatus::Failed:
            logGroupingError(errno, "could not read " + work + ": " + std::strerror(errno));
            WriteLog("Kept '" + work + "' for the next run", 0);
            return false;
    }
    std::vector<EventRecord> events = groupRawLines(read.bytes, gintMinRunLength);
    const std::vector<EventRecord> left = emitEvents(events);
    if ((!left.empty() && !addToWaiting(left)) || !archiveRawLines(read.bytes)) {
        WriteLog("Kept '" + work + "' for the next run", 0);
        return false;
    }
    std::error_code ec;
    if (!fs::remove(work, ec) && ec)
        WriteLog("Could not delete '" + work + "': " + ec.message(), 0);
    return true;
}

// The log line that ends the batch run when the data folder cannot be
// written for want of room; nothing when it can, or fails for another
// reason. The run, which nobody watches, then shows no box (the start-up
// write test would) and leaves the raw log, the work file and the waiting
// events for a run that has room. A folder that is missing or refuses
// writing otherwise is asked for as every program asks for it.
std::optional<std::string> dataFolderFull()
{
    std::string folder = nativePath(ReadINI(glbIniFile, "diary", "dataPath"));
    if (trim(folder).empty()) return std::nullopt;
    const int error = datapathWriteError(folder);
    if (!isDiskFull(error)) return std::nullopt;
    return "The data folder '" + folder + "' cannot be written: " + diskFullText(error) + " - '" +
           glbRawInputFile + "' left for a run that has room";
}

// Renames the raw log to the work file under the log's lock, so that a line
// Tidewire appends lands either in what is processed now or in a new log.
bool takeRawLog(const std::string& work)
{
    FileLock lock(glbRawInputFile);
    if (!lock.locked()) {
        WriteLog("Could not lock '" + glbRawInputFile + "' - left for the next run", 0);
        return false;
    }
    // An earlier work file that could not be deleted is never renamed over.
    if (somethingAt(work)) {
        WriteLog("'" + work + "' is still there - '" + glbRawInputFile + "' left for the next run",
                 0);
        return false;
    }
    if (!renameFile(glbRawInputFile, work)) {
        WriteLog("Could not rename '" + glbRawInputFile + "': " + std::strerror(errno), 0);
        return false;
    }
    return true;
}

}  // namespace

EventRecord BuildUsageRecord(const RawUsageLine& endLine, std::int64_t runLength)
{
    EventRecord r;
    r.DateEvent = endLine.date;
    r.Reference = "PCFile";
    r.TimeEvent = endLine.time.substr(0, 2) + endLine.time.substr(3, 2);
    r.details = trim(endLine.caption);
    r.length = std::to_string(runLength);
    r.Action = "Usage";
    r.ContactID = endLine.user;
    return r;
}

std::vector<EventRecord> groupRawLines(std::string_view bytes, std::int64_t minRunLength)
{
    std::vector<EventRecord> events;
    // The run's lines are views into the bytes; of them only the first line
    // of every piece of the longest event length is kept. Pieces but the last
    // are stamped with their own first line, so that no two share a time and
    // none is taken for the other; the last is stamped as the whole run would
    // be, by the line that ends it.
    RawLineView runStart;  // the line whose caption the run carries
    std::vector<RawLineView> pieceStarts;
    std::int64_t runLength = 0;
    auto addRun = [&](const RawLineView& end) {
        if (runLength < minRunLength) return;
        std::int64_t left = runLength;
        for (std::size_t piece = 0; left > LongestUsageEvent; ++piece) {
            events.push_back(
                BuildUsageRecord(pieceStarts[piece].fields(runStart.caption), LongestUsageEvent));
            left -= LongestUsageEvent;
        }
        events.push_back(BuildUsageRecord(end.fields(runStart.caption), left));
    };

    std::string_view lastDate;  // the last date found valid: most lines repeat it
    std::optional<RawLineView> last;
    OutsideYears outside;
    forEachLine(bytes, [&](std::string_view text) {
        const std::optional<RawLineView> current = viewRawLine(text, lastDate, outside);
        if (!current) return;
        lastDate = current->date;
        if (!last) {
            runStart = *current;
            pieceStarts = {*current};
        }
        last = current;
        if (current->caption.substr(0, ShutdownMarker.size()) == ShutdownMarker) {
            // After a shutdown the run counts again from this line.
            runLength = 1;
            pieceStarts = {*current};
            return;
        }
        if (current->caption == runStart.caption) {
            ++runLength;
            if (runLength > 1 && (runLength - 1) % LongestUsageEvent == 0)
                pieceStarts.push_back(*current);
            return;
        }
        addRun(*current);
        runLength = 1;
        runStart = *current;
        pieceStarts = {*current};
    });
    if (last) addRun(*last);
    // Filed by its date, a year-1 line would land in the memory dump.
    if (outside.lines > 0)
        WriteLog("Skipped " + std::to_string(outside.lines) +
                     " raw line(s) dated outside the years " + std::to_string(FirstDiaryYear) +
                     " to " + std::to_string(LastDiaryYear) + ", the first dated " +
                     outside.firstDate,
                 0);
    return events;
}

RawmillCommandLine parseRawmillCommandLine(const std::string& commandLine)
{
    const std::size_t blank = commandLine.find(' ');
    if (blank == std::string::npos) return {std::int16_t{0}, commandLine};
    return {valInt16(commandLine.substr(0, blank)), trim(commandLine.substr(blank + 1))};
}

std::string rawWorkFile()
{
    return glbRawInputFile + ".work";
}

std::string rawWaitingFile()
{
    return glbRawInputFile + ".waiting";
}

void autosummarise()
{
    const std::string work = rawWorkFile();
    RawmillState& s = state();
    s.fullMonths.clear();
    // What an earlier run could not finish goes first: events waiting for
    // room (in debug mode they stay for a run that files into the diary),
    // then a work file.
    if (!s.debugMode) fileWaitingEvents();
    bool found = false;
    if (somethingAt(work)) {
        found = true;
        if (processWorkFile(work) && somethingAt(glbRawInputFile) && takeRawLog(work))
            processWorkFile(work);
    } else if (somethingAt(glbRawInputFile)) {
        found = true;
        if (takeRawLog(work)) processWorkFile(work);
    }
    for (const auto& [month, waiting] : s.fullMonths)
        WriteLog("The month file '" + month + "' is full - " + std::to_string(waiting) +
                     " usage event(s) for it wait until it has room",
                 0);
    if (!found)
        WriteLog("Input file '" + glbRawInputFile + "' does not exist.  Exiting RAWMILL.EXE", 3);
}

bool StartRawmill(const std::string& commandLine)
{
    RawmillState& s = state();
    s.instance = std::make_unique<SingleInstance>(programFolder(), programName());
    if (s.instance->heldByAnother()) {
        s.instance.reset();
        WriteLog("WARNING - rawmill is already running and attempted to load again", 0);
        return false;
    }

    const auto ini = findFileNoCase(programFolder(), "daybrook.ini");
    glbIniFile = ini ? *ini : resolveFileNoCase(joinPath(programFolder(), "diary.ini"));
    // Without a command line the utility window is wanted; the program holds
    // its lock while a window is open.
    if (commandLine.empty()) {
        if (!s.instance->isFirst()) reportLockNotMade(*s.instance);
        InitDiaryPaths("");
        auto* window = new frmAboutUtil;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return true;
    }

    // The log is judged by what earlier runs left, before this run's lines.
    const std::uintmax_t logSize = sizeOf(programLogPath());
    const RawmillCommandLine command = parseRawmillCommandLine(commandLine);
    glbRawInputFile = command.rawLog;
    // Before the run writes anything.
    const std::optional<std::string> full = dataFolderFull();
    WriteLog("Started RAWMILL.EXE" + GetVersionText(), 0);
    // Without its lock the run could meet another: it ends, as for a full
    // data folder, and a later run does the work.
    if (!s.instance->isFirst()) {
        const int error = s.instance->error();
        WriteLog("The program folder '" + programFolder() + "' cannot be written: " +
                     (isDiskFull(error) ? diskFullText(error) : std::string(std::strerror(error))) +
                     " - '" + glbRawInputFile + "' left for a run that has room",
                 0);
        s.instance.reset();
        return false;
    }
    if (full) {
        WriteLog(*full, 0);
        s.instance.reset();
        return false;
    }
    InitDiaryPaths("");
    if (!command.minimum) {
        reportStartupError(6, "Overflow");
        s.instance.reset();
        return false;
    }
    gintMinRunLength = *command.minimum;
    if (trim(ReadINI(glbIniFile, "general", "DEBUG")) == "4") {
        s.debugMode = true;
        glbLogLevel = 4;
    }
    glbArchiveFile = joinPath(programFolder(), "diary_logged.old");
    WriteLogToFile(programLogPath(),
                   "Calculating Events from '" + glbRawInputFile + "' and outputting to '" +
                       glbArchiveFile + "'",
                   1, 3);

    std::error_code ec;
    if (sizeOf(glbArchiveFile) > LargestKeptFile) fs::remove(glbArchiveFile, ec);
    if (logSize > LargestKeptFile) fs::remove(programLogPath(), ec);
    autosummarise();
    s.instance.reset();
    return false;
}

void resetRawmill()
{
    state() = RawmillState{};
    glbRawInputFile.clear();
    glbArchiveFile.clear();
    gintMinRunLength = 0;
}

}  // namespace daybrook
