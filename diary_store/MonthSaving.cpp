#include "diary_store/modPIM_Interface.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "diary_store/DiaryChanges.h"
#include "diary_store/DiaryStoreState.h"
#include "diary_store/MonthMerge.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/Signals.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

const std::string SaveLogHyphens(41, '-');

// A month file as a save finds it under its lock; one that has gone counts
// as empty. A link or an oversized file is never read nor written.
bool readCurrent(const std::string& path, std::string& bytes, bool& existed, int& error,
                 const std::string& caller = "SaveDiaryArray")
{
    MonthRead read = readMonthFile(path);
    existed = read.result != ReadResult::CantOpen || read.error != ENOENT;
    if (read.result == ReadResult::Ok || !existed) {
        bytes = std::move(read.bytes);
        return true;
    }
    error = read.error;
    // The save's own box follows; the log says why the file was not touched.
    if (read.result == ReadResult::Refused)
        WriteLog(caller + " - " + path +
                     " is a link, not a plain file or larger than 64 MB - it was not written",
                 0);
    return false;
}

bool writeMonth(const std::string& path, const std::string& bytes, int& error)
{
    errno = 0;
    if (writeFileAtomic(path, bytes)) return true;
    error = errno ? errno : EIO;
    return false;
}

void reportSaveError(int error, const std::string& target)
{
    const std::string text = "An error occurred while saving the diary file. Err#" +
                             std::to_string(error) + " = " + std::strerror(error);
    WriteLog(text, 0);
    thePrompt().messageBox(
        text + CRLF + " Press 'Yes' to try and continue, or press 'No' to abort changes",
        PromptButtons::YesNo, PromptIcon::None, "Error Saving Diary Datafile :" + target);
}

// The line a save writes for a loaded record. The record then holds what
// the line stores (a line break or a separator typed into a box is a blank
// there): what the program keeps after its own save is what it wrote, so
// the event it shows and its file's record agree until another program
// changes the file.
std::string savedLineOf(EventRecord& record, const std::string& separator)
{
    std::string line = FormatRecordLine(record, separator, "");
    keepAsStored(record);
    return line;
}

// The array's lines sorted, with the duplicate identifiers asked about; an
// empty line stands for the blank records.
std::vector<WantedLine> sortedLinesOfArray()
{
    const std::string separator(1, RecordSeparator);
    std::vector<WantedLine> lines;
    lines.reserve(glbDiaryEvents.size() + 1);
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i) {
        if (glbDiaryEvents[i].id.empty() && glbLogLevel >= 3)
            WriteLog("SaveDiaryArray - ID(" + Str(static_cast<std::int64_t>(i)) + ")  = Null", 3);
        lines.push_back({savedLineOf(glbDiaryEvents[i], separator), i});
    }
    lines.push_back({std::string(), glbDiaryEvents.size()});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const WantedLine& a, const WantedLine& b) { return a.line < b.line; });

    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& here = lines[i].line;
        const std::string& next = lines[i + 1].line;
        if (here.compare(0, 13, next, 0, 13) != 0) continue;
        const std::string id = here.substr(0, 13);
        WriteLog("Duplicate ID - " + id + "  in record '" + here, 3);
        const bool usage = next.find(separator + "Usage" + separator, 14) != std::string::npos;
        if (usage || trim(here).empty()) continue;
        if (thePrompt().messageBox(next + " has duplicate id - do you want to delete it ?",
                                   PromptButtons::YesNo, PromptIcon::None,
                                   "Duplicate ID Found") == PromptAnswer::Yes) {
            lines[i + 1].line.clear();
            WriteLog("User deleted duplicate ID#" + here, 0);
        }
    }
    return lines;
}

double monthOfFile(const std::string& file)
{
    return roundHalfEven(Val(monthDigitsOf(file)));
}

