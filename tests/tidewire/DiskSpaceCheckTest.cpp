/*
 * Tests CheckDiskSpace and the main toolbar's drive labels, message and pictures. SetUp installs a
 * free-bytes source that answers from the freeBytes map, with nothing for a folder the test left
 * out, and resets the beep count; TearDown removes the source again. loadWith writes a [general]
 * section, loads the window, then stops its second timer and the scrolling message, so only the
 * checks a test makes change the labels. Clock mode is the first task bar message entry and disk
 * mode the second; the tests compare labels, colours, message text, the warning picture and beeps
 * in each mode.
 */
#include <QAction>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

#include "ToolbarEnv.h"
#include "foundation/modLog.h"
#include "platform/ProgramInfo.h"
#include "platform/Sound.h"
#include "server_exchange/modToolbarFiles.h"
#include "tidewire/ToolbarColours.h"

namespace daybrook::test {
namespace {

// Packed with red in the low byte, as colourOf packs them.
constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t DarkGreen = 0x008000;
constexpr std::uint32_t White = 0xFFFFFF;

// A toolbar whose drives report the free bytes a test gives them; a folder
// given none cannot be asked.
class DiskSpaceCheckTest : public ToolbarEnv {
protected:
    void SetUp() override
    {
        ToolbarEnv::SetUp();
        // A folder with no entry answers nullopt, the "cannot be asked" case.
        setFreeBytesSource([this](const std::string& folder) -> std::optional<std::int64_t> {
            const auto it = freeBytes.find(folder);
            if (it == freeBytes.end()) return std::nullopt;
            return it->second;
        });
        resetBeepCount();
    }
    void TearDown() override
    {
        // Removed because the installed source captures this fixture, which ends with the test.
        setFreeBytesSource(nullptr);
        ToolbarEnv::TearDown();
    }

    frmNetToolbarMain& loadWith(const std::string& general)
    {
        writeIni({}, "[general]\r\n" + general);
        frmNetToolbarMain& w = load();
        // Stopped so that no timer tick runs a check or moves the message while a test asserts.
        w.timerSecond->stop();
        w.StopScrollingMessage();
        return w;
    }
    // Unticks clock mode and ticks disk mode.
    static void diskMode(frmNetToolbarMain& w)
    {
        w.mnuTaskBarMsg[0]->setChecked(false);
        w.mnuTaskBarMsg[1]->setChecked(true);
    }
    static std::uint32_t colourOf(const QLabel* label)
    {
        const QColor c = label->palette().color(QPalette::WindowText);
        return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 |
               std::uint32_t(c.blue()) << 16;
    }

