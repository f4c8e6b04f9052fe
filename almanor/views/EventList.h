#pragma once

#include <QDateTime>
#include <cstdint>

class QTreeWidget;

namespace daybrook {

class DiaryMainWindow;
struct EventRecord;

// Fills the event list (a list view whose columns SetupListColumns built from
// headings) with one row per loaded event of numDays days from startDate, in
// the order of glbDiaryEvents. Unless glbFileAccessInAppointments is on,
// file events go into the window's PC-usage list instead, or nowhere, as they
// do beside the timed grid (takeForUsageList). Sets and counts
// the four period counters. A row: text " " when the event has no reminder,
// the reminder icon when it has one, the event's id as its tag, the shown
// fields as sub-items, and on the last sub-item a report icon and the
// reminder's colour. An empty Reference is shown as "general"; the record
// itself is left as it is.
void DisplayEventsInList(DiaryMainWindow& window, QTreeWidget* listView, const QDate& startDate,
                         std::int16_t numDays, const EventRecord& headings);

// The reminder of an event against the clock: 0 none (date or time reads as
// 0), 1 today at or after the current minute, 2 a later day, 3 passed.
std::int16_t GetReminderState(const EventRecord& record);
// The same against a given moment.
std::int16_t reminderStateAt(const EventRecord& record, const QDateTime& now);

}  // namespace daybrook
