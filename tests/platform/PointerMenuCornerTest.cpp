// Where a menu opened at the pointer stands: beside the pointer, never on
// its pixel, wherever on the screen the pointer is and however the menu has
// to give way to the screen's edges.
#include <gtest/gtest.h>

#include <QRect>
#include <algorithm>

#include "platform/PointerMenu.h"

namespace daybrook::test {
namespace {

TEST(PointerMenuCornerTest, TheMenuStandsBesideThePointerAndOnTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    // Below a panel 30 pixels high and too low for the tall menu above or
    // below the pointer.
    const QRect low(0, 30, 1280, 470);
    const QSize menu(200, 300);
    const QSize tall(200, 424);
    const struct {
        const char* where;
        QRect screen;
        QSize menu;
        QPoint pointer;
        QPoint corner;
    } cases[] = {
        {"room right and below", screen, menu, {500, 400}, {501, 401}},
        {"at the top left corner", screen, menu, {0, 0}, {1, 1}},
        {"near the bottom: above", screen, menu, {500, 900}, {501, 600}},
        {"near the right: moved left", screen, menu, {1200, 400}, {1080, 401}},
        {"at the bottom right corner", screen, menu, {1279, 1023}, {1080, 723}},
        {"too tall: to the right", low, tall, {500, 250}, {501, 76}},
        {"too tall near the right: to the left", low, tall, {1200, 250}, {1000, 76}},
        // On a panel, outside the available area: next to it, inside the area.
        {"on a top panel", {0, 30, 1280, 994}, menu, {100, 10}, {101, 30}},
        {"on a top panel at the right", {0, 30, 1280, 994}, menu, {1275, 5}, {1080, 30}},
        {"on a bottom panel", {0, 0, 1280, 994}, menu, {100, 1010}, {101, 694}},
        {"on a bottom panel at the right", {0, 0, 1280, 994}, menu, {1270, 1020}, {1080, 694}},
        {"on a left panel", {40, 0, 1240, 1024}, menu, {10, 400}, {40, 401}},
        {"on a left panel near the bottom", {40, 0, 1240, 1024}, menu, {10, 900}, {40, 600}},
        {"on a right panel", {0, 0, 1240, 1024}, menu, {1270, 400}, {1040, 401}},
        // A second screen right of the first.
        {"second screen", {1280, 0, 1920, 1080}, menu, {1290, 500}, {1291, 501}},
        {"second screen near its right", {1280, 0, 1920, 1080}, menu, {3190, 500}, {3000, 501}},
        {"second screen's top panel", {1280, 30, 1920, 1050}, menu, {1500, 10}, {1501, 30}},
        {"second screen's bottom panel", {1280, 0, 1920, 1050}, menu, {2000, 1070}, {2001, 750}},
    };
    // How far a point lies from a rectangle, along the farther axis.
    const auto distance = [](const QRect& r, const QPoint& p) {
        const int dx = std::max({r.left() - p.x(), p.x() - r.right(), 0});
        const int dy = std::max({r.top() - p.y(), p.y() - r.bottom(), 0});
        return std::max(dx, dy);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const QPoint corner = pointerMenuCorner(c.menu, c.pointer, c.screen);
        EXPECT_EQ(corner, c.corner);
        const QRect shown(corner, c.menu);
        EXPECT_TRUE(c.screen.contains(shown));
        EXPECT_FALSE(shown.contains(c.pointer));
        // Next to the pointer: no farther than the area's edge is, and a pixel.
        EXPECT_LE(distance(shown, c.pointer), distance(c.screen, c.pointer) + 1);
    }
}

}  // namespace
}  // namespace daybrook::test
