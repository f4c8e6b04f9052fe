// Where a menu opened at the pointer stands: beside the pointer, never on
// its pixel, wherever on the screen the pointer is and however the menu has
// to give way to the screen's edges.
#include <gtest/gtest.h>

#include <QRect>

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const QPoint corner = pointerMenuCorner(c.menu, c.pointer, c.screen);
        EXPECT_EQ(corner, c.corner);
        const QRect shown(corner, c.menu);
        EXPECT_TRUE(c.screen.contains(shown));
        EXPECT_FALSE(shown.contains(c.pointer));
    }
}

}  // namespace
}  // namespace daybrook::test
