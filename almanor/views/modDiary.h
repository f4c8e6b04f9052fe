#pragma once

#include <QDate>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "almanor/views/EventDialogs.h"
#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// The [colour] section of the settings file: for each kind a "<kind>_ForeColor"
// and a "<kind>_BackColor" key. A colour is 0x00BBGGRR (red in the lowest
// byte), stored as decimal ("15791348") or as hexadecimal after "&H"
// ("&HF0F4F4").

struct FactoryColour {
    const char* key;
    const char* text;
};
// The fourteen factory keys in the order they are written.
extern const FactoryColour FactoryColours[14];
// The factory value of a key of the table; nothing for any other key.
std::optional<std::int32_t> factoryColour(const std::string& key);

// A colour text as a 32-bit signed value: decimal (rounded, halves to even) or
// "&H" and up to eight hexadecimal digits (so "&HFFFFFFFF" is -1). Nothing for
// an empty or non-numeric text or one outside the 32-bit range.
std::optional<std::int32_t> colourFromText(const std::string& text);

// Writes the fourteen factory keys into [colour] of glbIniFile, over whatever
// stands there; the keyword keys are left alone. A failed write is not
// reported.
void WriteDefaultColours();

// ---- Event operations --------------------------------------------------------
// They change one event of the loaded month (glbDiaryEvents) through the
// modal dialogs of EventDialogs.h and write the outcome to the month files at
// once. None of them redisplays anything: the main window does afterwards.
//
// An event always lands in the month file of its own date: one whose month
// is not loaded is appended to its file instead of being saved with the
// loaded month. A move writes its destination first, checks that the event
// stands there under its new identifier, and only then deletes the source;
// when the destination fails the source is left as it was.

// A new event on the date at the slot's time ("hhmm"). With a preset text it
// is saved at once as the event's details; otherwise the event dialog opens.
void AddEvent(const QDate& date, const std::string& slotKey, const std::string& presetText);
// Opens the event dialog on the current event and saves what it changed.
void EditEvent();
// Opens the reschedule dialog on the current event and saves the new date,
// time and text; a reminder keeps its lead on the event (keepReminderLead).
// Both dialogs read the month again first when its file changed, and find
// the event again in its file at OK: one that another program changed,
// moved or deleted meanwhile is told in a box, and nothing is changed or
// sent to the other users. The reschedule dialog opens only on the event
// as the window showed it (currentEventAsFiled).
void RescheduleEvent();
// Takes the event as the old record shows it out of its month and files the
// new record in the month of its date, which is then the loaded month; the
// new record receives its new identifier. False when nothing was moved (the
// source then stands as it was); an event its file no longer holds as the
// old record shows it is told in a box.
[[nodiscard]] bool MoveEventToMonth(const EventRecord& oldRecord, EventRecord& newRecord);
// Deletes the current event, after asking unless quiet. True when the
// loaded month was saved without it. A quiet delete that did not stand asks
// nothing about a meeting: the other users hear of no cancellation then.
// The event is found again in its file before the question and again at
// its Yes (currentEventAsFiled), the month read again where its file
// changed: an event another program has changed, moved or deleted
// meanwhile, or whose identifier now names another event, is told in a
// box, and nothing is deleted or cancelled.
[[nodiscard]] bool DeleteEvent(bool quiet);
// Before a change the user made to the current event as the window shows
// it (a drag, a drop, a reschedule, a delete): reads the loaded months again
// when their files changed and finds the event there exactly as shown.
// False when there is none, or, told in the "Diary file changed" box, when
// its file no longer holds it so: another program changed, moved or deleted
// it, or its identifier now names another event. gintcur is then -1, and
// the caller draws the grid again from the months as read.
[[nodiscard]] bool currentEventAsFiled();
// Reloads the month of the current event when the file of a loaded month
// changed on disk, and finds the current event again by its identifier;
// gintcur is -1 when it has gone.
void ReloadIfFileChanged();

// A new slot at the end of the loaded records, made the current event:
// glbDiaryEventCount goes up by one and gintcur becomes it. dropEventSlot
// takes it off again and leaves gintcur at the restored count.
void addEventSlot();
void dropEventSlot();

// The box of an event that its month file did not take ("Problem saving the
// event"), for every program that adds to the diary in the user's sight.
void reportNotFiled(const EventRecord& record);

// Whether the loaded records hold the month of a "yyyymmdd" date, so that a
// save of the loaded month writes an event of that date to its own file.
bool loadedMonthHolds(const std::string& dateText);
// Moves an event into the month file of the record's date (moveEvent of the
// diary store): the record is filed there under a new identifier, which it
// then carries, and deleteSource lets the source go of it; the copy is
// taken back when it does not. False when nothing moved; an event its month
// did not take is shown in a box, a source that kept it has said why.
[[nodiscard]] bool moveToItsMonth(EventRecord& record, const std::function<bool()>& deleteSource);
// The same for the event at the index of the loaded month, which leaves the
// loaded records and their file (deleteLoadedEvent).
[[nodiscard]] bool moveLoadedEvent(std::int32_t index, EventRecord& record);
// The one way to change the event at the index of the loaded month into the
// record. A date of a loaded month: the record takes the index and the
// loaded month is saved; when the save fails the old record is put back, so
// that memory and file agree. One that goes into the other loaded month (a
// week across a month's end) takes a new identifier from that month's file
// for its new date, which the record then carries, as a move does; within
// its month it keeps its own. A date of another month: the event moves
// there (moveLoadedEvent) and the record carries its new identifier. False
// when nothing changed; the failure has been shown.
[[nodiscard]] bool changeLoadedEvent(std::int32_t index, EventRecord& record);

}  // namespace daybrook
