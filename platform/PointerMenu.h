#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QAction;
class QMenu;

namespace daybrook {

// The menus that open where the pointer stands (a right click, a click on a
// picture) open through these, beside the pointer rather than under it.
//
// A window manager whose focus follows the pointer moves the input focus as
// the pointer comes to stand in another window; a menu that appears under
// the pointer while no button holds the pointer (a menu opened at a
// button's release, or at the press of a click that has already ended) is
// such a window, and the toolkit, seeing the program lose the focus to the
// window manager's move, closes the menu at once. Beside the pointer the
// menu takes the pointer and the keys as it opens, and the window manager
// sees nothing of the pointer until the menu is closed.

// Where a menu of that size opens for the pointer at that point of the
// screen (its available area): its corner one pixel right of and below the
// pointer; where the room below is too small, above the pointer, its lower
// edge one pixel above it; where the room to the right is too small, moved
// left as far as that needs, or, where the menu fits neither below nor
// above, to the left of the pointer. A pointer outside the available area
// (on a panel at any of its edges, as on a tray icon) has the menu start at
// the area's edge next to it. Always inside the area, and never on the
// pointer's pixel where the area leaves room beside it.
QPoint pointerMenuCorner(const QSize& menu, const QPoint& pointer, const QRect& screen);

// Opens the menu for the pointer where it stands now, or where an event saw
// it, and returns at once.
void popUpAtPointer(QMenu* menu);
void popUpAtPointer(QMenu* menu, const QPoint& pointer);
// Opens the menu for the pointer where it stands now and returns once the
// menu is closed, with the item chosen (none when closed without a choice).
QAction* execAtPointer(QMenu* menu);

}  // namespace daybrook
