#include "diary_store/DiaryChanges.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "diary_store/DiaryStoreState.h"
#include "diary_store/MonthMerge.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/FileLock.h"
#include "platform/Files.h"

namespace daybrook {

namespace {

std::function<bool(MoveStep)>& moveProbe()
{
    static std::function<bool(MoveStep)> probe;
    return probe;
}

bool stepAllowed(MoveStep step)
{
    return !moveProbe() || moveProbe()(step);
}

// The month file of a record's date; empty when the date is not a real
// yyyymmdd date.
std::string monthFileOfRecord(const EventRecord& record)
{
    QDate date;
    return parseRecordDate(record.DateEvent, date) ? GetDiaryFileNameForDate(date) : std::string();
}

std::string eventText(const EventRecord& record)
{
    return "'" + record.details + "' of " + record.DateEvent;
}

LineMatch underId(const std::string& id)
{
    return [key = id + std::string(1, RecordSeparator)](std::string_view line) {
        return line.substr(0, key.size()) == key;
    };
}

bool fileHoldsId(const std::string& file, const std::string& id)
{
    if (id.empty()) return false;
    const CappedRead read = readFileCapped(file, MonthFileCap);
    if (!read.ok()) return false;
    const LineMatch match = underId(id);
    bool found = false;
    forEachRecordLine(read.bytes, [&](std::string_view line) { found = found || match(line); });
    return found;
}

bool monthFileHoldsId(const EventRecord& record)
{
    const std::string file = monthFileOfRecord(record);
    return !file.empty() && fileHoldsId(file, record.id);
}

// The current file as a caller left it, back once an append moved it.
class CurrentFileKept {
public:
    CurrentFileKept() : previous_(glbCurrentDiaryFile) {}
    ~CurrentFileKept()
    {
        if (!previous_.empty()) glbCurrentDiaryFile = previous_;
    }
    CurrentFileKept(const CurrentFileKept&) = delete;
    CurrentFileKept& operator=(const CurrentFileKept&) = delete;

private:
    std::string previous_;
};

}  // namespace

// ---- Change markers -------------------------------------------------------------------

namespace {

// The record of the markers owed in a data folder: the names of its data
// files whose change stands but whose marker could not be written, one a
// line. It lives beside the months, which the program that changed them
// could write, so a marker owed outlives the program that owes it.
const char* const OwedRecordName = "owedChangeMarkers.txt";
// More names than a data folder holds months for many years: a longer
// record is not one of ours.
constexpr std::size_t MostOwed = 1000;

std::string owedRecordIn(const std::string& dataFolder)
{
    return joinPath(dataFolder, OwedRecordName);
}

std::string dataFolderOf(const std::string& dataFile)
{
    return dataFile.find('/') == std::string::npos ? glbDiaryDatapath : folderOf(dataFile);
}

// The names in a record; a missing record holds none. False when it could
// not be read.
bool readOwedRecord(const std::string& record, std::vector<std::string>& names)
{
    names.clear();
    const CappedRead read = readFileCapped(record, RequestFileCap);
    if (read.status == ReadStatus::Missing) return true;
    if (!read.ok()) return false;
    forEachLine(read.bytes, [&](std::string_view line) {
        const std::string name = trim(std::string(line));
        if (names.size() < MostOwed && isPlainFileName(name) &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    });
    return true;
}

// Writes the names as the record, or deletes it when none is left.
bool writeOwedRecord(const std::string& record, const std::vector<std::string>& names)
{
    if (names.empty()) return ::unlink(record.c_str()) == 0 || errno == ENOENT;
    std::string bytes;
    for (const std::string& name : names) bytes += name + CRLF;
    return writeFileAtomic(record, bytes);
}

// Adds a data file to the record of its folder, under the record's lock.
bool recordOwedMarker(const std::string& dataFile, const std::string& record)
{
    FileLock lock(record);
    std::vector<std::string> names;
    if (!lock.locked() || !readOwedRecord(record, names)) return false;
    const std::string name = fileNameOf(dataFile);
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
    names.push_back(name);
    return writeOwedRecord(record, names);
}

// Writes an owed marker; one that still cannot be written is logged once,
// as owed where it waits (a record, or this program).
bool writeOwed(const std::string& dataFile, const std::string& owedIn)
{
    ChangeMarker marker(dataFile);
    int error = 0;
    std::set<std::string>& reported = diaryStore().reportedOwed;
    if (marker.append(error)) {
        reported.erase(marker.path());
        WriteLog("The change marker of " + dataFile + " is written now", 0);
        return true;
    }
    if (reported.insert(marker.path()).second)
        WriteLog("Could not write the change marker " + marker.path() + " - " +
                     std::strerror(error) + " - it stays owed by " + owedIn,
                 0);
    return false;
}

// Writes the markers this program owes and could not record.
void writeOwedHere()
{
    std::erase_if(diaryStore().owedMarkers,
                  [](const std::string& dataFile) { return writeOwed(dataFile, "this program"); });
}

// Writes the markers recorded in a data folder and takes them off the
// record; those that still cannot be written stay recorded.
void writeOwedRecorded(const std::string& dataFolder)
{
    const std::string record = owedRecordIn(dataFolder);
    struct stat st {};
    // Nothing recorded is the rule: one look, no lock.
    if (::lstat(record.c_str(), &st) != 0) return;
    FileLock lock(record);
    if (!lock.locked()) return;
    std::set<std::string>& reported = diaryStore().reportedOwed;
    std::vector<std::string> names;
    if (!readOwedRecord(record, names)) {
        if (reported.insert(record).second)
            WriteLog("Cant read " + record + " - the change markers it holds are not written", 0);
        return;
    }
    reported.erase(record);
    std::vector<std::string> left;
    for (const std::string& name : names)
        if (!writeOwed(joinPath(dataFolder, name), record)) left.push_back(name);
    if (left.size() != names.size() && !writeOwedRecord(record, left))
        WriteLog("Cant rewrite " + record + " - its markers written now are written again later",
                 0);
}

}  // namespace

void writeOwedMarkers(const std::string& dataFolder)
{
    writeOwedHere();
    writeOwedRecorded(dataFolder);
}

void markChanged(const std::string& dataFile)
{
    diaryStore().owedMarkers.erase(dataFile);
    writeOwedMarkers(dataFolderOf(dataFile));
    if (ChangeMarker(dataFile).write()) return;
    const std::string record = owedRecordIn(dataFolderOf(dataFile));
    if (recordOwedMarker(dataFile, record)) {
        WriteLog(dataFile +
                     " goes to the server with the next change that stands or the next "
                     "send of the toolbar - its marker is owed in " +
                     record,
                 0);
        return;
    }
    // Only this program knows it now: it ends with the program.
    diaryStore().owedMarkers.insert(dataFile);
    WriteLog("Could not record the change marker owed for " + dataFile + " in " + record + " - " +
                 dataFile + " goes to the server with the next change that stands",
             0);
}

void markedBySave(const std::string& dataFile)
{
    diaryStore().owedMarkers.erase(dataFile);
    writeOwedMarkers(dataFolderOf(dataFile));
}

// ---- Adding ---------------------------------------------------------------------------

MonthDestination::MonthDestination(EventRecord& record, Mark mark) : record_(record), mark_(mark) {}

bool MonthDestination::write()
{
    file_ = monthFileOfRecord(record_);
    if (file_.empty()) {
        WriteLog("addEvent - '" + record_.DateEvent +
                     "' is not a date (yyyymmdd) - not added: " + record_.details,
                 0);
        return false;
    }
    EventRecord copy = record_;
    bool appended = false;
    {
        CurrentFileKept current;
        appended = AddDiaryRecord(copy);
    }
    if (!appended) {
        WriteLog("addEvent - " + file_ + " did not take " + eventText(record_) + " - not added", 0);
        return false;
    }
    id_ = copy.id;
    return true;
}

bool MonthDestination::holds()
{
    return fileHoldsId(file_, id_);
}

bool MonthDestination::takeBack()
{
    return deleteEventLines(file_, underId(id_), Mark::No);
}

void MonthDestination::done()
{
    record_.id = id_;
    // Only now that the change stands: a move that failed leaves no marker.
    // The event stands either way; a marker not written is owed.
    if (mark_ == Mark::Yes) markChanged(file_);
}

bool addEvent(EventRecord& record, Mark mark)
{
    MonthDestination to(record, mark);
    if (!to.write()) return false;
    if (!to.holds()) {
        const bool back = to.takeBack();
        WriteLog("addEvent - " + to.name() + " does not hold " + eventText(record) +
                     " after the write - not added" +
                     (back ? std::string() : " - its line could not be looked for again"),
                 0);
        return false;
    }
    to.done();
    return true;
}

// ---- Deleting ---------------------------------------------------------------------------

bool deleteEventLines(const std::string& monthFile, const LineMatch& matches, Mark mark,
                      std::vector<std::string>* removed, const KeepCopies& keep)
{
    const std::string failed = "deleteEventLines - " + monthFile + " ";
    FileLock lock(monthFile);
    if (!lock.locked()) {
        WriteLog(failed + "is in use - nothing deleted", 0);
        return false;
    }
    const CappedRead read = readFileCapped(monthFile, MonthFileCap);
    if (!read.ok()) {
        WriteLog(failed + "could not be read whole - nothing deleted", 0);
        return false;
    }
    std::string kept;
    kept.reserve(read.bytes.size());
    std::vector<std::string> taken;
    const std::string_view bytes = read.bytes;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t end = lineBreakFrom(bytes, pos);
        const std::size_t next = afterLineBreak(bytes, end);
        const std::string_view line = bytes.substr(pos, end - pos);
        const std::string_view withEnd = bytes.substr(pos, next - pos);
        pos = next;
        if (!isJoinedRecordsLine(line)) {
            if (matches(line))
                taken.emplace_back(line);
            else
                kept.append(withEnd);
            continue;
        }
        // Of a line of joined records only the records asked for go; the
        // others stay, each a line of its own.
        const std::size_t takenBefore = taken.size();
        std::string left;
        forEachRecordIn(line, [&](std::string_view record) {
            if (matches(record))
                taken.emplace_back(record);
            else
                left.append(record).append(CRLF);
        });
        kept += taken.size() > takenBefore ? left : std::string(withEnd);
    }
    if (keep && !keep(read.bytes, kept)) {
        WriteLog(failed + "could not be copied - nothing deleted", 0);
        return false;
    }
    if (taken.empty()) return true;

