/*
 * Runs a power search over a list of month files. One MonthTextSearch is reused for every file.
 * Each line it hands back is parsed into one shared EventRecord and filtered by date range and
 * event kind; a line that passes goes to the caller's found callback and is counted. Progress is
 * asked for before each file, and files that cannot be read are logged, counted and skipped. Two
 * helpers build the status texts from the count of days between sd and ed.
 */
#include "almanor/DiaryFileSearch.h"

#include <string_view>

#include "almanor/views/PCUsageList.h"
#include "diary_store/MonthTextSearch.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Normal excludes both usage actions. All, and any value outside the enum, falls through to true
// and keeps every action.
bool kindWanted(SearchEventType type, const std::string& action)
{
    switch (type) {
        case SearchEventType::Normal:
            return action != "PCFile" && action != "Usage";
        case SearchEventType::PCUsage:
            return action == "Usage";
        case SearchEventType::FileUsage:
            return action == "PCFile";
        case SearchEventType::All:
            break;
    }
    return true;
}

}  // namespace

DiaryFileSearchResult SearchListOfDiaryFiles(const DiaryFileSearch& search)
{
    DiaryFileSearchResult result;
    MonthTextSearch searcher(search.text, search.caseSensitive);
    EventRecord record;
    // One record is reused for every line, so the reference given to found holds only during that
    // call; a callee that keeps the event must copy it.
    const auto take = [&](std::string_view line) {
        ParseRecordLine(line, record);
        if (record.DateEvent < search.sd || record.DateEvent > search.ed) return;
        if (!kindWanted(search.eventType, record.Action)) return;
        if (search.found) search.found(record);
        ++result.rows;
    };
    const std::size_t count = search.files.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& file = search.files[i];
        // An empty entry is skipped before progress is asked, so it gets no progress call and is
        // not counted as skipped.
        if (file.empty()) continue;
        // The percent comes from the index before the file is read: with 4 files the calls get 0,
        // 25, 50 and 75, and 100 is never sent. Stopping leaves the remaining files unread and
        // uncounted.
        if (search.progress && !search.progress(static_cast<int>(i * 100 / count))) {
            result.stopped = true;
            break;
        }
        const ReadStatus status = searcher.searchFile(file, take);
        if (status != ReadStatus::Ok) {
            WriteLog("SearchListOfDiaryFiles - skipped " + file + ": " + skippedMonthReason(status),
                     0);
            ++result.skipped;
        }
    }
    if (result.skipped > 0)
        WriteLog("SearchListOfDiaryFiles - " + std::to_string(result.skipped) +
                     " month file(s) could not be read and were not searched",
                 0);
    return result;
}

namespace {

std::int64_t daysBetween(const std::string& sd, const std::string& ed)
{
    return ParseDateText(sd).daysTo(ParseDateText(ed));
}

}  // namespace

std::string searchFoundText(std::int64_t count, const std::string& text, const std::string& sd,
                            const std::string& ed)
{
    // The day count is the difference of the dates, so sd 20240101 and ed 20240131 give 30 days,
    // not 31.
    return "Found " + Format(static_cast<double>(count), "###,###") + " events containing '" +
           text + "'  in " + Str(daysBetween(sd, ed)) + "days" + " (searched from " + sd + " to " +
           ed + " )";
}

std::optional<std::string> searchTotalsText(std::int64_t count, std::int64_t minutes,
                                            const std::string& sd, const std::string& ed)
{
    const std::int64_t days = daysBetween(sd, ed);
    // Equal dates give 0 days, which would divide by zero below.
    if (days == 0) return std::nullopt;
    // For example, 600 minutes over 30 days gives 20 minutes per day.
    const double perDay = static_cast<double>(minutes) / static_cast<double>(days);
    return "Total Time = " + durationText(minutes) +
           " Avg Time/day= " + durationText(roundHalfEven(perDay)) + " num events/day= " +
           Format(static_cast<double>(count) / static_cast<double>(days), "###.##");
}

}  // namespace daybrook
