/*
 * Tests three option dialogs (a security level picker, the network toolbar options and the screen
 * options) by writing an INI settings file, opening each dialog through Form_Load and show,
 * driving its widgets and then reading keys or whole bytes back. The fixture shares the helpers:
 * settings writes glbIniFile, key reads one key back, boxTexts lists the message boxes that the
 * recording prompt saw, and open builds a dialog as its opener does. A file must be written before
 * open, because Form_Load reads it. The last suite puts all three dialogs in one Dialog table, so
 * the Cancel, OK, lock-failure and modal checks run over each dialog alike.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "common/ModalDriver.h"
#include "common/RecordingDesktopOpen.h"
#include "common/TestEnv.h"
#include "dialcraft/frmNetToolbarOptions.h"
#include "dialcraft/frmOptScreen.h"
#include "dialcraft/frmSecurity.h"
#include "dialcraft/modDefaultSettings.h"
#include "foundation/modConfig.h"
#include "platform/DesktopOpen.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

// A settings file written before each dialog opens, read back after it closed.
class DialcraftOptionsEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        // Reset before and after each test, so a value set by one test cannot carry into the next.
        glbForceIniWrite = false;
    }
    void TearDown() override
    {
        glbForceIniWrite = false;
        TestEnv::TearDown();
    }
    // Writes the text as given, so readFile comparisons can prove that a dialog left the bytes
    // untouched.
    void settings(const std::string& lines) { writeFile(glbIniFile, lines); }
    static std::string key(const std::string& section, const std::string& name)
    {
        return ReadINI(glbIniFile, section, name);
    }
    // Keeps the order of the recorded boxes, so comparing with a one-element vector also proves
    // that exactly one box appeared.
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const PromptRecord& r : prompt->records()) texts.push_back(r.text);
        return texts;
    }
    // The dialog loaded from the file and shown, as its opener shows it.
    template <class W>
    std::unique_ptr<W> open()
    {
        // Same steps as the dialog's opener: construct, load from the file, then show. The caller
        // owns the result; the Dialog table releases it into a raw pointer.
        auto w = std::make_unique<W>();
        w->Form_Load();
        w->show();
        return w;
    }
};

// ---- Security level ----

using DialcraftSecurityTest = DialcraftOptionsEnv;

TEST_F(DialcraftSecurityTest, TheStoredLevelIsChosenAndExplainedAndOkWritesIt)
{
    // A null written value means OK must refuse. Stored values -1, 7 and 99999 fall outside the
    // five entries (indexes 0 to 4), so nothing is selected, OK shows a box and the dialog stays
    // open. An empty file, an empty value, or a lower-case section with "abc" all open at index 0,
    // and OK writes "0".
    struct Case {
        const char* file;  // the [Network] section, or nothing
        int index;
        const char* written;  // by OK, or nothing when OK asks
    } cases[] = {
        {"", 0, "0"},
        {"[Network]\r\nsecurity=\r\n", 0, "0"},
        {"[Network]\r\nsecurity=2\r\n", 2, "2"},
        {"[network]\r\nsecurity=abc\r\n", 0, "0"},
        {"[Network]\r\nsecurity=-1\r\n", -1, nullptr},
        {"[Network]\r\nsecurity=7\r\n", -1, nullptr},
        {"[Network]\r\nsecurity=99999\r\n", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        settings(c.file);
        prompt->clearRecords();
        auto w = open<frmSecurity>();
        ASSERT_EQ(w->cmbSecurity->count(), 5);
        EXPECT_EQ(w->cmbSecurity->currentIndex(), c.index);
        // With no selection the label holds an instruction, which is not the same wording as the
        // box OK shows.
        EXPECT_EQ(w->lblDetails->text().toStdString(),
                  c.index < 0 ? "Choose an Option from the drop down list"
                              : SecurityLevelDetails[static_cast<std::size_t>(c.index)]);
        w->cmdOK->click();
        if (c.written) {
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(key("Network", "security"), c.written);
            EXPECT_TRUE(prompt->records().empty());
        } else {
            EXPECT_TRUE(w->isVisible());
            // The refused OK must not have touched the file at all, so the file still holds the
            // case's text byte for byte.
            EXPECT_EQ(readFile(glbIniFile), c.file);
            EXPECT_EQ(boxTexts(),
                      std::vector<std::string>{"Select an option from the drop down list"});
        }
    }
}

TEST_F(DialcraftSecurityTest, ChoosingLevelFourExplainsItAndOkStoresIt)
{
    settings("[Network]\r\nsecurity=-1\r\n");
    auto w = open<frmSecurity>();
    // Moving from no selection to index 4 must update the label through the selection change
    // alone, with no OK needed.
    w->cmbSecurity->setCurrentIndex(4);
    EXPECT_EQ(w->cmbSecurity->currentText().toStdString(),
              "4 - Zero Security / All Events +Usage Shared");
    EXPECT_EQ(w->lblDetails->text().toStdString(), SecurityLevelDetails[4]);
    w->cmdOK->click();
    // Only the value changes, from -1 to 4, and the section and line layout stay as written.
    EXPECT_EQ(readFile(glbIniFile), "[Network]\r\nsecurity=4\r\n");
}

// ---- Tidewire options ----

using DialcraftToolbarOptionsTest = DialcraftOptionsEnv;

TEST_F(DialcraftToolbarOptionsTest, TheSecondDiskIsSelectedByItsLetterAndOkCountsTheDisks)
{
    // Stored Disk_2 is mapped to the entry the combo must show. D:, Z: and A: select themselves,
    // "E" without a colon still selects "E:", and lower-case "d:" and "C:" select nothing. OK then
    // writes the shown entry back, so unmatched values are written empty.
    const std::map<std::string, std::string> selected = {
        {"D:", "D:"}, {"Z:", "Z:"}, {"A:", "A:"}, {"", ""}, {"d:", ""}, {"C:", ""}, {"E", "E:"}};
    for (const auto& [stored, entry] : selected) {
        SCOPED_TRACE(stored);
        settings("[general]\r\nDisk_2=" + stored + "\r\n");
        auto w = open<frmNetToolbarOptions>();
        EXPECT_EQ(w->cmbDisk->count(), 25);
        // An unselected combo (index -1) is compared as an empty string instead of reading its
        // current text.
        EXPECT_EQ(fromTyped(w->cmbDisk->currentIndex() < 0 ? QString() : w->cmbDisk->currentText()),
                  entry);
        w->cmdOK->click();
        EXPECT_EQ(key("general", "Disk_2"), entry);
        // Disk_1 is always written as C:, so the count is 2 only when a second disk is selected.
        EXPECT_EQ(key("general", "NumberOfDisks"), entry.empty() ? "1" : "2");
        EXPECT_EQ(key("general", "Disk_1"), "C:");
    }
}

TEST_F(DialcraftToolbarOptionsTest, TheDisplayModeOpensAsStoredAndOkWritesItsSize)
{
    // Examples with taskbar-only off: widths 4000 and 4005 open on display 1 and OK writes width
    // 4000, while 3000, 2295 or empty open on display 0 and write 2280. The height is written as
    // 1005 in every such case. "1" and "1.0" count as taskbar-only and open on display 2, but
    // "abc" does not. Choosing display 2 keeps the stored 900 by 4000.
    struct Case {
        const char* taskbarOnly;
        const char* storedWidth;
        int chosen;  // by the user, or -1
        int shown;
        const char* height;
        const char* width;
        const char* taskbarWritten;
    } cases[] = {
        {"0", "4000", -1, 1, "1005", "4000", "0"},
        {"0", "4005", -1, 1, "1005", "4000", "0"},  // the bigger bar as Tidewire kept it
        {"0", "3000", -1, 0, "1005", "2280", "0"},  // Tidewire's own toolbar view
        {"0", "2295", -1, 0, "1005", "2280", "0"},  // the first run's width
        {"0", "", -1, 0, "1005", "2280", "0"},
        {"1", "4000", -1, 2, "900", "4000", "1"},
        {"1.0", "2280", 1, 2, "1005", "4000", "0"},
        {"abc", "4000", 2, 1, "900", "4000", "1"},  // taskbar only leaves the size alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.taskbarOnly) + " " + c.storedWidth);
        settings(std::string("[display]\r\nheight=900\r\nwidth=") + c.storedWidth +
                 "\r\nShowInTaskBarOnly=" + c.taskbarOnly + "\r\n");
        auto w = open<frmNetToolbarOptions>();
        // Exactly one of the three radio buttons must be checked, the one for the case.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w->optDisplay[i]->isChecked(), i == c.shown) << i;
        if (c.chosen >= 0) w->optDisplay[c.chosen]->click();
        w->cmdOK->click();
        EXPECT_EQ(key("display", "height"), c.height);
        EXPECT_EQ(key("display", "width"), c.width);
        EXPECT_EQ(key("display", "ShowInTaskBarOnly"), c.taskbarWritten);
    }
}

// Each display chosen after each other one: opened again, the dialog shows
// the display chosen, and OK with nothing changed leaves the file as it was.
TEST_F(DialcraftToolbarOptionsTest, EveryDisplayChosenIsShownAgainAndAnUntouchedOkKeepsTheFile)
{
    // The callback is registered before the opening call because the callback is what clicks OK
    // and closes the dialog. A null owner opens it unparented.
    const auto choose = [](int display) {
        whenModalOpens<frmNetToolbarOptions>([display](frmNetToolbarOptions& d) {
            d.optDisplay[display]->click();
            d.cmdOK->click();
        });
        showNetToolbarOptions(nullptr);
    };
    for (int before = 0; before < 3; ++before)
        for (int display = 0; display < 3; ++display) {
            SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(display));
            settings("");
            // Each pair starts from a fresh default file, so the earlier choice (before) is the
            // only history.
            ASSERT_TRUE(CreateDefaultIni());
            choose(before);
            choose(display);
            // Taken after the second choice, this is what the untouched OK below must reproduce
            // byte for byte.
            const std::string chosen = readFile(glbIniFile);

            int shown = -1;
            whenModalOpens<frmNetToolbarOptions>([&shown](frmNetToolbarOptions& d) {
                for (int i = 0; i < 3; ++i)
                    if (d.optDisplay[i]->isChecked()) shown = i;
                d.cmdOK->click();
            });
            showNetToolbarOptions(nullptr);
            EXPECT_EQ(shown, display);
            EXPECT_EQ(readFile(glbIniFile), chosen);
        }
    // None of the nine pairs of choices may raise a box.
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(DialcraftToolbarOptionsTest, IntervalsAndSwitchesAreReadAsNumbersAndWrittenWithoutBlanks)
{
    settings(
        "[intervals]\r\ntasklist=60\r\nreminders=1.5\r\nminEventTime=5\r\n"
        "[display]\r\nAlwaysOnTop=2\r\n[general]\r\nEnableReminders=7\r\n"
        "EnableDiskSpaceWarning=1.5\r\nEnableUsageLogging=0.5\r\n"
        "[reminders]\r\nscrollmessage=abc\r\nsound= 1\r\n");
    auto w = open<frmNetToolbarOptions>();
    // Intervals keep their text, including the fraction 1.5, and the missing diskSpace interval
    // shows 0.
    EXPECT_EQ(w->cmbInterval[0]->currentText(), "60");
    EXPECT_EQ(w->cmbInterval[1]->currentText(), "1.5");
    EXPECT_EQ(w->cmbInterval[2]->currentText(), "0");  // missing
    EXPECT_EQ(w->cmbMinEventTime->currentText(), "5");
    // 2 reads as the greyed state of a check box. 7 matches no state, so it reads as unchecked.
    EXPECT_EQ(w->chkAlwaysOnTop->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(w->chkReminders->checkState(), Qt::Unchecked);         // no state is 7
    EXPECT_EQ(w->chkDiskSpace->checkState(), Qt::PartiallyChecked);  // 1.5 rounds to even
    // 0.5 also rounds to even, giving 0 and so Unchecked. The non-numeric "abc" below reads as 0,
    // and " 1" with a leading blank still reads as 1.
    EXPECT_EQ(w->chkLogUsage->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->chkScrollMessage->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->chkRemindSound->checkState(), Qt::Checked);
    EXPECT_TRUE(prompt->records().empty()) << "the file's state asks no question";

    // A greyed box is never greyed again by the user's clicks.
    w->chkDiskSpace->click();
    EXPECT_EQ(w->chkDiskSpace->checkState(), Qt::Checked);
    w->chkDiskSpace->click();
    EXPECT_EQ(w->chkDiskSpace->checkState(), Qt::Unchecked);
    w->chkReminders->click();
    EXPECT_EQ(w->chkReminders->checkState(), Qt::Checked);

    // On OK, the unnumeric "abc" is written as 0 and "15" is written as typed. The disk warning
    // text box is written as typed, so "-2.5" passes through unchanged.
    w->cmbInterval[0]->setEditText("abc");
    w->cmbInterval[2]->setEditText("15");
    w->txtDisk[1]->setText("-2.5");
    w->cmdOK->click();
    EXPECT_EQ(key("intervals", "tasklist"), "0");
    EXPECT_EQ(key("intervals", "reminders"), "1.5");
    EXPECT_EQ(key("intervals", "diskSpace"), "15");
    EXPECT_EQ(key("intervals", "minEventTime"), "5");
    // AlwaysOnTop was never clicked, so its greyed 2 is written back as it was read.
    EXPECT_EQ(key("display", "AlwaysOnTop"), "2");
    EXPECT_EQ(key("general", "EnableReminders"), "1");
    EXPECT_EQ(key("general", "EnableDiskSpaceWarning"), "0");
    EXPECT_EQ(key("general", "LowSpaceWarningInMb_2"), "-2.5");
}

TEST_F(DialcraftToolbarOptionsTest, OkOnAnEmptyFileWritesEveryKeyInItsOrder)
{
    // Starting from an empty file shows the full key order OK produces: display, intervals,
    // reminders, then general. Display 1 gives 1005 by 4000, as in the display table above.
    settings("");
    auto w = open<frmNetToolbarOptions>();
    w->optDisplay[1]->click();
    // Looked up by text, so the test does not depend on where F: sits among the 25 entries.
    w->cmbDisk->setCurrentIndex(w->cmbDisk->findText("F:"));
    w->cmdOK->click();
    EXPECT_EQ(readFile(glbIniFile),
              "[display]\r\nheight=1005\r\nwidth=4000\r\nShowInTaskBarOnly=0\r\nAlwaysOnTop=0\r\n"
              "[intervals]\r\ntasklist=0\r\nreminders=0\r\ndiskSpace=0\r\nminEventTime=0\r\n"
              "[reminders]\r\nscrollmessage=0\r\nsound=0\r\npopupwindow=0\r\n"
              "[general]\r\nEnableDiskSpaceWarning=0\r\nEnableUsageLogging=0\r\n"
              "EnableReminders=0\r\nLowSpaceWarningInMb_1=\r\nLowSpaceWarningInMb_2=\r\n"
              "Disk_1=C:\r\nDisk_2=F:\r\nNumberOfDisks=2\r\n");
}

TEST_F(DialcraftToolbarOptionsTest, TickingUsageLoggingAsksForAFolderAndWritesItAtOnce)
{
    const std::string data = path("data");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(data)));
    writeFile(path("notes.txt"), "x");
    // The tick itself is never saved here, because Cancel follows each answer. Only dataPath may
    // change.
    const std::string before = "[general]\r\nEnableUsageLogging=0\r\n[diary]\r\ndataPath=/old/\r\n";
    struct Case {
        std::string answer;
        std::string dataPath;  // after the answer
        std::vector<std::string> boxes;
    } cases[] = {
        {data, data, {"Logging PC Usage to the following directory"}},
        {"<cancel>", "/old/", {"Logging PC Usage to the following directory"}},
        {"", "/old/", {"Logging PC Usage to the following directory"}},
        {path("notes.txt"),
         "/old/",
         {"Logging PC Usage to the following directory",
          path("notes.txt") + " is not a valid directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        settings(before);
        prompt->clearRecords();
        prompt->addAnswer(c.answer);
        auto w = open<frmNetToolbarOptions>();
        w->chkLogUsage->click();
        EXPECT_EQ(w->chkLogUsage->checkState(), Qt::Checked);
        ASSERT_EQ(boxTexts(), c.boxes);
        // Safe to index 0 because the assert above stopped the case if no box was recorded.
        EXPECT_EQ(prompt->records()[0].title, "Data Path for PC Usage Logging");
        EXPECT_EQ(prompt->records()[0].answer, c.answer);
        EXPECT_EQ(w->txtDataPath->text().toStdString(), c.dataPath);
        w->cmdCancel->click();
        // EnableUsageLogging stays 0 in the expected file while dataPath takes the answer. This
        // shows the path was written at once and Cancel did not undo it.
        std::string expected = before;
        expected.replace(expected.find("/old/"), 5, c.dataPath);
        EXPECT_EQ(readFile(glbIniFile), expected);
    }
    // Unticking asks nothing.
    settings("[general]\r\nEnableUsageLogging=1\r\n");
    prompt->clearRecords();
    auto w = open<frmNetToolbarOptions>();
    w->chkLogUsage->click();
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(DialcraftToolbarOptionsTest, EachTabShowsItsFrameOnTheStrip)
{
    settings("");
    auto w = open<frmNetToolbarOptions>();
    // Every frame is expected at one shared spot, 340 by 680 twips, so all four overlap and only
    // visibility tells them apart.
    const QPoint place = twipsRect(90 + 250, 180 + 500, 0, 0).topLeft();
    for (int tab = 0; tab < 4; ++tab) {
        w->TabStrip1->setCurrentIndex(tab);
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(w->frameOpt[f]->isVisible(), f == tab) << tab << " " << f;
            EXPECT_EQ(w->frameOpt[f]->pos(), place);
        }
    }
    EXPECT_TRUE(w->txtDataPath->isHidden());
}

// ---- Almanor screen options ----

using DialcraftScreenOptionsTest = DialcraftOptionsEnv;

TEST_F(DialcraftScreenOptionsTest, TimeSlotsDayAndFileAccessRoundTrip)
{
    // numTimeSlotPerHour 1, 2, 6 and 12 select indexes 0, 1, 4 and 5. Values 5 and "abc" match no
    // entry and are written back as 0. For DisplayWhere, "True", "true" and "1" select option 0,
    // while "False", "0" and empty select option 1. OK writes "True" or "False" only.
    struct Case {
        const char* perHour;
        int slotIndex;
        const char* slotsWritten;
        const char* where;
        int whereShown;
    } cases[] = {
        {"6", 4, "6", "False", 1}, {"5", -1, "0", "True", 0}, {"12", 5, "12", "1", 0},
        {"abc", -1, "0", "0", 1},  {"1", 0, "1", "", 1},      {"2", 1, "2", "true", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perHour);
        settings(std::string("[timeslots]\r\nStartTime=2\r\nStopTime=3\r\nnumTimeSlotPerHour=") +
                 c.perHour + "\r\n[FileAccess]\r\nDisplayWhere=" + c.where + "\r\n");
        auto w = open<frmOptScreen>();
        // Stored StartTime 2 shows 9am and StopTime 3 shows 7pm, and both are written back
        // unchanged.
        EXPECT_EQ(w->cmbStartTime->currentText(), "9am");
        EXPECT_EQ(w->cmbEndDay->currentText(), "7pm");
        EXPECT_EQ(w->cmbTimeSlot->currentIndex(), c.slotIndex);
        EXPECT_TRUE(w->optFileAccessWhere[c.whereShown]->isChecked());
        w->cmdOK->click();
        EXPECT_EQ(key("timeslots", "StartTime"), "2");
        EXPECT_EQ(key("timeslots", "StopTime"), "3");
        EXPECT_EQ(key("timeslots", "numTimeSlotPerHour"), c.slotsWritten);
        EXPECT_EQ(key("FileAccess", "DisplayWhere"), c.whereShown == 0 ? "True" : "False");
    }
    settings("[FileAccess]\r\nDisplayWhere=False\r\n");
    auto w = open<frmOptScreen>();
    // A user click, not only the stored value, must drive the written DisplayWhere.
    w->optFileAccessWhere[0]->click();
    w->cmdOK->click();
    EXPECT_EQ(key("FileAccess", "DisplayWhere"), "True");
}

TEST_F(DialcraftScreenOptionsTest, ACalendarOverTwelveMonthsIsToldWhileOpeningAndRefusedByOk)
{
    const std::string oneLine =
        "The maximum number of months which can be displayed on the Calendar is 12. You need to "
        "make sure the Rows * Columns is less than or equal to 12";
    const std::string twoLines =
        "The maximum number of months which can be displayed on the Calendar is 12.\r\n"
        "You need to make sure the Rows * Columns is less than or equal to 12";
    // 3 rows by 5 columns is 15 months, over the limit of 12.
    const std::string file = "[calendar]\r\nrows=3\r\ncols=5\r\n";
    settings(file);
    auto w = open<frmOptScreen>();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{oneLine});
    prompt->clearRecords();
    w->cmdOK->click();
    EXPECT_TRUE(w->isVisible());
    // The OK box carries the same words split by CRLF. The file stays untouched and the dialog
    // stays open.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{twoLines});
    EXPECT_EQ(readFile(glbIniFile), file);

    prompt->clearRecords();
    // Indexes hold the value minus one. The first change gives 4 by 5, which is 20 months and
    // raises the one box expected below. The second gives 4 by 3, which is 12 months and raises
    // nothing more.
    w->cmbCal[1]->setCurrentIndex(3);  // 4 high: 20 months
    w->cmbCal[0]->setCurrentIndex(2);  // 3 wide: 12
    EXPECT_EQ(boxTexts(), std::vector<std::string>{oneLine});
    w->cmdOK->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(key("calendar", "rows"), "4");
    EXPECT_EQ(key("calendar", "cols"), "3");
}

TEST_F(DialcraftScreenOptionsTest, RowHeightsKeepTheirTwipsAndFollowTheBars)
{
    struct Case {
        const char* min;
        const char* max;
        int minBar, maxBar;
        const char* minText;
        const char* maxText;
    } cases[] = {
        {"285", "555", 285, 555, "Default Height", "Maximum Cell Height:"},
        {"260", "750", 260, 750, "Min Height = 260", "Max Height = 750"},
        {"900", "100", 600, 200, "Min Height = 900", "Max Height = 100"},
        {"abc", "", 285, 555, "Default Height", "Maximum Cell Height:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        settings(std::string("[appointments]\r\nRowHeightMin=") + c.min +
                 "\r\nRowHeightMax=" + c.max + "\r\n");
        auto w = open<frmOptScreen>();
        EXPECT_EQ(w->VScroll1->value(), c.minBar);
        EXPECT_EQ(w->VScroll2->value(), c.maxBar);
        EXPECT_EQ(w->lblHeightMin->text().toStdString(), c.minText);
        EXPECT_EQ(w->lblHeightMax->text().toStdString(), c.maxText);
        w->cmdOK->click();
        // Val of zero (for unnumeric or empty text) means the default is written. Otherwise the
        // stored text is written unchanged.
        EXPECT_EQ(key("appointments", "RowHeightMin"), Val(c.min) ? c.min : "285");
        EXPECT_EQ(key("appointments", "RowHeightMax"), Val(c.max) ? c.max : "555");
    }
    settings("[appointments]\r\nRowHeightMin=255\r\n");
    auto w = open<frmOptScreen>();
    // Two single steps move 255 to 285, which is 15 twips a step. Once moved by the bar, the label
    // uses the numeric form even at the default 285.
    w->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    w->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w->lblHeightMin->text(), "Min Height = 285");
    EXPECT_EQ(w->lblHeightMin->height(), 19);
    w->cmdOK->click();
    EXPECT_EQ(key("appointments", "RowHeightMin"), "285");
}

TEST_F(DialcraftScreenOptionsTest, SwitchesListsAndHiddenKeysPassThrough)
{
    settings(
        "[calendar]\r\nGridOrList=1\r\nDayWeekMonth=2\r\nShowCalendar=0\r\n"
        "[appointments]\r\nWordwrap=0\r\nAutosize=1\r\n"
        "[FileAccess]\r\nEnableFileAccess=0\r\nFileAccessAutomationMode=2\r\n"
        "[diary]\r\ndataPath=/home/me/diary/\r\n");
    auto w = open<frmOptScreen>();
    EXPECT_EQ(w->cmbGridOrList->currentIndex(), 1);
    EXPECT_EQ(w->cmbNumDays->currentText(), "Month at a time");
    EXPECT_FALSE(w->chkCal->isChecked());
    // Hidden controls still carry their keys: the hidden file-access settings are written back as
    // they were read.
    EXPECT_TRUE(w->chkAutosize->isHidden()) << "shown only with word wrap";
    EXPECT_TRUE(w->chkEnableFileAccess->isHidden());
    EXPECT_TRUE(w->cmbFileAccess->isHidden());
    // The label text comes from [diary] dataPath.
    EXPECT_EQ(w->lblPath->text(), "Your data is saved in /home/me/diary/");
    w->chkWordwrap->click();
    EXPECT_FALSE(w->chkAutosize->isHidden());
    w->cmdOK->click();
    // StartTime and rows were absent from the file, and OK writes them as "-1" and empty.
    for (const auto& [section, name, value] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"calendar", "GridOrList", "1"},
             {"calendar", "DayWeekMonth", "2"},
             {"calendar", "ShowCalendar", "0"},
             {"appointments", "Wordwrap", "1"},
             {"appointments", "Autosize", "1"},
             {"FileAccess", "EnableFileAccess", "0"},
             {"FileAccess", "FileAccessAutomationMode", "2"},
             {"timeslots", "StartTime", "-1"},
             {"calendar", "rows", ""}})
        EXPECT_EQ(key(section, name), value) << section << "/" << name;
}

TEST_F(DialcraftScreenOptionsTest, DefaultsResetTheViewAndHelpOpensTheInstallPage)
{
    settings(
        "[calendar]\r\nrows=2\r\ncols=6\r\nGridOrList=1\r\nDayWeekMonth=1\r\n"
        "ShowCalendar=0\r\n[timeslots]\r\nStartTime=4\r\n");
    auto w = open<frmOptScreen>();
    // Defaults asks nothing. It sets rows, cols and ShowCalendar to 1 and the view lists to 0, but
    // leaves the time slots (StartTime 4) as stored.
    w->cmdDefault->click();
    EXPECT_TRUE(prompt->records().empty());
    w->cmdOK->click();
    for (const char* k : {"rows", "cols", "ShowCalendar"}) EXPECT_EQ(key("calendar", k), "1");
    EXPECT_EQ(key("calendar", "GridOrList"), "0");
    EXPECT_EQ(key("calendar", "DayWeekMonth"), "0");
    EXPECT_EQ(key("timeslots", "StartTime"), "4");

    const std::string page = folder() + "/help/help-diary-install-client.html";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder() + "/help")));
    writeFile(page, "<html></html>");
    auto opener = std::make_shared<RecordingDesktopOpen>();
    // The recording opener replaces the desktop opener only around the Help click, and the null
    // restores the usual opener before the checks.
    setDesktopOpen(opener);
    auto again = open<frmOptScreen>();
    again->cmdHelp->click();
    setDesktopOpen(nullptr);
    // Exactly one open, of the page path built under folder().
    EXPECT_EQ(opener->opened(), std::vector<std::string>{page});
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(DialcraftScreenOptionsTest, EachTabShowsItsFrameWithItsToolTip)
{
    settings("");
    auto w = open<frmOptScreen>();
    EXPECT_EQ(w->tabOpt->tabToolTip(1).toStdString(),
              "when your starts and ends, and how many 'slots' you want to display per hour");
    const QPoint place = twipsRect(360, 540, 0, 0).topLeft();
    // Going down from 3 to 0 checks that switching back to a lower tab hides each higher tab's
    // frame.
    for (int tab = 3; tab >= 0; --tab) {
        w->tabOpt->setCurrentIndex(tab);
        for (int f = 0; f < 4; ++f) EXPECT_EQ(w->frameTabs[f]->isVisible(), f == tab);
        EXPECT_EQ(w->frameTabs[tab]->pos(), place);
    }
}

// ---- Every dialog ----

struct Dialog {
    // Must match the dialog's objectName, which the modal test compares against.
    const char* name;
    // Returns a released pointer that the caller must own and delete.
    std::function<QDialog*()> open;  // loaded and shown
    // Edits that OK would write, used to prove that leaving without OK discards them.
    std::function<void(QDialog*)> change;
    std::function<void(QWidget*)> showModal;
    // The fixed dialog size in twips, turned into pixels for the check.
    QSize twips;
};

class DialcraftOptionDialogsTest : public DialcraftOptionsEnv {
protected:
    std::vector<Dialog> dialogs()
    {
        // Rebuilt on each call. The open lambdas capture this for the fixture's open helper.
        return {
            {"frmSecurity", [this] { return open<frmSecurity>().release(); },
             [](QDialog* d) { static_cast<frmSecurity*>(d)->cmbSecurity->setCurrentIndex(0); },
             showSecurity, QSize(6150, 3270)},
            {"frmNetToolbarOptions", [this] { return open<frmNetToolbarOptions>().release(); },
             [](QDialog* d) {
                 auto* w = static_cast<frmNetToolbarOptions*>(d);
                 w->optDisplay[1]->click();
                 w->cmbInterval[0]->setEditText("abc");
                 w->chkAlwaysOnTop->click();
             },
             showNetToolbarOptions, QSize(6180, 2985)},
            {"frmOptScreen", [this] { return open<frmOptScreen>().release(); },
             [](QDialog* d) {
                 auto* w = static_cast<frmOptScreen*>(d);
                 w->cmdDefault->click();
                 w->VScroll2->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                 w->optFileAccessWhere[0]->click();
             },
             showOptScreen, QSize(6990, 4095)},
        };
    }
};

TEST_F(DialcraftOptionDialogsTest, CancelEscAndTheCloseBoxLeaveTheFileByteIdentical)
{
    CreateDefaultIni();
    // Stored as 2, so the security dialog's change to index 0 is a real change that could show up
    // in the file.
    EXPECT_TRUE(WriteINI("Network", "security", "2", glbIniFile));
    const std::string before = readFile(glbIniFile);
    // The three ways out are the Cancel button, closing the window, and an Escape key sent to the
    // dialog.
    const std::function<void(QDialog*)> leave[] = {
        [](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); },
        [](QDialog* d) { d->close(); },
        [](QDialog* d) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d, &esc);
        },
    };
    for (const Dialog& dialog : dialogs())
        for (std::size_t way = 0; way < std::size(leave); ++way) {
            SCOPED_TRACE(std::string(dialog.name) + " way " + std::to_string(way));
            std::unique_ptr<QDialog> d(dialog.open());
            dialog.change(d.get());
            leave[way](d.get());
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(readFile(glbIniFile), before);
        }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(DialcraftOptionDialogsTest, OkOnADefaultFileWritesItBackUnchanged)
{
    CreateDefaultIni();
    const std::string before = readFile(glbIniFile);
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        std::unique_ptr<QDialog> d(dialog.open());
        // With nothing touched, OK must rewrite the default file into the same bytes for all three
        // dialogs.
        d->findChild<QPushButton*>("cmdOK")->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(readFile(glbIniFile), before);
    }
    EXPECT_TRUE(prompt->records().empty());
}

// A settings file that takes no key (its lock refused, as while another
// program holds it): OK shows one box naming the file and the reason, the
// dialog stays open and the file is as it was; the next OK writes and closes.
TEST_F(DialcraftOptionDialogsTest, OkThatCannotWriteSaysWhyAndStaysOpen)
{
    CreateDefaultIni();
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        const std::string before = readFile(glbIniFile);
        std::unique_ptr<QDialog> d(dialog.open());
        dialog.change(d.get());
        prompt->clearRecords();
        // The failure is set only around the first OK and cleared straight after, so the second OK
        // below writes normally.
        injectLockFailure(1);
        d->findChild<QPushButton*>("cmdOK")->click();
        injectLockFailure(0);
        EXPECT_EQ(boxTexts(),
                  std::vector<std::string>{"The settings could not be written to " + glbIniFile +
                                           CRLF + "The file is in use by another program"});
        EXPECT_TRUE(d->isVisible());
        // The refused OK must not accept the dialog, which stays open with its edits.
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ(readFile(glbIniFile), before);

        d->findChild<QPushButton*>("cmdOK")->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // The successful second OK adds no box, so the count stays at the one from the failure.
        EXPECT_EQ(prompt->records().size(), 1u);
    }
}

TEST_F(DialcraftOptionDialogsTest, EachOpensModallyOverItsOwnerAsAFixedDialog)
{
    settings("[Network]\r\nsecurity=1\r\n");
    QWidget owner;
    // A shown owner with a known geometry gives the dialogs a real parent to open over.
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        bool seen = false;
        // Registered for any QDialog, so each dialog in the table is caught by the same callback.
        whenModalOpens<QDialog>([&](QDialog& d) {
            seen = true;
            EXPECT_EQ(d.objectName().toStdString(), dialog.name);
            EXPECT_EQ(d.parentWidget(), &owner);
            EXPECT_EQ(d.size(), QSize(twipsToPixels(dialog.twips.width()),
                                      twipsToPixels(dialog.twips.height())));
            // Equal minimum and maximum sizes mean the user cannot resize the dialog.
            EXPECT_EQ(d.minimumSize(), d.maximumSize());
            const Qt::WindowFlags flags = d.windowFlags();
            EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
            // An untouched OK, so the stored security level must still read 1 after all three
            // dialogs.
            d.findChild<QPushButton*>("cmdOK")->click();
        });
        dialog.showModal(&owner);
        EXPECT_TRUE(seen);
    }
    EXPECT_EQ(key("Network", "security"), "1");
}

}  // namespace
}  // namespace daybrook::test
