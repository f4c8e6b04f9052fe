/*
 * Searches the days of one month through FilterEvents. One function walks from a start day and
 * returns what FindEvent gives for the first event whose details hold the text. The other fills a
 * results tree with a bold heading row for each day that has matches, followed by that day's
 * records. Both build one DayIndex and reuse one vector that FilterEvents refills for each day,
 * and they read only its first n entries. Two small helpers build the results window's status
 * texts.
 */
#include "almanor/MonthSearch.h"

#include <QTreeWidget>
#include <vector>

#include "almanor/views/DayFilter.h"
#include "almanor/views/ListColumns.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/TextConv.h"

namespace daybrook {

std::int32_t FindEventInCurrentMonth(const QDate& startDate, const std::string& txt, int direction)
{
    if (!startDate.isValid()) return -1;
    // Any direction other than 1 searches backwards. last is the day the walk stops on: from 10
    // February, forwards covers days 10 to the month's last day, and backwards covers 10, 9 down
    // to 1.
    const int step = direction == 1 ? 1 : -1;
    const int last = step == 1 ? startDate.daysInMonth() : 1;
    const DayIndex days;
    std::vector<EventRecord> found;
    // The loop has no condition of its own; the end test comes after each day's search, so the
    // last day is searched too.
    for (int d = startDate.day();; d += step) {
        const QDate day(startDate.year(), startDate.month(), d);
        const std::int64_t n = FilterEvents(days, day, found, true, txt);
        for (std::int64_t i = 0; i < n; ++i) {
            const EventRecord& e = found[static_cast<std::size_t>(i)];
            // The filter ignored letter case; the step search does not.
            if (!e.details.empty() && e.details.find(txt) != std::string::npos)
                return FindEvent(day, e.TimeEvent, e.details);
        }
        if (d == last) break;
    }
    return -1;
}

namespace {

void addDayHeading(QTreeWidget* results, const QDate& day, std::int64_t count)
{
    const std::string date = FormatDate(day, "d-MMM-yyyy");
    const std::string texts[5] = {date, FormatDate(day, "DDD-d"), " ", "",
                                  "Found " + Str(count) + " events on " + date};
    auto* row = new QTreeWidgetItem(results);
    const int columns = results->columnCount();
    // Only as many of the five texts as the tree has columns are set. For 3 events on a day, the
    // fifth text reads "Found 3 events on " followed by the d-MMM-yyyy date.
    for (int c = 0; c < 5 && c < columns; ++c) {
        row->setText(c, toDisplay(texts[c]));
        if (c == 0 || c == 1 || c == 4) {
            QFont bold = row->font(c);
            bold.setBold(true);
            row->setFont(c, bold);
        }
    }
}

}  // namespace

std::int64_t ListEventsOfMonth(const QDate& date, const std::string& txt, QTreeWidget* results)
{
    // An invalid date or a null tree lists nothing and returns 0.
    if (!date.isValid() || !results) return 0;
    const DayIndex days;
    std::vector<EventRecord> found;
    std::int64_t total = 0;
    for (int d = 1; d <= date.daysInMonth(); ++d) {
        const QDate day(date.year(), date.month(), d);
        const std::int64_t n = FilterEvents(days, day, found, false, txt);
        // The total counts every record the filter returned for the day, including any without an
        // id, which get no row below.
        total += n;
        if (n == 0) continue;
        addDayHeading(results, day, n);
        for (std::int64_t i = 0; i < n; ++i)
            if (!found[static_cast<std::size_t>(i)].id.empty())
                AddRecordToResultsList(found[static_cast<std::size_t>(i)], results);
    }
    return total;
}

std::string monthListingText(const QDate& date, const std::string& txt)
{
    const std::string during = " during " + Str(date.month()) + " / " + Str(date.year());
    return txt.empty() ? "Listing all events" + during : "Searching for '" + txt + "'" + during;
}

std::string monthFoundText(std::int64_t total)
{
    return "Found " + Str(total) + " matching events";
}

}  // namespace daybrook
