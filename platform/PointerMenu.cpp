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
    // The pointer may stand outside the available area, on a panel at any
    // edge: the menu then starts at the area's edge nearest to it rather
    // than past it.
    const int below = std::max(pointer.y() + 1, screen.top());
    const int above = std::min(pointer.y(), screen.bottom() + 1) - h;
    const int right = std::max(pointer.x() + 1, screen.left());
    const int left = std::min(pointer.x(), screen.right() + 1) - w;
    const bool fitsBelow = below + h - 1 <= screen.bottom();
    const bool fitsAbove = above >= screen.top();
    const bool fitsRight = right + w - 1 <= screen.right();
    if (fitsBelow || fitsAbove) {
        const int y = fitsBelow ? below : above;
        const int x = fitsRight ? right : std::max(screen.left(), screen.right() - w + 1);
        return {x, y};
    }
    // Too tall for the room above and below: as near the pointer's height
    // as it fits, and to the side of the pointer.
    const int y =
        std::clamp(pointer.y() + 1, screen.top(), std::max(screen.top(), screen.bottom() - h + 1));
    const int x = fitsRight ? right : std::max(screen.left(), left);
    return {x, y};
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
