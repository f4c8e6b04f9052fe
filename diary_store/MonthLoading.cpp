#include "diary_store/modPIM_Interface.h"

#include <sys/stat.h>
#include <cstdio>
#include <cstring>

#include "diary_store/DiaryStoreState.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The blank spare records that follow the records read.
void endWithSpares(std::size_t count, std::size_t spares)
{
    glbDiaryEvents.resize(count + spares);
    for (std::size_t i = count; i < count + spares; ++i) glbDiaryEvents[i] = EventRecord{};
}

// A month file and its stamp, both taken under the file's lock: an append
// made once the lock is let go then changes the stamp, so the program sees
// that the file moved on from what it loaded.
MonthRead readMonthWithStamp(const std::string& file, std::string& stamp)
{
    FileLock lock(file);
    MonthRead read = readMonthFile(file);
    if (read.result == ReadResult::Ok) stamp = fileStamp(file);
    return read;
}

void reportLoadError(const std::string& lead, int error)
{
    thePrompt().messageBox(lead + std::to_string(error) + " = " + std::strerror(error),
                           PromptButtons::OK, PromptIcon::None, "");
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
    glbExtraDiaryFileTime.clear();
    glbCurrentDiaryFile = GetDiaryFileNameForDate(date);
    glbDiaryFileTime = "garbage";

    // The months known before go first: a month as large as its readers
    // take is then in memory once, not twice.
    diaryStore().knownLines.clear();
    std::string stamp;
    MonthRead read = readMonthWithStamp(glbCurrentDiaryFile, stamp);
    const std::size_t count = parseRecordsInto(glbDiaryEvents, 0, read.bytes);
    if (read.result == ReadResult::Ok)
        diaryStore().knownLines[glbCurrentDiaryFile] = std::move(read.bytes);
    // Also after a failure the count, the spare record, the date and the
    // file describe what the array holds, so nothing indexes past it and a
    // later save cannot aim at the month loaded before.
    endWithSpares(count, 1);
    glbDiaryEventCount = static_cast<std::int32_t>(count);
    glbDiaryDate = date;
    glbMainDiaryFile = glbCurrentDiaryFile;

    if (read.result == ReadResult::Refused) {
        reportRefusedMonth("LoadDiaryData", glbCurrentDiaryFile, read);
        return;
    }
    if (read.result != ReadResult::Ok) {
        reportLoadError("An error occurred while loading the Diary datafile " + CRLF, read.error);
        return;
    }
    glbDiaryFileTime = stamp;
    if (glbLogLevel >= 3)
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
    std::string stamp;
    MonthRead read = readMonthWithStamp(file, stamp);
    const auto mainCount = static_cast<std::size_t>(glbDiaryEventCount);

    if (read.result != ReadResult::Ok) {
        // With the flag clear a save writes one month file only: the other
        // month's records must not stay behind in the array to land there.
        endWithSpares(mainCount, 1);
        if (read.result == ReadResult::Refused) {
            reportRefusedMonth("LoadExtraDiaryData", file, read);
            return;
        }
        const std::string text = "Error occurred loading extra information " +
                                 std::to_string(read.error) + " = " + std::strerror(read.error);
        thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
        WriteLog(text, 0);
        return;
    }
    const std::size_t count = parseRecordsInto(glbDiaryEvents, mainCount, read.bytes);
    diaryStore().knownLines[file] = std::move(read.bytes);
    endWithSpares(count, 2);
    gBoolExtraDiaryDataLoaded = true;
    glbExtraDiaryFile = file;
    glbExtraDiaryFileTime = stamp;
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
