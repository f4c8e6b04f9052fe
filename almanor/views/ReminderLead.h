#pragma once

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// Whether a record carries a reminder: its reminder date names a year (an
// empty date and one of "0000" name none). The event dialog ticks "Remind
// Me on" by it, and a move keeps a reminder only where there was one.
bool eventHasReminder(const EventRecord& record);

// The reminder of an event that has moved to another day or time: before is
// the event as it stood, moved the same event with its new DateEvent and
// TimeEvent. The reminder keeps its lead: it moves by the same span of date
// and time as the event, so that crossing midnight or a month end keeps it
// as far ahead as the user put it. Reminders are looked for only in the
// month file of their event, so one that would leave the event's month lies
// on the event's own day instead, at its own time where that is not later
// than the event's, else at the event's time.
//
// A record without a reminder keeps its fields as they are. Where a time is
// missing or not "hhmm" (a task without a time, a reminder of a date only)
// the move counts in whole days and the reminder keeps its time text. A
// reminder date that is not a "yyyymmdd" date is left as it was; each such
// case is logged.
void keepReminderLead(const EventRecord& before, EventRecord& moved);

}  // namespace daybrook
