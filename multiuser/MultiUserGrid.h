#pragma once

#include <QDate>
#include <cstdint>
#include <string>

#include "almanor/views/TimeSlotTable.h"

class QTableWidget;
class QTreeWidget;

namespace daybrook {

struct EventRecord;

// The side-by-side grid of Gatherly's browse window and Glimra's main window:
// one column per ticked user, one row per time slot, for one day or a run of
// days, filled from the local copy of the server's search results.
//
// Layout of D days of S slots: row 0 the headings; day d's time rows from
// (d - 1) x (S + 1) + 1, each carrying its slot key (930 for "0930") as row
// data, then the day's own row (weekday, "MMM-d"); the last row the totals.
// Columns: 0 the hour (merged over its slots), 1 "am"/"pm" or the minutes,
// 2 "TOTAL", then the ticked users in list order. The user list is a list
// view with check boxes whose items carry the user's name as text and tag.
//
// A display update: SetupGridOneDay or SetupGridSeveralDays, the matching
// fill, the caller's column widths, ShadeTotalColumn when asked, and then the
// caller shows the grid, which the setup and the fill leave hidden.

// The local results file the fill reads: RESULTS.TXT in the program folder,
// or RESULTS_OLD.TXT there when a window opens and the former is missing.
extern std::string glbResultsFile;

// The slot table and the row-height minimum (twips) of the last layout; the
// fill reads both. Within this grid the minimum is 300, or 400 with one slot
// an hour: the settings' RowHeightMin never applies here.
struct MultiUserGridState {
    TimeSlotTable slotTable;
    std::int16_t rowHeightMin = 300;

    void reset() { *this = MultiUserGridState{}; }
};
MultiUserGridState& multiUserGridState();

// ---- Layout ------------------------------------------------------------------

// The whole layout: intervalIndex 0 to 5 chooses 60, 30, 20, 15, 12 or 10
// minutes a slot, fromHour and toHour (0-23) the first and last hour shown.
// The caller uses the first for a range of one day, the second otherwise;
// they take the same steps.
void SetupGridOneDay(QTableWidget* grid, const QDate& firstDate, std::int16_t dayCount,
                     QTreeWidget* userList, std::int16_t intervalIndex, std::int16_t fromHour,
                     std::int16_t toHour);
void SetupGridSeveralDays(QTableWidget* grid, const QDate& firstDate, std::int16_t dayCount,
                          QTreeWidget* userList, std::int16_t intervalIndex, std::int16_t fromHour,
                          std::int16_t toHour);
// Rows, time labels, fonts, heights and row data of dayCount days from
// firstDate; the grid is cleared and hidden first.
void BuildTimeRows(const TimeSlotTable& slotTable, QTableWidget* grid, const QDate& firstDate,
                   std::int16_t dayCount);
// One column per ticked user and the headings, "TOTAL" in column 2.
void SetUserColumns(QTableWidget* grid, QTreeWidget* userList);
// A cell outside the grid is left alone.
void SetGridHeaderCell(QTableWidget* grid, const std::string& text, int row, int column);
// The row of a time within the first day's block. An hour before the start
// hour is raised to it (the caller's variable too); a later hour than the
// stop hour is not held back, so its row lies below the day's time rows.
std::int16_t TimeToGridRow(const TimeSlotTable& slotTable, std::int16_t& hour, std::int16_t minute);
// The spanning background for every non-blank cell of the column from
// firstRow down to the row above the totals.
void ShadeTotalColumn(QTableWidget* grid, int firstRow, int column);

// ---- Fill --------------------------------------------------------------------

// Writes the events of the ticked users for the date (the first date and
// dayCount days) from glbResultsFile into the grid as the matching setup
// laid it out: each in its user's column at the row of its start time, with
// the row totals in "TOTAL" and the column totals in the last row. The
// switches are the window's "Show Event Location", "Show Events Details" and
// "Show PC Usage Events". An event that runs into further slot rows shades
// every row its time overlaps ("." in its empty cells, ". " in TOTAL), also
// when it joins a cell that holds an event already. The one-day fill logs
// each record of the date whose user is not ticked; the several-day fill
// skips those silently, and puts each day's records into that day's rows (a
// time past the day's last slot is not shown, and shading stops at the
// day's own row).
void FillGridOneDay(QTreeWidget* userList, QTableWidget* grid, const QDate& date, bool showLocation,
                    bool showDetails, bool showUsage);
void FillGridSeveralDays(QTreeWidget* userList, QTableWidget* grid, const QDate& firstDate,
                         std::int16_t dayCount, bool showLocation, bool showDetails,
                         bool showUsage);
// Places one event of the first day in the column and returns the row
// TimeToGridRow gave, whether or not it was placed: nothing is placed on or
// below the totals row. With show location, an empty url becomes "At Desk"
// (usage) or the meeting location, in the record only.
std::int16_t PlaceEventInGrid(EventRecord& record, QTableWidget* grid, int column,
                              bool showLocation, bool showDetails);

}  // namespace daybrook
