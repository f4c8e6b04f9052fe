#pragma once

#include <QDate>
#include <cstdint>
#include <string>

class QTreeWidget;

namespace daybrook {

// The searches of the loaded month (glbDiaryEvents) behind the month search
// window.

// The index in glbDiaryEvents of the first event whose details hold txt in
// exact case, walking the days of startDate's month from startDate: forwards
// to the last day when direction is 1, otherwise backwards to day 1.
// File-usage events are left out. -1 when no day has one.
std::int32_t FindEventInCurrentMonth(const QDate& startDate, const std::string& txt, int direction);

// Lists the month of the date in the results list, day by day: a heading row
// for each day with matching events (details holding the text in either
// case, every event for a blank text, file usage included), then its events.
// Returns how many events matched.
std::int64_t ListEventsOfMonth(const QDate& date, const std::string& txt, QTreeWidget* results);

// The results window's texts of a month listing.
std::string monthListingText(const QDate& date, const std::string& txt);
std::string monthFoundText(std::int64_t total);

}  // namespace daybrook
