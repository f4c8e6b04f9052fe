// The search of the user's own month files, for the note box when the server
// is away and for the search dialog's "local files only".

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <algorithm>

#include "diary_store/MonthTextSearch.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Files.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/NetworkEventSearch.h"
#include "server_exchange/frmSearchResults.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

// An empty bound leaves that side of the range open. The comparison goes by characters, so dates
// sort correctly only when they are all written with the same width and field order.
bool inRange(const std::string& date, const std::string& from, const std::string& to)
{
    return (from.empty() || date >= from) && (to.empty() || date <= to);
}

// Keeps a line found in a month when it is an event of the dates.
void keepLine(std::string_view line, const std::string& dateFrom, const std::string& dateTo,
              std::vector<std::string>& lines, std::int64_t& count)
{
    // File-usage records are dropped before parsing, so they never count as events.
    if (isFileUsageRecord(line)) return;
    EventRecord r;
    ParseRecordLine(line, r);
    if (!inRange(r.DateEvent, dateFrom, dateTo)) return;
    ++count;
    // The list is one-based and starts with 51 slots. When count reaches 50 it grows to 101 slots,
    // and at 100 to 151, so slot `count` always exists.
    if (count % 50 == 0) lines.resize(static_cast<std::size_t>(count) + 51);
    lines[static_cast<std::size_t>(count)] = std::string(line);
}

}  // namespace

std::int64_t grepDiaryFilesForString(std::string& text, std::vector<std::string>& lines,
                                     const std::string& dateFrom, const std::string& dateTo)
{
    // Slot 0 stays unused; the matches go into slots 1 to count.
    lines.assign(51, std::string());
    if (glbDiaryDatapath.empty()) InitDiaryPaths(glbIniFile);
    // The caller's string is upper-cased in place. The search window's title, set before this
    // call, keeps the text as typed, but its panel text, set after, shows it upper-cased.
    text = toUpper(text);

    std::vector<std::string> files;
    // The loop reads files[1] to files[fileCount], so the list is taken as one-based.
    const std::int32_t fileCount = CreateDiaryDataFileList(QDate(), QDate(), files, true);
    QCoreApplication::processEvents();
    WriteLog("DEBUG - entering  grepDiaryFilesForString with txt=" + text, 0);

    std::int64_t count = 0;
    std::int64_t skipped = 0;
    // The pump runs for each file and for each kept line, so the window stays responsive during a
    // long search.
    EventPump pump;
    MonthTextSearch search(text);
    const auto keep = [&](std::string_view line) {
        pump.maybeRun();
        keepLine(line, dateFrom, dateTo, lines, count);
    };
    for (std::int32_t i = 1; i <= fileCount; ++i) {
        const std::string& file = files[static_cast<std::size_t>(i)];
        pump.maybeRun();
        const ReadStatus status = search.searchFile(file, keep);
        // A month that cannot be read is logged and counted, and the search goes on with the next
        // one.
        if (status != ReadStatus::Ok) {
            WriteLog(std::string("Error in grepDiaryFilesForString - ") +
                         skippedMonthReason(status) + " curFile=" + file +
                         " diary.dataPath=" + glbDiaryDatapath,
                     0);
            ++skipped;
        }
    }
    if (skipped > 0)
        WriteLog(
            "grepDiaryFilesForString skipped" + Str(skipped) + " month files it could not read", 0);
    // The count is of kept lines, not of files read.
    return count;
}

// The text is taken by non-const reference because the search upper-cases it.
void SearchLocalEvents(std::string& text, const std::string& dateFrom, const std::string& dateTo)
{
    // The user may close the window while the months are read.
    const QPointer<frmSearchResults> results = new frmSearchResults();
    results->Form_Load();
    QCoreApplication::processEvents();
    if (!results) return;
    results->clearColumns();
    const std::pair<const char*, int> columns[] = {
        {"Date", 1300}, {"Time", 670}, {"Reference", 1870}, {"Details", 3870}, {"", 0},
    };
    for (const auto& [title, width] : columns) results->addColumn(title, width);
    // "Details" keeps its width; the empty last column takes what is left.
    results->setLastColumnTakesRest(true);
    results->setWindowTitle(toDisplay("Searching for " + text));

    // The busy cursor lasts until the function returns, including the early returns.
    const BusyCursor hourglass;
    results->show();
    std::vector<std::string> lines;
    const std::int64_t n = grepDiaryFilesForString(text, lines, dateFrom, dateTo);
    if (!results) return;
    results->setPanelText(1, "Searching LOCAL events containing " + text);
    results->setPanelText(2, "please wait...");

    // Only the non-blank lines shown are counted; repaintAfter decides when the window gets a
    // chance to repaint.
    std::int64_t rows = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (trim(line).empty()) continue;
        EventRecord r;
        ParseRecordLine(line, r);
        results->addRow(r.DateEvent, {r.TimeEvent, r.Reference, r.details});
        if (repaintAfter(++rows)) {
            QCoreApplication::processEvents();
            if (!results) return;
        }
    }
    // The total is n, which also counts any blank lines skipped above.
    results->setPanelText(2, "Found " + Str(n) + " events");
}

}  // namespace daybrook
