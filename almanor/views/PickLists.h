#pragma once

class QWidget;

namespace daybrook {

// The pick lists of the event windows, from the diary's data folder: fill a
// list or combo box with the shared pick list, then replace it with the
// user's own list when that exists.
void LoadLocationLists(QWidget* control);
void LoadReferenceLists(QWidget* control);

}  // namespace daybrook
