#pragma once

#include <QDate>
#include <cstdint>
#include <string>

class QListWidget;
class QTableWidget;

namespace daybrook {

struct EventRecord;
struct TimeSlotTable;

// Fills the timed grid, as SetupGrid laid it out (SlotCount + 1 rows, numDays
// + 2 columns), with the loaded events of numDays days from firstDate: each
// event in the slot row of its start time in its day column, several events
// of one slot gathered in one cell, long events shaded over the rows they
// cover, private events greyed, rows grown to fit their texts. File events go
// into the PC-usage list unless fileAccessInGrid puts them into the grid too.
// Sets and counts the four period counters.
//
// What it leaves: a cell's text is the first event's trimmed details, each
// further event appended as " (" + TimeEvent + ")" + details. A row's data is
// set by each event placed in it, day columns from left to right: GetKeyFromID
// of an event that is the first in its cell, 0 for one that joins a cell
// already holding an event; the last event placed in the row decides.
void DisplayScheduleInGrid(const TimeSlotTable& slotTable, QTableWidget* grid,
                           const QDate& firstDate, std::int16_t numDays, bool fileAccessInGrid,
                           QListWidget* usageList);

// The text of a grid cell as the bytes it was filled with: event cells keep
// the bytes of the details they show, so that the event can be found again
// by them; other cells give their shown text.
std::string gridCellText(const QTableWidget* grid, int row, int column);

}  // namespace daybrook