    std::map<std::string, std::int64_t> freeBytes;
};

TEST_F(DiskSpaceCheckTest, OneDriveAgainstItsLevel)
{
    struct Case {
        const char* name;
        std::int64_t bytes;  // -1: the drive cannot be asked
        const char* level;
        const char* label;
        const char* message;
        bool low;
    };
    // The label shows whole mebibytes, the message and the level millions: 5000000000 bytes is
    // 4768 MiB but 5000 MB. 99999999 is 99 MB, under 100, so low. A drive that cannot be asked
    // reads 0. The level is kept between 0 and 32767: 32767000000 equals the capped level, and
    // 32766999999 is one under it.
    const Case cases[] = {
        {"five thousand million bytes", 5000000000, "100", " 4768", "Mb free : C 5000   ", false},
        {"exactly the level", 100000000, "100", " 95", "Mb free : C 100   ", false},
        {"one byte below the level", 99999999, "100", " 95", "Mb free : C 99   ", true},
        {"a drive that cannot be asked", -1, "1", " 0", "Mb free : C 0   ", true},
        {"no level never warns", -1, "", " 0", "Mb free : C 0   ", false},
        {"a level below 0 is 0", -1, "-5", " 0", "Mb free : C 0   ", false},
        {"a level above 32767 is 32767", 32767000000, "40000", " 31249", "Mb free : C 32767   ",
         false},
        {"just under the largest level", 32766999999, "99999", " 31249", "Mb free : C 32766   ",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freeBytes.clear();
        // The key is the Disk_1 value with '/' added, in the platform's native form.
        if (c.bytes >= 0) freeBytes[nativePath("C:/")] = c.bytes;
        frmNetToolbarMain& w = loadWith(std::string("NumberOfDisks=1\r\nDisk_1=C:\r\n") +
                                        "LowSpaceWarningInMb_1=" + c.level + "\r\n");
        // Reset after loading so that only this check's beep is counted.
        resetBeepCount();
        CheckDiskSpace(&w);
        EXPECT_EQ(w.lblDisk[1]->text(), "C:");
        EXPECT_EQ(w.lbl_space[1]->text(), c.label);
        EXPECT_EQ(colourOf(w.lbl_space[1]), c.low ? Red : DarkGreen);
        EXPECT_TRUE(w.lblDisk[1]->isVisibleTo(&w));
        EXPECT_TRUE(w.lbl_space[1]->isVisibleTo(&w));
        EXPECT_FALSE(w.lblDisk[2]->isVisibleTo(&w));
        EXPECT_FALSE(w.lbl_space[2]->isVisibleTo(&w));
        EXPECT_EQ(w.lblScroll->text().trimmed(), QString(c.message).trimmed());
        EXPECT_EQ(w.imgToolbar[3]->isVisibleTo(&w), c.low);
        EXPECT_EQ(w.imgToolbar[0]->isVisibleTo(&w), !c.low);
        // Clock mode, the default after loading, scrolls the message, in white when a drive is
        // low.
        EXPECT_TRUE(gBoolScrolling);
        EXPECT_EQ(colourOf(w.lblScroll), c.low ? White : ToolbarGreen);
        EXPECT_EQ(beepCount(), c.low ? 1 : 0);
    }
}

TEST_F(DiskSpaceCheckTest, MessageNamesEachDriveInDiskMode)
{
    freeBytes[nativePath("C:/")] = 1234567890;
    freeBytes[nativePath("D:/")] = 80999999;
    // Disk_3 lies beyond NumberOfDisks=2, so the first check leaves it out of the message.
    freeBytes["/srv/diary/"] = 7000000;
    frmNetToolbarMain& w = loadWith(
        "NumberOfDisks=2\r\nDisk_1=C:\r\nLowSpaceWarningInMb_1=100\r\n"
        "Disk_2=D:\\\r\nLowSpaceWarningInMb_2=500\r\nDisk_3=/srv/diary\r\n");
    diskMode(w);
    const QString picture0Tip = w.imgToolbar[0]->toolTip();
    glbLogLevel = 2;
    CheckDiskSpace(&w);
    // D: has 80999999 bytes, 80 MB, under its level of 500, so its label is red.
    EXPECT_EQ(w.lblScroll->text(), "Mb free : C 1234   D 80   ");
    // The drive label shows Disk_2 as written, backslash included.
    EXPECT_EQ(w.lblDisk[2]->text(), "D:\\");
    EXPECT_EQ(colourOf(w.lbl_space[1]), DarkGreen);
    EXPECT_EQ(colourOf(w.lbl_space[2]), Red);
    EXPECT_NE(readFile(programLogPath()).find("Mb free : C 1234   D 80   "), std::string::npos);
    // Disk mode: the message only stands, whatever is low.
    EXPECT_EQ(beepCount(), 0);
    EXPECT_FALSE(gBoolScrolling);
    EXPECT_FALSE(w.timerScroll->isActive());
    EXPECT_TRUE(w.imgToolbar[0]->isVisibleTo(&w));
    EXPECT_FALSE(w.imgToolbar[3]->isVisibleTo(&w));

    // A third drive has no labels of its own: the message names it, by
    // its whole folder since a lone "/" would name nothing.
    writeIni({},
             "[general]\r\nNumberOfDisks=3\r\nDisk_1=C:\\Data\r\nDisk_2=D:\r\n"
             "Disk_3=/srv/diary\r\nLowSpaceWarningInMb_3=10\r\n");
    freeBytes[nativePath("C:\\Data/")] = 2000000;
    CheckDiskSpace(&w);
    // The third drive, 7 MB against a level of 10, is low, yet disk mode does not beep.
    EXPECT_EQ(w.lblScroll->text(), "Mb free : C 2   D 80   /srv/diary 7   ");
    EXPECT_EQ(beepCount(), 0);
}

TEST_F(DiskSpaceCheckTest, WarningPictureStaysUntilAClockModeCheckFindsNothingLow)
{
    frmNetToolbarMain& w =
        loadWith("NumberOfDisks=1\r\nDisk_1=C:\r\nLowSpaceWarningInMb_1=100\r\n");
    // C: has no freeBytes entry yet, so it reads 0 and falls under its level of 100.
    CheckDiskSpace(&w);  // nothing to ask: low
    EXPECT_TRUE(w.imgToolbar[3]->isVisibleTo(&w));

    freeBytes[nativePath("C:/")] = 200000000;
    diskMode(w);
    // In disk mode a good reading turns the label green but leaves the warning picture up.
    CheckDiskSpace(&w);
    EXPECT_TRUE(w.imgToolbar[3]->isVisibleTo(&w));
    EXPECT_FALSE(w.imgToolbar[0]->isVisibleTo(&w));
    EXPECT_EQ(colourOf(w.lbl_space[1]), DarkGreen);

    // Back in clock mode, a check that finds nothing low swaps the pictures back; the one beep is
    // from the first check.
    w.mnuTaskBarMsg[0]->setChecked(true);
    CheckDiskSpace(&w);
    EXPECT_FALSE(w.imgToolbar[3]->isVisibleTo(&w));
    EXPECT_TRUE(w.imgToolbar[0]->isVisibleTo(&w));
    EXPECT_EQ(beepCount(), 1);
}

TEST_F(DiskSpaceCheckTest, NoDrivesSetGivesTheBareMessageAndTheFirstCheckComesWithThePoll)
{
    // With no drives the message is only its prefix, and the drive labels stay hidden.
    frmNetToolbarMain& w = loadWith("");
    diskMode(w);
    CheckDiskSpace(&w);
    EXPECT_EQ(w.lblScroll->text(), "Mb free : ");
    EXPECT_FALSE(w.lbl_space[1]->isVisibleTo(&w));

    writeIni({}, "[general]\r\nNumberOfDisks=1\r\nDisk_1=C:\r\n");
    // 3 MiB, so the label reads " 3".
    freeBytes[nativePath("C:/")] = 3 * 1048576;
    gLngDiskSpaceInterval = 5;
    setNow(QDateTime(QDate(2000, 1, 1), QTime(9, 10, 0)));
    w.timerSecond_Timer();
    gLngDiskSpaceInterval = 0;
    EXPECT_TRUE(w.lbl_space[1]->isVisibleTo(&w));
    EXPECT_EQ(w.lbl_space[1]->text(), " 3");
}

// Whatever the view, a label on show covers no other control, and a press
// anywhere on a picture lands on the picture. The labels show where the
// window has a row free below its boxes, and come back with a view that has
// one, checked again or not.
TEST_F(DiskSpaceCheckTest, LabelsCoverNoControlInAnyView)
{
    // A five-digit figure in mebibytes (79720), so the labels take their widest likely text.
    freeBytes[nativePath("C:/")] = 83593216000;
    freeBytes[nativePath("D:/")] = 83593216000;
    frmNetToolbarMain& w = loadWith("NumberOfDisks=2\r\nDisk_1=C:\r\nDisk_2=D:\r\n");
    const QWidget* labels[] = {w.lblDisk[1], w.lbl_space[1], w.lblDisk[2], w.lbl_space[2]};
    const auto expectNothingCovered = [&](bool labelsShow) {
        for (const QWidget* label : labels) {
            EXPECT_EQ(label->isVisibleTo(&w), labelsShow) << label->objectName().toStdString();
            if (!label->isVisibleTo(&w)) continue;
            // Clipped to the window, so parts lying outside it do not count as covering.
            const QRect area = label->geometry() & w.rect();
            for (const QWidget* other : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (std::find(std::begin(labels), std::end(labels), other) != std::end(labels) ||
                    !other->isVisibleTo(&w))
                    continue;
                EXPECT_FALSE(area.intersects(other->geometry() & w.rect()))
                    << label->objectName().toStdString() << " covers "
                    << other->objectName().toStdString();
            }
        }
        for (const QLabel* picture : w.imgToolbar) {
            if (!picture->isVisibleTo(&w) || !w.rect().intersects(picture->geometry())) continue;
            const QRect r = picture->geometry();
            // Points in the lower part of each picture and at its bottom edge: childAt must find
            // the picture there, so no label lies over it.
            for (const QPoint at : {QPoint(r.center().x(), r.top() + r.height() * 3 / 4),
                                    QPoint(r.left() + 1, r.bottom()), r.bottomRight()})
                EXPECT_EQ(w.childAt(at), picture) << picture->objectName().toStdString();
        }
    };

    CheckDiskSpace(&w);
    {
        SCOPED_TRACE("compact, as loaded");
        expectNothingCovered(true);
    }
    const struct {
        const char* name;
        std::function<void()> choose;
        bool labelsShow;
    } views[] = {
        {"toolbar", [&] { w.mnuTaskBarView_Click(1); }, false},
        {"compact", [&] { w.mnuTaskBarView_Click(0); }, true},
        {"toolbar again", [&] { w.mnuTaskBarView_Click(1); }, false},
        // On a desktop the title bar and borders (23 pixels under twm) take
        // their height out of the toolbar's 1005 twips: the window's inside
        // ends just below the pictures.
        {"toolbar under a title bar",
         [&] { w.resize(twipsToPixels(3000) - 4, twipsToPixels(1005) - 23); }, false},
        {"users list", [&] { w.mnuNetworkView_Click(0); }, true},
        {"events list", [&] { w.mnuNetworkView_Click(1); }, true},
        {"programs list", [&] { w.mnuNetworkView_Click(2); }, true},
        {"messages list", [&] { w.mnuNetworkView_Click(3); }, true},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        view.choose();
        expectNothingCovered(view.labelsShow);
        // Checked before and after CheckDiskSpace, because the check sets the labels again and
        // must not bring them back where the view has no room.
        CheckDiskSpace(&w);
        expectNothingCovered(view.labelsShow);
    }
}

}  // namespace
}  // namespace daybrook::test
