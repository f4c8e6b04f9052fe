#include "diary_store/modPIM_Interface.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "diary_store/DiaryStoreState.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Reads the records of a month file's bytes into the array from the given
// index on, and returns the new count. Records already standing there are
// overwritten field by field, so a reload reuses their storage.
std::size_t readRecordsAt(std::size_t first, std::string_view bytes)
{
    std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (!bytes.empty() && bytes.back() != '\n') ++lines;
    glbDiaryEvents.resize(first + lines);
    std::size_t i = first;
    forEachLine(bytes, [&i](std::string_view line) { ParseRecordLine(line, glbDiaryEvents[i++]); });
    return i;
}

// The blank spare records that follow the records read.
void endWithSpares(std::size_t count, std::size_t spares)
{
    glbDiaryEvents.resize(count + spares);
    for (std::size_t i = count; i < count + spares; ++i) glbDiaryEvents[i] = EventRecord{};
}

// Only lines that were read whole count when a read fails midway.
std::string_view completeLines(const std::string& bytes)
{
    auto lastLf = bytes.find_last_of('\n');
    return lastLf == std::string::npos ? std::string_view{}
                                       : std::string_view(bytes).substr(0, lastLf + 1);
}

}  // namespace

std::string fileStamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lld.%09ld %lld", static_cast<long long>(st.st_mtim.tv_sec),
                  static_cast<long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_size));
    return buf;
}

void LoadDiaryData(const QDate& date)
{
    BusyCursor busy;
    glbDiaryEventCount = 0;
    gBoolExtraDiaryDataLoaded = false;
    glbCurrentDiaryFile = GetDiaryFileNameForDate(date);
    glbDiaryFileTime = "garbage";

    std::string bytes;
    int error = 0;
    ReadResult result;
    {
        // Under the file's lock, so that no append is read half written.
        FileLock lock(glbCurrentDiaryFile);
        result = readWholeFile(glbCurrentDiaryFile, bytes, error);
    }
    const std::string_view usable =
        result == ReadResult::Ok ? std::string_view(bytes) : completeLines(bytes);
    const std::size_t count = readRecordsAt(0, usable);
    diaryStore().knownLines.clear();
    diaryStore().knownLines[glbCurrentDiaryFile] =
        result == ReadResult::Ok ? std::move(bytes) : std::string(usable);
    // Also after a failure the count, the spare record, the date and the
    // file describe what the array holds, so nothing indexes past it and a
    // later save cannot aim at the month loaded before.
    endWithSpares(count, 1);
    glbDiaryEventCount = static_cast<std::int32_t>(count);
    glbDiaryDate = date;
    glbMainDiaryFile = glbCurrentDiaryFile;

    if (result != ReadResult::Ok) {
        thePrompt().messageBox("An error occurred while loading the Diary datafile " + CRLF +
                                   std::to_string(error) + " = " + std::strerror(error),
                               PromptButtons::OK, PromptIcon::None, "");
        return;
    }
    glbDiaryFileTime = fileStamp(glbCurrentDiaryFile);
    WriteLog("LoadDiaryData loaded " + Str(static_cast<std::int64_t>(glbDiaryEventCount)) +
                 " records from " + glbCurrentDiaryFile,
             3);

    if (glbNumDaysToDisplay == 7) {
        const QDate before = date.addDays(-7);
        const QDate after = date.addDays(7);
        if (before.month() != date.month())
            LoadExtraDiaryData(before);
        else if (after.month() != date.month())
            LoadExtraDiaryData(after);
    }
}

void LoadExtraDiaryData(const QDate& date)
{
    if (gBoolExtraDiaryDataLoaded) {
        WriteLog("WARNING - LoadExtraDiaryData function called for " +
                     FormatDate(date, "yyyy-mm-dd") +
                     " but exited function without loading data because the flag "
                     "'gBoolExtraDiaryDataLoaded' was set to TRUE'",
                 0);
        return;
    }
    const std::string file = GetDiaryFileNameForDate(date);
    std::string bytes;
    int error = 0;
    ReadResult result;
    {
        FileLock lock(file);
        result = readWholeFile(file, bytes, error);
    }
    const auto mainCount = static_cast<std::size_t>(glbDiaryEventCount);

    if (result != ReadResult::Ok) {
        // With the flag clear a save writes one month file only: the other
        // month's records must not stay behind in the array to land there.
        endWithSpares(mainCount, 1);
        const std::string text = "Error occurred loading extra information " +
                                 std::to_string(error) + " = " + std::strerror(error);
        thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
        WriteLog(text, 0);
        return;
    }
    const std::size_t count = readRecordsAt(mainCount, bytes);
    diaryStore().knownLines[file] = std::move(bytes);
    endWithSpares(count, 2);
    gBoolExtraDiaryDataLoaded = true;
    glbExtraDiaryFile = file;
    glbDiaryEventCount = static_cast<std::int32_t>(count);
}

std::int32_t FindRecordIndexByID(const std::string& id)
{
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i)
        if (glbDiaryEvents[i].id == id) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t FindEvent(const QDate& date, const std::string& timeText, const std::string& details)
{
    const std::string dateText = yyyymmdd(date);
    const std::string wanted = trim(details);
    std::int32_t remembered = -1;
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i) {
        const EventRecord& r = glbDiaryEvents[i];
        if (r.DateEvent != dateText || trim(r.details) != wanted) continue;
        if (r.TimeEvent == timeText) return static_cast<std::int32_t>(i);
        remembered = static_cast<std::int32_t>(i);
    }
    return remembered;
}

}  // namespace daybrook