// The file of the loaded month, whatever file an add or another month's load
// pointed glbCurrentDiaryFile at meanwhile: writing these records into
// another month's file would replace that month's events. Empty when the
// save is not to go ahead.
std::string singleSaveTarget()
{
    std::string target = glbMainDiaryFile;
    if (monthOfFile(target) != glbDiaryDate.month() && glbDiaryDate.isValid())
        target = GetDiaryFileNameForDate(glbDiaryDate);
    if (target.empty()) {
        WriteLog("SaveDiaryArray - no month is loaded - nothing saved", 0);
        return {};
    }
    struct stat st {};
    const auto lastIndex = static_cast<std::int64_t>(glbDiaryEvents.size()) - 1;
    if (::stat(target.c_str(), &st) == 0 && lastIndex * 250 < st.st_size) {
        WriteLog(
            "DANGER - YOU MAY BE OVERWRITING THE WRONG FILE - the number of events seems a "
            "little low to be overwriting such a large file",
            3);
        if (thePrompt().messageBox("DANGER - YOU MAY BE OVERWRITING THE WRONG FILE - PRESS CANCEL "
                                   "TO ABORT (or press OK if you think its ok)",
                                   PromptButtons::OKCancel, PromptIcon::None,
                                   "Warning the number of events seems a little low to be "
                                   "overwriting such a large file") == PromptAnswer::Cancel)
            return {};
    }
    // The month file being worked on is not the loaded one (an add moved it):
    // worth a line in the log, though the save keeps to the loaded month.
    if (monthOfFile(glbCurrentDiaryFile) != glbDiaryDate.month())
        WriteLog("Warning - may be saving to wrong spot", 0);
    return target;
}

}  // namespace

bool fitsMonthCap(const std::string& file, std::size_t size, const std::string& caller)
{
    if (size <= MonthFileCap) return true;
    WriteLog(caller + " - " + file + " would grow past 64 MB (" + std::to_string(size) +
                 " bytes) - it was not written",
             0);
    errno = EFBIG;
    return false;
}

bool saveMergedFile(const std::string& target, std::vector<WantedLine>& wanted,
                    const MergeRules& rules, std::size_t& count, int& error)
{
    errno = 0;
    FileLock lock(target);
    if (!lock.locked()) {
        error = errno ? errno : EWOULDBLOCK;
        return false;
    }
    std::string current;
    bool existed = false;
    if (!readCurrent(target, current, existed, error, rules.caller)) return false;
    const std::string* known = rules.known || !rules.wholeWhenUnknown ? rules.known : &current;
    std::vector<std::string> merged = mergeWithFile(wanted, known, current, target, rules.newIds);
    if (rules.sorted) std::sort(merged.begin(), merged.end());
    count = merged.size();
    const std::string bytes = joinLines(merged, "");
    if (!fitsMonthCap(target, bytes.size(), rules.caller)) {
        error = EFBIG;
        return false;
    }
    ChangeMarker mark(target);
    if (!mark.append(error)) return false;
    if (writeMonth(target, bytes, error)) {
        markedBySave(target);
        return true;
    }
    mark.takeBack();
    return false;
}

bool DeleteDiaryRecord(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= glbDiaryEvents.size()) {
        WriteLog("DeleteDiaryRecord - no record at index" + Str(static_cast<std::int64_t>(index)) +
                     " - nothing deleted",
                 0);
        return false;
    }
    BusyCursor busy;
    for (std::size_t i = static_cast<std::size_t>(index); i + 1 < glbDiaryEvents.size(); ++i)
        glbDiaryEvents[i] = glbDiaryEvents[i + 1];
    --glbDiaryEventCount;
    return SaveDiaryArray();
}

