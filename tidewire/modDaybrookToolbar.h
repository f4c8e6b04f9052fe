#pragma once

#include <QDate>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cMessageLog.h"
#include "platform/ForegroundWindow.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"
#include "tidewire/cLauncher.h"

class QAction;

namespace daybrook {

class frmNetToolbarMain;

// ---- Tidewire's settings, read by LoadToolbarSettings ------------------------
// Minutes between the minute checks; 0 (or less) turns a check off.
extern std::int32_t gLngFileCheckInterval;  // the raw-log processor
extern std::int32_t gLngReminderInterval;   // reminders
extern std::int32_t gLngDiskSpaceInterval;  // disk space
extern std::string glbTimeFormat;           // the toolbar clock's pattern
// Seconds a scrolling message stays before it stops by itself.
extern std::int16_t gintScrollMessageSeconds;
// The toolbar clock's pattern when none is set.
inline const std::string DefaultTimeFormat = "DDD d-MMM h:mm:ss ampm";

// ---- The toolbar window's state ----------------------------------------------
// What the tray icon is given: its number, what it carries (a callback, an
// icon and a tip), the message its mouse events arrive as, and its tip.
struct TrayIconData {
    std::uint32_t id = 1;
    std::uint32_t flags = 7;
    std::uint32_t callbackMessage = 512;
    std::string tip = "Daybrook Tidewire";
};
extern TrayIconData glbTrayIconData;
extern bool gBoolTrayIconShown;  // the tray icon is present
extern bool gBoolLoggingOn;      // usage logging on; off during a coffee break
extern cMessageLog glbMessageLog;
// The message line: a message scrolls, or the clock leaves it alone.
extern bool gBoolScrolling;
extern bool gBoolClockPaused;
// The time of day, to the second, of the last tick of the poll that did its
// work.
extern std::string glbLastTickTime;
// Whole poll seconds the running message has been shown; 0 while none runs.
// Wider than the setting, so that even its largest value ends a message.
extern std::int32_t gintScrollSeconds;
// Milliseconds between steps of a scrolling message; 0 until one ran.
extern std::int16_t gintScrollInterval;

// The program's start: one copy per program folder, the settings file, the
// toolbar window. False when the program was ended instead (a second copy,
// no settings file); the caller then returns without an event loop.
bool StartToolbar();
// Reads Tidewire's settings from glbIniFile into the state above, and the
// local diary folder. Calling it again replaces every value.
void LoadToolbarSettings();

// The tray icon of the toolbar window. Without a system tray the flag and
// the menu ticks follow all the same and the window stays on the task bar.
// A single click on the icon waits out the double-click time before it
// counts as one, so that a double click is not taken by the menu.
void AddTrayIcon(frmNetToolbarMain* form);
void RemoveTrayIcon(frmNetToolbarMain* form);
// Whether the desktop has a system tray to hide the window in. A headless
// test may say that it has one (true) or none (false); nothing asks the
// desktop again.
bool systemTrayAvailable();
void setSystemTrayAvailable(std::optional<bool> available);

// ---- Usage logging --------------------------------------------------------
// The title of the window the user works in, at most 127 characters, into
// title; that window, 0 when there is none.
WindowHandle GetForegroundWindowText(std::string& title);
// One line in the raw usage log (glbRawLogFile) naming the window the user
// works in, or the coffee break while logging is paused.
void LogForegroundWindow();
// Starts Rawmill on the raw usage log and does not wait for it.
void RunRawLogProcessor(frmNetToolbarMain* form);

// ---- The minute checks of the poll ------------------------------------------
// Shows the free space of the drives set in [general] (NumberOfDisks,
// Disk_<n>, LowSpaceWarningInMb_<n>) in the window's bottom row and, in
// the message line, the megabytes of each; a drive below its level turns
// red and, while the line shows the clock, changes the menu picture to its
// warning twin and beeps.
void CheckDiskSpace(frmNetToolbarMain* form);
// Puts the drive labels a check has filled in the window's bottom row,
// the list ending above them, where that row lies below the boxes; where it
// does not (the toolbar view) they stay hidden, so that they never cover a
// picture or box. The layout calls it on every resize.
void placeDiskLabels(frmNetToolbarMain* form);

// The one toolbar window, once StartToolbar has loaded it.
frmNetToolbarMain* toolbarWindow();

// ---- Changes to the diary for the toolbar and the server ---------------------
// Adds a note to the month of the date (no second copy of a note already
// there) and hands that month to the server; a month that cannot go now is
// left marked for the once-a-second send. isPrivate 1 makes it private.
// True when the month holds the note, added now or before; a note the month
// did not take is shown in a box ("Problem saving the event") and nothing is
// sent.
[[nodiscard]] bool AddQuickNote(const QDate& date, const std::string& details, bool remind,
                                const std::string& time, const std::string& reference,
                                const std::string& location, std::int16_t isPrivate);
// Removes every meeting line of the record's date, time and details from
// its month, under the month's lock, keeping the month as it was in
// "<month>.BAK" and the new one in "<month>._TEMP"; each removed line goes
// to "deleted_events.txt". With resend the month is handed to the server,
// waiting for its receipt. False, with the month untouched and nothing
// sent, when the month could not be read or written.
bool DeleteEventFromDiary(const EventRecord& record, bool resend);
// Adds another user's booking (one record line) to its month under a fresh
// identifier, tells the organiser and hands the month to the server. True
// when the month holds the event, added now or before.
bool AddReceivedEvent(const std::string& line);
// Appends text to the end of the chat window's conversation.
void AppendChatText(const std::string& text, std::uint32_t colour, std::int16_t fontSize);

// ---- Reminders ----------------------------------------------------------------
// Shows today's reminders of the current month whose time has come since the
// last check, each once, on the toolbar window form (may be null).
void CheckReminders(frmNetToolbarMain* form);
// The lines of today's month file that hold find (upper case), file-usage
// records left out, from lines[1] on; their count.
std::int16_t grepReminders(const std::string& find, std::vector<std::string>& lines);
// Scrolls, beeps and opens a sticky note as [reminders] says, and records the
// event in reminded.log; nothing when it is recorded there already.
void ShowReminder(const EventRecord& record, frmNetToolbarMain* form);
// True when the file has a line exactly equal to key.
bool IsAlreadyReminded(const std::string& path, const std::string& key);
// Where the check's trace line goes while debug mode is on; the program log
// when no one listens.
void setReminderTraceSink(std::function<void(const std::string&)> sink);

// ---- The program list, programs from the settings, screen savers --------------
// The toolbar's program list; the window's load gives it its list file.
extern cLauncher glbLauncher;
// Starts the command line stored under [section] key of glbIniFile, a
// program with its arguments, never through a shell; the stored text editor
// "notepad.exe" is the desktop's plain-text editor. An empty entry is told
// to the user; a start that fails is logged.
void LaunchIniProgram(const std::string& section, const std::string& key);
// One menu item after item 0 for each name of names[1] to names[count] that
// is not empty, captioned with the name; item 0 is hidden.
void FillScreenSaverMenu(std::vector<QAction*>& menuArray, const std::vector<std::string>& names,
                         std::int16_t count);
// Starts the screen saver of that name from the screen savers' folder so
// that it shows at once; a failure is logged.
void RunScreenSaver(const std::string& name);

// ---- The local search --------------------------------------------------------
// The record lines of the local month files (every D*.dat of the data folder
// but the memory dump and the _NET copies) whose upper case holds text,
// file-usage records left out, whose DateEvent lies from dateFrom to dateTo
// ("yyyymmdd", both included; an empty bound leaves that side open); text
// comes back upper-cased. The lines stand from lines[1] on; returns their
// count. A month that cannot be read is logged and skipped.
std::int64_t grepDiaryFilesForString(std::string& text, std::vector<std::string>& lines,
                                     const std::string& dateFrom, const std::string& dateTo);
// Lists what grepDiaryFilesForString finds in a new search results window;
// text comes back upper-cased.
void SearchLocalEvents(std::string& text, const std::string& dateFrom, const std::string& dateTo);
// A record line that logs the use of a file on the computer: the unit
// separator, "PCFile" and another unit separator from its tenth character on.
bool isFileUsageRecord(std::string_view line);

// Start-up state kept for the program's life (the one-copy lock, the window);
// tests reset it between cases.
void resetToolbarProgram();

}  // namespace daybrook
