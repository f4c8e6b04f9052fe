#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <vector>

class QListWidget;

namespace daybrook {

class DiaryMainWindow;
class MonthView;
class StatusPanelBar;
struct EventRecord;

// Counters of the period on display, zeroed before every redisplay and filled
// by the grid and list displays.
extern std::int64_t glbShownEventCount;
extern std::int64_t glbTotalEventMinutes;
extern std::int64_t glbShownUsageCount;
extern std::int64_t glbTotalUsageMinutes;
// Total length of the tasks in the task list, kept by the task list loader.
extern std::int64_t gintTaskMinutes;

// The minutes of an event's length text: its leading number, rounded with
// halves to even (0 when there is none).
std::int64_t lengthMinutes(const std::string& length);
// Adds to a counter or total; an addition that would leave the 64-bit range
// fails and leaves it as it was.
void addToTotal(std::int64_t& total, std::int64_t amount);

// An event that records file access or PC usage.
bool isFileEvent(const EventRecord& record);

// The PC-usage list's share of a view's fill, the same for the timed grid and
// the event list, so that switching views never changes what the list holds
// or counts. With file events shown among the appointments, every record is
// an appointment. Otherwise a file event goes to the list, unless the mode of
// glbDisplayFileEvents leaves it out: a "Usage" record in the list of files
// used, a "PCFile" one in the summary. A record the list takes is counted
// into glbShownUsageCount and glbTotalUsageMinutes and its line, in the
// layout for glbNumDaysToDisplay, goes to lines (when given); in the list of
// files used a file's line names its url when it has one.
// False for an appointment, which the view shows itself.
bool takeForUsageList(const EventRecord& record, bool fileAccessAmongAppointments,
                      std::vector<std::string>* lines);

// The PC-usage list's Tag names the layout of all its lines:
// "TimeDetails"     "hhmm text"           (one day shown)
// "DateTimeDetails" "yyyymmdd hhmm text"  (a week or a month)
std::string listTag(const QListWidget* list);
void setListTag(QListWidget* list, const std::string& tag);
// Lines keep their bytes: what a line says is read back exactly as written.
void addFileListLine(QListWidget* list, const std::string& line);
// Many lines at once, at the end of the list. A list that keeps its lines
// sorted (in ascending order, as the views set it) gets them sorted once,
// instead of each line finding its place as it comes.
void addFileListLines(QListWidget* list, const std::vector<std::string>& lines);
std::string fileListLine(const QListWidget* list, int index);

// The index in glbDiaryEvents of the event a line of the list stands for
// (a one-day line takes the calendar's date), or -1.
std::int32_t DecodeFileListLine(MonthView* calendar, QListWidget* list, int index);

// Replaces the lines by one per distinct text with its total minutes and
// sets the caption of the window's Label1.
void SummarisePCUsage(QListWidget* list, DiaryMainWindow& window);

// The status bar's period texts from the counters, and the captions of the
// PC-usage and task labels.
void ShowPeriodStatus(DiaryMainWindow& window, StatusPanelBar* status, const QDate& date);

}  // namespace daybrook
