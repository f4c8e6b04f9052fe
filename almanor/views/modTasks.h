#pragma once

#include <cstdint>
#include <string>

#include "diary_store/modPIM_Interface.h"

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace daybrook {

class DiaryMainWindow;

// The user's tasks: the file glbTaskFile ("tasks.dat", one record line per
// task) and the task list of the main window, whose rows are the only copy of
// the tasks in memory. Each row carries its task's record line as its tag.
// Other programs add tasks to the file too: a save applies the list's own
// additions and deletions since the file was loaded to the file as it is.

// The task being added or edited, shared with frmEditTask.
extern EventRecord glbTaskRecord;

// The record line a task row carries, byte for byte.
std::string taskRowLine(const QTreeWidgetItem* row);
void setTaskRowLine(QTreeWidgetItem* row, const std::string& line);

// Rebuilds the rows from the task file and totals the tasks' minutes into
// gintTaskMinutes (left alone when there is no task file).
void LoadTasks(QTreeWidget* lstTasks, DiaryMainWindow& window);
// The total of the lengths of the tasks the rows carry, in minutes.
std::int64_t TaskListMinutes(const QTreeWidget* lstTasks);
// Writes the rows' changes to the task file, under its lock and with its
// change marker; the tasks another program added since the load stay. A
// file that cannot be written stays as it was and gets no marker; false then.
bool SaveTasks(QTreeWidget* lstTasks);
// The task dialog for a new task; unless cancelled the task is added, saved
// and the list reloaded.
void AddTask(QTreeWidget* lstTasks, DiaryMainWindow& window);
// The task dialog on the selected row; nothing without a selected row.
void EditSelectedTask(QTreeWidget* lstTasks, DiaryMainWindow& window);
// A row at the end of the list: the reminder column, then one sub-item per
// field whose heading is not "<hide>".
void AddTaskRow(QTreeWidget* lstTasks, const EventRecord& record, const EventRecord& headings);
// The list's columns from glbTaskHeadings; the window is laid out again.
void SetupTaskColumns(QTreeWidget* lstTasks, DiaryMainWindow& window);
// The current event becomes a task, unchanged: the task file is written and
// checked first, then the event leaves the diary. The period is redisplayed.
void MoveAppointmentToTasks(QTreeWidget* lstTasks, DiaryMainWindow& window);
// The selected task becomes an event on the day and slot of the grid's
// current cell, with a new identifier and its "Must be completed by" moved
// along (keepReminderLead): it is appended to its month file and
// checked there first, then the row leaves the task list. The caller saves
// the loaded month and redisplays. False when the task stayed a task.
bool MoveTaskToAppointment(QTreeWidget* lstTasks, QTableWidget* gridDays);

}  // namespace daybrook