bool SaveDiaryArray()
{
    if (gBoolExtraDiaryDataLoaded) return SaveMultipleMonthsDiaryDataToDisk();

    std::vector<WantedLine> lines = sortedLinesOfArray();
    const std::string target = singleSaveTarget();
    if (target.empty()) return false;

    const std::string saveLog = joinPath(programFolder(), "single-save.log");
    WriteLogToFile(saveLog, SaveLogHyphens + target, 2, 3);
    WriteLogToFile(saveLog, "SAVING DATA TO " + target, 2, 3);
    WriteLogToFile(saveLog, SaveLogHyphens + target, 2, 3);

    std::vector<WantedLine> wanted;
    wanted.reserve(lines.size());
    for (WantedLine& w : lines)
        if (!trim(w.line).empty()) wanted.push_back(std::move(w));

    int error = 0;
    std::size_t count = 0;
    if (!saveMergedFile(target, wanted, {knownLinesOf(target), true, true, false, "SaveDiaryArray"},
                        count, error)) {
        // The old file stands as it was, and so does its marker.
        reportSaveError(error, target);
        return false;
    }
    diaryStore().knownLines[target] = knownText(wanted);
    WriteLog(
        "SaveDiaryData saved " + Str(static_cast<std::int64_t>(count)) + " records to " + target,
        3);
    WriteLog("Made warning file " + ChangeMarker(target).path() +
                 " for Tidewire to save the diary file " + target,
             0);
    return true;
}

namespace {

// One month of a two-month save: what it wants, what it finds and writes.
struct SaveSide {
    explicit SaveSide(const std::string& dataFile) : file(dataFile), mark(dataFile) {}

    const std::string& file;
    std::vector<WantedLine> wanted;
    std::string current;
    bool existed = false;
    std::vector<std::string> merged;
    std::string bytes;  // what the save writes
    ChangeMarker mark;
};

// Writes both months under both locks, both markers first. When the second
// month cannot be written the first gets its old content back, so an event
// moving between them is never lost; a failure leaves files and markers as
// they were.
bool saveTwoMonths(SaveSide& main, SaveSide& extra, int& error)
{
    const bool mainFirst = main.file < extra.file;
    FileLock first(mainFirst ? main.file : extra.file);
    FileLock second(mainFirst ? extra.file : main.file);
    if (!first.locked() || !second.locked()) {
        error = EWOULDBLOCK;
        return false;
    }
    for (SaveSide* side : {&main, &extra}) {
        if (!readCurrent(side->file, side->current, side->existed, error)) return false;
        side->merged =
            mergeWithFile(side->wanted, knownLinesOf(side->file), side->current, side->file, true);
        side->bytes = joinLines(side->merged, CRLF);
        if (!fitsMonthCap(side->file, side->bytes.size(), "SaveMultipleMonthsDiaryDataToDisk")) {
            error = EFBIG;
            return false;
        }
    }
    if (!main.mark.append(error)) return false;
    if (!extra.mark.append(error)) {
        main.mark.takeBack();
        return false;
    }
    bool written = writeMonth(main.file, main.bytes, error);
    if (written && !writeMonth(extra.file, extra.bytes, error)) {
        int ignored = 0;
        const bool restored = main.existed ? writeMonth(main.file, main.current, ignored)
                                           : ::unlink(main.file.c_str()) == 0;
        if (!restored)
            WriteLog("SaveMultipleMonthsDiaryDataToDisk - could not put back " + main.file, 0);
        written = false;
    }
    if (!written) {
        main.mark.takeBack();
        extra.mark.takeBack();
        return false;
    }
    markedBySave(main.file);
    markedBySave(extra.file);
    return true;
}

}  // namespace

