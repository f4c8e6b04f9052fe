#pragma once

#include "server_exchange/frmSearchResults.h"

namespace daybrook {

// Almanor's side of its results windows: the Shift state its main window
// keeps, its current event and event dialog, and its calendar and period.
ResultsDiary& almanorResultsDiary();

// A new results window of Almanor for the data type, loaded and shown, its
// columns built from glbListViewHeadings (the list left hidden for the
// caller to fill and show).
frmSearchResults* newDiaryResultsWindow(const std::string& dataType);
// The window newDiaryResultsWindow made last, while it is open.
frmSearchResults* lastDiaryResultsWindow();

}  // namespace daybrook
