/*
 * Checks window placement in twips. The numbers below show 15 twips to a pixel. placeFromSettings
 * is a pure function, from the stored place, the designed size, the screen size and a "big" flag
 * to the place to use. LoadFormPosition and SaveFormPosition read and write Left, Top, Width,
 * Height and WindowState in the INI section named by the window's objectName. SetAlwaysOnTop must
 * keep a window shown and in place. centreOnScreen and whenFrameKnown place a window by its frame
 * once the frame is known.
 */
#include <QCoreApplication>
#include <QWidget>

#include "common/TestEnv.h"
#include "foundation/modConfig.h"

using namespace daybrook;
using namespace daybrook::test;

namespace {

using PlacementTest = TestEnv;

// 3/4 of the screen is 11520 by 8640; a quarter is 3840 by 2880. A width or height under 100, or
// past the screen, gives the 3/4 size even without "big". An edge past the screen moves to the
// quarter point, while an edge exactly on the far side stays. Negative edges become 0.
TEST(PlacementGeometry, ClampsToTheScreen)
{
    // A screen of 15360 by 11520 twips; the window as designed is 4800 by 3600.
    const struct {
        const char* what;
        WindowPlace stored;
        bool big;
        WindowPlace expected;
    } cases[] = {
        {"no section, big", {0, 0, 0, 0}, true, {0, 0, 11520, 8640}},
        {"no section, designed size", {0, 0, 0, 0}, false, {0, 0, 4800, 3600}},
        {"as saved", {300, 450, 6000, 4500}, false, {300, 450, 6000, 4500}},
        {"negative edges", {-300, -1, 6000, 4500}, false, {0, 0, 6000, 4500}},
        {"edges off the screen", {20000, 11521, 6000, 4500}, false, {3840, 2880, 6000, 4500}},
        {"edges on the screen's far side stay",
         {15360, 11520, 6000, 4500},
         false,
         {15360, 11520, 6000, 4500}},
        {"tiny sizes", {0, 0, 99, 50}, false, {0, 0, 11520, 8640}},
        {"size 100 stays", {0, 0, 100, 100}, false, {0, 0, 100, 100}},
        {"negative size", {0, 0, -5, -5}, true, {0, 0, 11520, 8640}},
        {"sizes past the screen", {0, 0, 15361, 11521}, false, {0, 0, 11520, 8640}},
        {"past the right edge is allowed",
         {15000, 0, 15360, 11520},
         false,
         {15000, 0, 15360, 11520}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeFromSettings(c.stored, 4800, 3600, 15360, 11520, c.big), c.expected)
            << c.what;

    // Quarters and three quarters round to a whole twip, halves to even.
    EXPECT_EQ(placeFromSettings({40000, 40000, 0, 0}, 0, 0, 15362, 15366, true),
              (WindowPlace{3840, 3842, 11522, 11524}));
}

TEST_F(PlacementTest, LoadsAndSavesTheWindowsSection)
{
    EXPECT_TRUE(WriteINI("frmClipboard", "Left", "300", glbIniFile));
    // Blanks and a fraction are accepted: 450.4 / 15 = 30.03 comes to 30 pixels.
    EXPECT_TRUE(WriteINI("frmClipboard", "Top", " 450.4 ", glbIniFile));
    EXPECT_TRUE(WriteINI("frmClipboard", "Width", "6000", glbIniFile));
    EXPECT_TRUE(WriteINI("frmClipboard", "Height", "4500", glbIniFile));

    QWidget window;
    window.setObjectName("frmClipboard");
    window.resize(100, 100);
    LoadFormPosition(&window, glbIniFile, false);
    // 300, 450, 6000 and 4500 twips divided by 15 give 20, 30, 400 and 300 pixels, applied to the
    // frame.
    EXPECT_EQ(window.frameGeometry(), QRect(20, 30, 400, 300));

    window.move(40, 60);
    window.resize(500, 200);
    SaveFormPosition(&window, glbIniFile);
    // 40, 60, 500 and 200 pixels times 15 give 600, 900, 7500 and 3000 twips. WindowState 0 is a
    // normal window.
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "Left"), "600");
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "Top"), "900");
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "Width"), "7500");
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "Height"), "3000");
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "WindowState"), "0");

    // A maximized window records its state and keeps the last normal place.
    window.setWindowState(Qt::WindowMaximized);
    SaveFormPosition(&window, glbIniFile);
    // State 2 marks a maximized window. Left and Width still hold the place from before
    // maximizing.
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "WindowState"), "2");
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "Left"), "600");
    EXPECT_EQ(ReadINI(glbIniFile, "frmClipboard", "Width"), "7500");
}

TEST_F(PlacementTest, AlwaysOnTopKeepsPlaceAndShowsWindow)
{
    QWidget window;
    window.setGeometry(10, 20, 300, 200);
    // In Qt, changing a widget's window flags hides it. SetAlwaysOnTop must show it again at the
    // same geometry.
    SetAlwaysOnTop(&window, true);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 200));
    SetAlwaysOnTop(&window, false);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PlacementTest, AWindowIsCentredByItsFrameOnceTheFrameIsKnown)
{
    // Centred before it is shown, when it has no frame yet, and when shown.
    QWidget before;
    before.resize(300, 200);
    centreOnScreen(&before);
    before.show();
    // frameCentred comes from TestEnv. Centring before the window has a frame must still come out
    // right once it is shown.
    EXPECT_TRUE(frameCentred(before));

    QWidget after;
    after.resize(301, 199);
    after.show();
    centreOnScreen(&after);
    EXPECT_TRUE(frameCentred(after));

    // Once placed by its frame, the window goes where it is moved.
    int placed = 0;
    QWidget moved;
    moved.resize(200, 100);
    // The callback runs once at once, and once more when the shown window's frame becomes known.
    whenFrameKnown(&moved, [&] { ++placed; });
    EXPECT_EQ(placed, 1);
    moved.show();
    ASSERT_TRUE(waitFor([&] { return placed == 2; }, 2000));
    moved.move(10, 20);
    moved.resize(250, 120);
    // Two passes let any queued placement run. It must not run again, or the window would be
    // pulled back from where it was moved.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(moved.frameGeometry().topLeft(), QPoint(10, 20));
}

}  // namespace
