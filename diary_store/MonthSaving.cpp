#include "diary_store/modPIM_Interface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "diary_store/DiaryStoreState.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

const std::string SaveLogHyphens(41, '-');
const std::string MarkerLine =
    "this was changed by the Almanor- save it to the server Mr. Tidewire";

std::string markerPathFor(const std::string& dataFile)
{
    return joinPath(programFolder(), fileNameOf(dataFile) + ".dataChanged");
}

// How many copies of a line a save keeps, from the copies this program knew
// (known), the file holds now (now) and the array holds (ours): a side that
// left the line alone takes the other's count; when both added or both
// removed copies they are taken to be the same change.
int mergedCount(int known, int now, int ours)
{
    if (ours == known) return now;
    if (now == known) return ours;
    if (now > known && ours > known) return std::max(now, ours);
    if (now < known && ours < known) return std::min(now, ours);
    return std::max(0, now + ours - known);
}

struct WantedLine {
    std::string line;
    std::size_t record;
};

std::string_view idOfLine(std::string_view line)
{
    return line.substr(0, line.find(RecordSeparator));
}

// The lines a save writes to a file: this program's own lines (in the order
// given) with its own additions and deletions applied to the file as it is
// now, then the lines other programs added since (in file order). A new
// event of this program whose identifier another program has taken
// meanwhile gets the next free one, in the line and in the array.
std::vector<std::string> mergeWithFile(std::vector<WantedLine>& wanted, const std::string* known,
                                       const std::string& current, const std::string& file)
{
    struct Counts {
        int known = 0, now = 0, ours = 0, keep = 0;
    };
    std::unordered_map<std::string_view, Counts> counts;
    counts.reserve(wanted.size() * 2 + 16);
    auto eachLine = [](std::string_view bytes, auto&& f) {
        forEachLine(bytes, [&f](std::string_view line) {
            if (!isBlankText(line)) f(line);
        });
    };
    if (known) eachLine(*known, [&](std::string_view line) { ++counts[line].known; });
    eachLine(current, [&](std::string_view line) { ++counts[line].now; });
    for (const WantedLine& w : wanted) ++counts[w.line].ours;
    for (auto& [line, c] : counts) c.keep = mergedCount(c.known, c.now, c.ours);

    std::vector<std::string> out;
    out.reserve(wanted.size() + 16);
    std::vector<std::pair<std::size_t, std::size_t>> newOfOurs;  // wanted index, out index
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        Counts& c = counts[wanted[k].line];
        if (c.keep <= 0) continue;
        --c.keep;
        if (c.ours > c.known && c.now <= c.known) newOfOurs.emplace_back(k, out.size());
        out.push_back(wanted[k].line);
    }
    std::unordered_set<std::string> othersIds;
    eachLine(current, [&](std::string_view line) {
        Counts& c = counts[line];
        if (c.keep <= 0) return;
        --c.keep;
        out.emplace_back(line);
        othersIds.emplace(idOfLine(line));
    });
    if (othersIds.empty() || newOfOurs.empty()) return out;

    std::unordered_set<std::string> knownIds;
    if (known) eachLine(*known, [&](std::string_view line) { knownIds.emplace(idOfLine(line)); });
    std::string content;  // every identifier in use, for the next free one
    for (std::size_t k = 0; k < newOfOurs.size(); ++k) {
        auto [w, o] = newOfOurs[k];
        const std::string id(idOfLine(wanted[w].line));
        if (id.empty() || knownIds.count(id) || !othersIds.count(id)) continue;
        EventRecord& record = glbDiaryEvents[wanted[w].record];
        QDate date;
        if (!parseRecordDate(record.DateEvent, date)) continue;
        if (content.empty()) {
            content = current;
            for (const std::string& line : out) content += "\n" + line;
        }
        const std::string fresh = uniqueIDInText(content, file, date);
        if (fresh.empty()) continue;
        WriteLog("SaveDiaryArray - ID " + id + " was taken by another program meanwhile - " +
                     record.details + " saved as " + fresh,
                 0);
        record.id = fresh;
        wanted[w].line = fresh + wanted[w].line.substr(id.size());
        out[o] = wanted[w].line;
        content += "\n" + out[o];
    }
    return out;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& lead)
{
    std::size_t size = lead.size();
    for (const std::string& line : lines) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    bytes += lead;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += CRLF;
    }
    return bytes;
}

