#pragma once

#include <cstdint>

class QTableWidget;

namespace daybrook {

class MonthView;
class StatusPanelBar;

// The loaded event that the grid's current cell shows, as its index in
// glbDiaryEvents, or -1 for an empty cell or an event that cannot be found.
// Writes panel 1 of the status bar: the blank slot, the event that was
// current on entry (gintcur; the caller stores the result there afterwards),
// or, for a cell in the colours of several events, a pointer to the list view.
// The calendar gives the date of the one-day view.
std::int32_t GetEventFromGrid(QTableWidget* grid, MonthView* calendar, StatusPanelBar* status);

}  // namespace daybrook