bool SaveMultipleMonthsDiaryDataToDisk()
{
    const std::string& mainFile = glbMainDiaryFile;
    const std::string& extraFile = glbExtraDiaryFile;
    WriteLog("Saving Multiple months data to " + mainFile + " and  " + extraFile, 0);
    if (mainFile == extraFile) {
        thePrompt().messageBox("ERROR - trying to save multiple months to the same file - aborting",
                               PromptButtons::OK, PromptIcon::None, "");
        return false;
    }
    WriteLog("----------------- Entered SaveMultipleMonthsDiaryDataToDisk -----------------", 3);
    const std::string saveLog = joinPath(programFolder(), "multi-save.log");
    WriteLogToFile(saveLog, SaveLogHyphens + glbCurrentDiaryFile, 2, 3);
    WriteLogToFile(saveLog, "SAVING DATA ", 3, 3);
    WriteLogToFile(saveLog, SaveLogHyphens + glbCurrentDiaryFile, 2, 3);

    const std::string mainMonth = monthDigitsOf(mainFile);
    const std::string separator(1, RecordSeparator);
    SaveSide main(mainFile), extra(extraFile);
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i) {
        std::string line = savedLineOf(glbDiaryEvents[i], separator);
        if (line.empty()) continue;
        const std::string month =
            glbDiaryEvents[i].DateEvent.size() > 4 ? glbDiaryEvents[i].DateEvent.substr(4, 2) : "";
        (month == mainMonth ? main : extra).wanted.push_back({std::move(line), i});
    }

    int error = 0;
    if (!saveTwoMonths(main, extra, error)) {
        WriteLog("An Error occurred while saving the diary database to one of the diary files : " +
                     mainFile + " or  " + extraFile,
                 0);
        const PromptAnswer answer = thePrompt().messageBox(
            "An Error occurred while saving the diary database to one of the diary files : " +
                CRLF + CRLF + mainFile + " or  " + CRLF + extraFile + CRLF + CRLF +
                "You may have to run the 'Keddle' program sent to you which will re-index the "
                "records to the correct place. Do you want to save all records to a dummy "
                "file, ready for indexing?",
            PromptButtons::YesNo, PromptIcon::None, "Diary - Problem saving Database file ");
        // On the way out of a log-off nobody sees the question, which is then
        // declined; the copy changes no diary and is all that keeps the
        // records this save could not write, so it is made.
        if (answer == PromptAnswer::Yes || terminationSignalled()) DumpDiaryArray();
        return false;
    }
    diaryStore().knownLines[mainFile] = knownText(main.wanted);
    diaryStore().knownLines[extraFile] = knownText(extra.wanted);
    WriteLog("SaveMultipleMonthsDiaryDataToDisk saved " +
                 Str(static_cast<std::int64_t>(extra.merged.size())) + " records to " + extraFile +
                 " and  " + Str(static_cast<std::int64_t>(main.merged.size())) + " records to " +
                 mainFile,
             3);
    return true;
}

void DumpDiaryArray()
{
    const std::string path = resolveFileNoCase(glbDiaryDatapath + "D000101.DAT");
    std::string bytes = "Dumped Diary Database from Memory on " +
                        FormatDate(clockNow(), "yyyy-mm-dd hh:mm:ss") + CRLF;
    std::int64_t count = 0;
    const std::string separator(1, RecordSeparator);
    for (const EventRecord& record : glbDiaryEvents) {
        const std::string line = FormatRecordLine(record, separator, "");
        if (trim(line).empty()) continue;
        bytes += line + CRLF;
        ++count;
    }
    errno = 0;
    if (!writeFileAtomic(path, bytes)) {
        // This is the last copy of the records the user was told about: a
        // failure must not be shown as saved.
        const std::string reason = errno ? std::strerror(errno) : "write failed";
        WriteLog("DumpDiaryArray - could not write " + path + " - " + reason, 0);
        thePrompt().messageBox("The records could not be saved to the file " + path + CRLF + reason,
                               PromptButtons::OK, PromptIcon::Critical, "Dump Memory Failed");
        return;
    }
    thePrompt().messageBox("Saved " + Str(count) + " records to the file " + path + CRLF +
                               "You can now re-index the database",
                           PromptButtons::OK, PromptIcon::Information, "Dump Memory Completed");
}

}  // namespace daybrook