std::string knownText(const std::vector<WantedLine>& wanted)
{
    std::string text;
    for (const WantedLine& w : wanted) text += w.line + "\n";
    return text;
}

const std::string* knownLinesOf(const std::string& file)
{
    auto it = diaryStore().knownLines.find(file);
    return it == diaryStore().knownLines.end() ? nullptr : &it->second;
}

// A month file is replaced through one temporary file of a fixed name beside
// it: only the holder of the file's lock writes it, and a save that died
// half way leaves one stale file that the next save overwrites.
std::string saveTempOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return folder + "." + fileNameOf(path) + ".saving";
}

bool writeSaveTemp(const std::string& path, const std::string& bytes, int& error)
{
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    const std::string temp = saveTempOf(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        error = errno;
        return false;
    }
    ::fchmod(fd, mode);
    bool ok = writeAllTo(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = errno;
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool commitSaveTemp(const std::string& path, int& error)
{
    const std::string temp = saveTempOf(path);
    if (renameFile(temp, path)) return true;
    error = errno;
    ::unlink(temp.c_str());
    return false;
}

// The file as it is now; a file that has gone counts as empty.
bool readCurrent(const std::string& path, std::string& bytes, int& error)
{
    const ReadResult result = readWholeFile(path, bytes, error);
    if (result == ReadResult::CantOpen && error == ENOENT) {
        bytes.clear();
        return true;
    }
    return result == ReadResult::Ok;
}

// Appends the marker line to the data file's change marker; false (with the
// system's error number) when it could not be written.
bool appendMarker(const std::string& dataFile, int& error)
{
    errno = 0;
    if (appendToFile(markerPathFor(dataFile), MarkerLine + CRLF)) return true;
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

}  // namespace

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
    return SaveDiaryArray(nullptr);
}

bool SaveDiaryArray([[maybe_unused]] QWidget* window)
{
    if (gBoolExtraDiaryDataLoaded) return SaveMultipleMonthsDiaryDataToDisk();

    const std::string separator(1, RecordSeparator);
    std::vector<WantedLine> lines;
    lines.reserve(glbDiaryEvents.size() + 1);
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i) {
        if (glbDiaryEvents[i].id.empty())
            WriteLog("SaveDiaryArray - ID(" + Str(static_cast<std::int64_t>(i)) + ")  = Null", 3);
        lines.push_back({FormatRecordLine(glbDiaryEvents[i], separator, ""), i});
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

    // The loaded month's file, whatever file an add or another month's load
    // pointed glbCurrentDiaryFile at meanwhile: writing these records into
    // another month's file would replace that month's events.
    auto monthOf = [](const std::string& file) { return roundHalfEven(Val(monthDigitsOf(file))); };
    std::string target = glbMainDiaryFile;
    if (monthOf(target) != glbDiaryDate.month() && glbDiaryDate.isValid())
        target = GetDiaryFileNameForDate(glbDiaryDate);
    if (target.empty()) {
        WriteLog("SaveDiaryArray - no month is loaded - nothing saved", 0);
        return false;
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
            return false;
    }
    // The month file being worked on is not the loaded one (an add moved it):
    // worth a line in the log, though the save keeps to the loaded month.
    if (monthOf(glbCurrentDiaryFile) != glbDiaryDate.month())
        WriteLog("Warning - may be saving to wrong spot", 0);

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
    bool written = false;
    {
        FileLock lock(target);
        std::string current;
        if (!lock.locked()) {
            error = EWOULDBLOCK;
        } else if (readCurrent(target, current, error)) {
            std::vector<std::string> merged =
                mergeWithFile(wanted, knownLinesOf(target), current, target);
            std::sort(merged.begin(), merged.end());
            count = merged.size();
            written = writeSaveTemp(target, joinLines(merged, ""), error) &&
                      commitSaveTemp(target, error);
        }
    }
    if (!written) {
        // The old file stands as it was, so no marker may send it as saved.
        reportSaveError(error, target);
        return false;
    }
    diaryStore().knownLines[target] = knownText(wanted);
    WriteLog(
        "SaveDiaryData saved " + Str(static_cast<std::int64_t>(count)) + " records to " + target,
        3);
    if (!appendMarker(target, error)) {
        reportSaveError(error, target);
        return true;
    }
    WriteLog("Made warning file " + markerPathFor(target) +
                 " for Tidewire to save the diary file " + target,
             0);
    return true;
}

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
    std::vector<WantedLine> wantedMain, wantedExtra;
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i) {
        std::string line = FormatRecordLine(glbDiaryEvents[i], separator, "");
        if (line.empty()) continue;
        const std::string month =
            glbDiaryEvents[i].DateEvent.size() > 4 ? glbDiaryEvents[i].DateEvent.substr(4, 2) : "";
        (month == mainMonth ? wantedMain : wantedExtra).push_back({std::move(line), i});
    }

    int error = 0;
    bool written = false;
    std::vector<std::string> mergedMain, mergedExtra;
    {
        // Both locks, always taken in the same order, for the one exchange.
        const bool mainFirst = mainFile < extraFile;
        FileLock first(mainFirst ? mainFile : extraFile);
        FileLock second(mainFirst ? extraFile : mainFile);
        std::string currentMain, currentExtra;
        if (!first.locked() || !second.locked()) {
            error = EWOULDBLOCK;
        } else if (readCurrent(mainFile, currentMain, error) &&
                   readCurrent(extraFile, currentExtra, error)) {
            mergedMain = mergeWithFile(wantedMain, knownLinesOf(mainFile), currentMain, mainFile);
            mergedExtra =
                mergeWithFile(wantedExtra, knownLinesOf(extraFile), currentExtra, extraFile);
            // Both files are written before either replaces its old one; when
            // the second cannot replace its file the first gets its old
            // content back, so an event moving between them is never lost.
            written = writeSaveTemp(mainFile, joinLines(mergedMain, CRLF), error);
            if (written && !writeSaveTemp(extraFile, joinLines(mergedExtra, CRLF), error)) {
                ::unlink(saveTempOf(mainFile).c_str());
                written = false;
            }
            if (written && !commitSaveTemp(mainFile, error)) {
                ::unlink(saveTempOf(extraFile).c_str());
                written = false;
            } else if (written && !commitSaveTemp(extraFile, error)) {
                int ignored = 0;
                if (!(writeSaveTemp(mainFile, currentMain, ignored) &&
                      commitSaveTemp(mainFile, ignored)))
                    WriteLog("SaveMultipleMonthsDiaryDataToDisk - could not put back " + mainFile,
                             0);
                written = false;
            }
        }
    }
    if (!written) {
        WriteLog("An Error occurred while saving the diary database to one of the diary files : " +
                     mainFile + " or  " + extraFile,
                 0);
        if (thePrompt().messageBox(
                "An Error occurred while saving the diary database to one of the diary files : " +
                    CRLF + CRLF + mainFile + " or  " + CRLF + extraFile + CRLF + CRLF +
                    "You may have to run the 'Keddle' program sent to you which will re-index the "
                    "records to the correct place. Do you want to save all records to a dummy "
                    "file, ready for indexing?",
                PromptButtons::YesNo, PromptIcon::None,
                "Diary - Problem saving Database file ") == PromptAnswer::Yes)
            DumpDiaryArray();
        return false;
    }
    diaryStore().knownLines[mainFile] = knownText(wantedMain);
    diaryStore().knownLines[extraFile] = knownText(wantedExtra);
    WriteLog("SaveMultipleMonthsDiaryDataToDisk saved " +
                 Str(static_cast<std::int64_t>(mergedExtra.size())) + " records to " + extraFile +
                 " and  " + Str(static_cast<std::int64_t>(mergedMain.size())) + " records to " +
                 mainFile,
             3);
    for (const std::string* file : {&mainFile, &extraFile})
        if (!appendMarker(*file, error)) reportSaveError(error, *file);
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
