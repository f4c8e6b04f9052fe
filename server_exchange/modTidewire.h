#pragma once

#include <QDate>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace daybrook {

// What the toolbar's small list shows: the display type in cmbType, its
// category in cmbCat, the date picker dtDate and the report list lstDisplay.
// The procedures work on the controls they are given; what else they need of
// the toolbar window they reach through the toolbar's services.
//
// "Choosing" an entry of cmbType or cmbCat sets its current index, which
// emits currentIndexChanged: the toolbar connects that signal to its Click
// handlers, which fill the list. Filling a combo box emits nothing.

// The display types in the order of cmbType.
enum DisplayType : std::int16_t {
    DisplayUsers = 0,
    DisplayEvents = 1,
    DisplayPrograms = 2,
    DisplayMessages = 3,
};

// The categories of the Programs display: the program list's file types,
// in the order of their numbers (0 all files, 1 folders, 2 applications...).
inline constexpr std::array<const char*, 9> FileTypeNames = {
    "All Files", "Folders", "Applications", "Documents",           "Graphics",
    "Audio",     "Website", "Source Code",  "Logs / System Files",
};

// "Users", "Events", "Programs", "Messages", then chooses "Events".
void FillDisplayTypes(QComboBox* typeList);
// Columns, colours, categories and date picker of one type (its name is
// compared trimmed and in upper case), then chooses the type's first
// category: "Day" for Events, "Messages - Today only" for Messages.
void SetupListForType(const std::string& typeName, QComboBox* categoryList, QTreeWidget* list);
// The events of the month file of the date that fall in the chosen period:
// category 0 the day, 1 the week around it (7 days each side, inside the one
// month file), any other the whole month.
void ShowEventsForDate(QTreeWidget* list, QComboBox* categoryList, const QDate& date);
// The lines of the month file of the date (created when missing), usage
// records of files left out, empty lines kept: lines[1] to lines[count];
// lines[0] is not used. Returns the count.
std::int32_t LoadMonthEventLines(const QDate& date, std::vector<std::string>& lines);
// The message log of the local diary folder, for the period of the chosen
// category (0 all, 1 today, 2 this month, 3 this year).
void ShowMessages(QTreeWidget* list, QComboBox* categoryList);
// The detail box of one row of the Messages display; a received message
// offers a reply, which opens the chat window to its sender.
void ShowMessageDetails(QTreeWidgetItem* row);

// Opens the one chat window for the recipients (each followed by ", ") and
// turns chat mode on. With no recipients given, the rows selected in the
// toolbar's lstDisplay are taken, the user's own row left out.
void StartChat(const std::string& users);

}  // namespace daybrook