    if (!writeFileAtomic(monthFile, kept)) {
        WriteLog(failed + "could not be rewritten - nothing deleted", 0);
        return false;
    }
    if (mark == Mark::Yes) markChanged(monthFile);
    if (removed) removed->insert(removed->end(), taken.begin(), taken.end());
    return true;
}

bool deleteLoadedEvent(std::int32_t index)
{
    std::vector<EventRecord> loaded = glbDiaryEvents;
    const std::int32_t count = glbDiaryEventCount;
    if (DeleteDiaryRecord(index)) return true;
    // DeleteDiaryRecord has said why: no record at the index, or the save's
    // own box. A file that no longer holds the event has let it go all the
    // same (another program deleted it meanwhile).
    if (index < 0 || static_cast<std::size_t>(index) >= loaded.size()) return false;
    const EventRecord record = loaded[static_cast<std::size_t>(index)];
    if (!monthFileHoldsId(record)) return true;
    glbDiaryEvents = std::move(loaded);
    glbDiaryEventCount = count;
    WriteLog("deleteLoadedEvent - " + eventText(record) + " stays in " + glbMainDiaryFile, 0);
    return false;
}

// ---- Moving ---------------------------------------------------------------------------

bool moveEvent(MoveDestination& to, const std::function<bool()>& deleteSource, MoveStep* failedAt)
{
    auto fail = [&](MoveStep step, const std::string& why) {
        if (failedAt) *failedAt = step;
        WriteLog("moveEvent - " + why, 0);
        return false;
    };
    if (!stepAllowed(MoveStep::DestinationWrite) || !to.write())
        return fail(MoveStep::DestinationWrite, to.name() + " was not written - nothing moved");
    if (!stepAllowed(MoveStep::DestinationCheck) || !to.holds()) {
        const bool back = to.takeBack();
        return fail(MoveStep::DestinationCheck,
                    to.name() + " does not hold the event after the write - " +
                        (back ? "nothing moved" : "its copy there could not be taken back"));
    }
    if (!stepAllowed(MoveStep::SourceDelete) || !deleteSource()) {
        const bool back = to.takeBack();
        return fail(MoveStep::SourceDelete,
                    "the event could not leave where it was - " +
                        (back ? "its copy in " + to.name() + " was taken back"
                              : "it also stands in " + to.name()));
    }
    to.done();
    return true;
}

bool moveEvent(EventRecord& record, const std::function<bool()>& deleteSource, MoveStep* failedAt)
{
    MonthDestination to(record);
    return moveEvent(to, deleteSource, failedAt);
}

void setMoveProbe(std::function<bool(MoveStep)> probe)
{
    moveProbe() = std::move(probe);
}

// ---- Files of lines other than months --------------------------------------------

void rememberLoadedLines(const std::string& file, const std::string& bytes)
{
    diaryStore().knownOtherLines[file] = bytes;
}

bool saveLinesMerged(const std::string& file, const std::vector<std::string>& lines, int& error)
{
    std::vector<WantedLine> wanted;
    wanted.reserve(lines.size());
    for (const std::string& line : lines)
        if (!isBlankText(line)) wanted.push_back({line, wanted.size()});
    const auto known = diaryStore().knownOtherLines.find(file);
    const MergeRules rules{known == diaryStore().knownOtherLines.end() ? nullptr : &known->second,
                           false, false, true, "saveLinesMerged"};
    std::size_t count = 0;
    if (!saveMergedFile(file, wanted, rules, count, error)) return false;
    diaryStore().knownOtherLines[file] = knownText(wanted);
    return true;
}

}  // namespace daybrook
