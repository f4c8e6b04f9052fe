#include "platform/PointerMenu.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>

namespace daybrook {

namespace {

QPoint cornerFor(QMenu* menu, const QPoint& pointer)
{
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return pointer + QPoint(1, 1);
    return pointerMenuCorner(menu->sizeHint(), pointer, screen->availableGeometry());
}

}  // namespace

QPoint pointerMenuCorner(const QSize& menu, const QPoint& pointer, const QRect& screen)
{
    const int w = menu.width();
    const int h = menu.height();
    int y = pointer.y() + 1;
    if (y + h - 1 > screen.bottom()) y = pointer.y() - h;
    // Too tall for the room above and below: as far down as it fits, and to
    // the side of the pointer.
    const bool besidePointer = y < screen.top();
    if (besidePointer) y = std::max(screen.top(), screen.bottom() - h + 1);
    int x = pointer.x() + 1;
    if (x + w - 1 > screen.right()) x = besidePointer ? pointer.x() - w : screen.right() - w + 1;
    return {std::max(x, screen.left()), y};
}

void popUpAtPointer(QMenu* menu)
{
    popUpAtPointer(menu, QCursor::pos());
}

void popUpAtPointer(QMenu* menu, const QPoint& pointer)
{
    menu->popup(cornerFor(menu, pointer));
}

QAction* execAtPointer(QMenu* menu)
{
    return menu->exec(cornerFor(menu, QCursor::pos()));
}

}  // namespace daybrook
