#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <variant>

class QTableWidget;

namespace daybrook {

class DiaryMainWindow;
struct TimeSlotTable;

// Lays the timed grid out for numDays day columns from firstDate: the hour
// column, the minutes column, one column per day with its date as column
// data, the headings, the weekend and today colours and one row per slot.
void SetupGrid(const TimeSlotTable& slotTable, QTableWidget* grid, const QDate& firstDate,
               std::int16_t numDays, DiaryMainWindow& window);

// The day column SetupGrid laid out for the date, -1 when the grid shows no
// such day.
int GridColumnOfDate(const QTableWidget* grid, const QDate& date);

// A displayed time back as a 24-hour "hhmm": "9:30", "1:15 PM", "930",
// "0930", the slot label "9 am"; 12 AM is the first hour of the day and
// 12 PM noon. Any other text is shown as not understood and gives "0000".
std::string ParseTimeText(const std::string& text);

// A "yyyymmdd" text as a caption (codes 0 to 7), as a date (code 9) or as
// nothing (any other code).
using ViewDate = std::variant<std::monostate, std::string, QDate>;
ViewDate FormatViewDate(const std::string& dateText, std::int16_t code);

}  // namespace daybrook
