/*
 * These tests cover the diary's display settings in three steps: colourFromText parses one colour
 * text, ReadDiarySettings reads the settings file into the glb globals, and SetupDiaryDisplay
 * applies those globals to a host window that records its sizing and redisplay calls.
 * ReadDiarySettings must run before SetupDiaryDisplay. A key it cannot read shows one message,
 * ends the program and leaves every global unchanged. A colour that SetupDiaryDisplay refuses
 * resets the back colours and writes the factory colours into the file, while the rest of the
 * display still proceeds.
 */
#include <gmock/gmock.h>
#include <QAction>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "ViewsEnv.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/modDiary.h"
#include "common/ViewsHostWindow.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ColourText, DecimalAndBlueGreenRedHexAndRefusals)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // "&H" or "&h" reads hex, decimal reads as is. Eight F digits wrap to -1 in 32 bits. A "0x"
    // prefix, trailing letters, a bare prefix, more than eight hex digits and a decimal past 32
    // bits are refused.
    const Case cases[] = {
        {"&HF0F4F4", 15791348}, {"15791348", 15791348},       {"&hf0f4f4", 15791348},
        {"&HAFC1C2", 11518402}, {"&HFFFFFFFF", -1},           {"0", 0},
        {"", std::nullopt},     {"abc", std::nullopt},        {"12abc", std::nullopt},
        {"0x10", std::nullopt}, {"&H", std::nullopt},         {"&H123456789", std::nullopt},
        {"&HG1", std::nullopt}, {"4294967296", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(colourFromText(c.text), c.value) << c.text;
    // Red is the lowest byte.
    EXPECT_EQ(*colourFromText("&HC0C0FF") & 0xFF, 0xFF);
}

class DisplaySettingsTest : public ViewsEnv {};

TEST_F(DisplaySettingsTest, ReadsColoursHeadingsRowsAndSlots)
{
    writeIni(FactoryColourSection +
             "[ListViewHeadings]\nDate=When\nDetails=What\nID=<hide>\n"
             "[TaskHeadings]\nlength=Minutes\n"
             "[appointments]\nWordwrap=1\nAutosize=0\nRowHeightMin=255\nRowHeightMax=1200\n"
             "[timeslots]\nStartTime=2\nStopTime=3\nnumTimeSlotPerHour=4\n"
             "[FileAccess]\nDisplayFileEvents=2\n");
    // FactoryColourSection supplies every colour key, so reading succeeds and shows no box.
    ReadDiarySettings();

    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(glbNormalBackColor, 0xF0F4F4);
    EXPECT_EQ(glbMultiBackColor, 0xC0C0FF);
    EXPECT_EQ(glbHeadingBackColor, 11518402);
    EXPECT_EQ(glbWeekendBackColor, 0xE0E9E9);
    EXPECT_EQ(glbSpanningBackColor, 0xC0C0C0);
    EXPECT_EQ(glbPCFileBackColor, 0xF0F4F4);
    EXPECT_EQ(glbListViewHeadings.DateEvent, "When");
    EXPECT_EQ(glbListViewHeadings.details, "What");  // keys match without case
    EXPECT_EQ(glbListViewHeadings.id, "<hide>");
    EXPECT_EQ(glbListViewHeadings.TimeEvent, "");
    EXPECT_EQ(glbTaskHeadings.length, "Minutes");
    EXPECT_TRUE(glbWordwrap);
    EXPECT_FALSE(glbAutosize);
    EXPECT_EQ(glbRowHeightMin, 255);
    EXPECT_EQ(glbRowHeightMax, 1200);
    // The slot keys are indexes: start hour is the value plus 7, stop hour the value plus 16, so 2
    // gives 9 and 3 gives 19.
    EXPECT_EQ(glbTimeSlots.StartHour, 9);
    EXPECT_EQ(glbTimeSlots.StopHour, 19);
    EXPECT_EQ(glbTimeSlots.SlotsPerHour, 4);
    EXPECT_EQ(glbDisplayFileEvents, 2);
}

TEST_F(DisplaySettingsTest, SwitchesAndHourIndexes)
{
    struct Case {
        const char* wordwrap;
        bool on;
        const char* start;
        int startHour;
        const char* stop;
        int stopHour;
    };
    // Empty keys give 7 and 16. Halves round to even after the 7 is added, so 2.5 gives 9.5 and
    // then 10, and 3.5 gives 10.5 and then 10. Numbers other than 0 turn word wrap on; text such
    // as "yes" leaves it off.
    const Case cases[] = {
        {"1", true, "", 7, "", 16},       {"2", true, "2", 9, "3", 19},
        {"0", false, "2.5", 10, "0", 16}, {"", false, "3.5", 10, "-1", 15},
        {"yes", false, "0", 7, "7", 23},
    };
    for (const Case& c : cases) {
        writeIni(FactoryColourSection + "[appointments]\nWordwrap=" + c.wordwrap +
                 "\n[timeslots]\nStartTime=" + c.start + "\nStopTime=" + c.stop + "\n");
        ReadDiarySettings();
        EXPECT_EQ(glbWordwrap, c.on) << c.wordwrap;
        EXPECT_EQ(glbTimeSlots.StartHour, c.startHour) << c.start;
        EXPECT_EQ(glbTimeSlots.StopHour, c.stopHour) << c.stop;
    }
    // No case ended the program.
    EXPECT_TRUE(ender->codes.empty());
}

TEST_F(DisplaySettingsTest, AFailedKeyShowsTheMessageEndsTheProgramAndKeepsNothing)
{
    const std::string withoutNormalBack = [] {
        std::string s = FactoryColourSection;
        // Removes the key together with its value and newline.
        s.erase(s.find("normal_BackColor"), std::string("normal_BackColor=&HF0F4F4\n").size());
        return s;
    }();
    const std::string cases[] = {
        "[appointments]\nWordwrap=1\n",                           // no [colour] section at all
        withoutNormalBack,                                        // one key missing
        "[colour]\nnormal_BackColor=light grey\n",                // not a number
        FactoryColourSection + "[timeslots]\nStartTime=32761\n",  // past 16 bits after +7
        FactoryColourSection + "[appointments]\nRowHeightMax=40000\n",
    };
    for (const std::string& ini : cases) {
        // Seeded values that a failed read must leave untouched.
        glbNormalBackColor = 123;
        glbTimeSlots.StartHour = 5;
        glbWordwrap = false;
        prompt->clearRecords();
        ender->codes.clear();
        writeIni(ini);
        ReadDiarySettings();
        // Exactly one message box for each failing file.
        ASSERT_EQ(prompt->records().size(), 1u) << ini;
        const PromptRecord& box = prompt->records()[0];
        EXPECT_EQ(box.title, "Error Reading INI file " + glbIniFile);
        EXPECT_EQ(box.text,
                  "Failed to read settings for the diary \r\nYou need to run the Dialcraft.exe "
                  "program");
        EXPECT_EQ(box.icon, PromptIcon::Information);
        EXPECT_EQ(box.buttons, PromptButtons::OK);
        EXPECT_EQ(ender->codes.size(), 1u) << ini;
        // Nothing read before the failure is kept.
        EXPECT_EQ(glbNormalBackColor, 123);
        EXPECT_EQ(glbTimeSlots.StartHour, 5);
        EXPECT_FALSE(glbWordwrap);
    }
}

TEST_F(DisplaySettingsTest, WriteDefaultColoursWritesTheFourteenFactoryKeysOnly)
{
    writeIni("[colour]\nheading_BackColor=123\nkeyword1_ForeColor=255\n[other]\nx=1\n");
    // Only factory keys are rewritten. A keyword key and other sections stay as they were.
    WriteDefaultColours();
    EXPECT_EQ(ReadINI(glbIniFile, "colour", "heading_BackColor"), "11518402");
    EXPECT_EQ(ReadINI(glbIniFile, "colour", "keyword1_ForeColor"), "255");
    EXPECT_EQ(ReadINI(glbIniFile, "other", "x"), "1");

    writeIni("[appointments]\nWordwrap=1\n");
    // Without a colour section, every factory key is written, in FactoryColours order.
    WriteDefaultColours();
    for (const FactoryColour& f : FactoryColours)
        EXPECT_EQ(ReadINI(glbIniFile, "colour", f.key), f.text) << f.key;
    const std::string text = readFile(glbIniFile);
    EXPECT_EQ(text.find("keyword"), std::string::npos);
    EXPECT_LT(text.find("normal_ForeColor"), text.find("normal_BackColor"));
    EXPECT_LT(text.find("normal_BackColor"), text.find("multi_ForeColor"));
    EXPECT_LT(text.find("today_BackColor"), text.find("PCFile_ForeColor"));
    // What it writes reads back as the same colours.
    ReadDiarySettings();
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_EQ(glbHeadingBackColor, 0xAFC1C2);
}

// The display settings applied to a host window.
class SetupDisplayTest : public ViewsEnv {
protected:
    // Writes the factory colours plus the given calendar lines and extra sections, reads them, and
    // applies them to the host window. The read must not end the program.
    void apply(const std::string& calendar, const std::string& more = {})
    {
        writeIni(FactoryColourSection + "[calendar]\n" + calendar + more);
        ReadDiarySettings();
        ASSERT_TRUE(ender->codes.empty());
        SetupDiaryDisplay(window);
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const PromptRecord& r : prompt->records()) texts.push_back(r.text);
        return texts;
    }

    ViewsHostWindow window;
};

const std::string TwelveMonths =
    "The rows and columns settings in the INI file, display more than\r\n12 months - you need "
    "to change this";
const std::string NoRows =
    "I could not read the number of rows (how many months are displayed down the page) for the "
    "Calendar from the INI file - defaulting to 1 ";
const std::string NoCols =
    "I could not read the number of columns (how many months are displayed across the page) for "
    "the Calendar from the INI file - defaulting to 1";

TEST_F(SetupDisplayTest, CalendarLayoutFromRowsAndCols)
{
    struct Case {
        const char* keys;
        std::vector<std::string> messages;
        int rows;
        int cols;
    };
    // A layout over 12 months becomes 3 by 3. A zero or missing value is reported and defaults to
    // 1.
    const Case cases[] = {
        {"rows=2\ncols=3\n", {}, 2, 3},
        {"rows=4\ncols=4\n", {TwelveMonths}, 3, 3},
        {"rows=0\ncols=0\n", {NoRows, NoCols}, 1, 1},
        {"", {NoRows, NoCols}, 1, 1},
        // 20 across is refused by the calendar, which keeps its columns.
        {"rows=0\ncols=20\n", {NoRows}, 1, 1},
        {"rows=300\ncols=300\n", {TwelveMonths}, 3, 3},
    };
    for (const Case& c : cases) {
        prompt->clearRecords();
        // Reset to 1 by 1 each time so that a refused value shows up as 1.
        window.MonthView1()->setMonthRows(1);
        window.MonthView1()->setMonthColumns(1);
        apply(std::string("ShowCalendar=1\n") + c.keys);
        EXPECT_EQ(messages(), c.messages) << c.keys;
        EXPECT_EQ(window.MonthView1()->MonthRows(), c.rows) << c.keys;
        EXPECT_EQ(window.MonthView1()->MonthColumns(), c.cols) << c.keys;
        EXPECT_FALSE(window.MonthView1()->isHidden());
        EXPECT_TRUE(window.mnuViewCalendar()->isChecked());
        // The splitter sits 50 twips right of the calendar, the lists 50 below.
        const int right = controlLeft(window.MonthView1()) + controlWidth(window.MonthView1());
        // The splitter is placed 50 twips right of the calendar. Its stored left goes through a
        // pixel round trip, hence the conversion both ways.
        EXPECT_EQ(window.sizeControlsCalls.back(), right + 50);
        EXPECT_EQ(controlLeft(window.imgSplitter()), pixelsToTwips(twipsToPixels(right + 50)));
        // The lists start 50 twips below the calendar, plus 1500.
        EXPECT_EQ(window.sizeControlsVertCalls.back(),
                  controlTop(window.MonthView1()) + controlHeight(window.MonthView1()) + 50 + 1500);
    }
}

TEST_F(SetupDisplayTest, WithoutTheCalendarEverythingMovesToTheLeftEdge)
{
    apply("ShowCalendar=1\nrows=1\ncols=1\n");
    // With the calendar shown, the grid sits to its right.
    EXPECT_GT(controlLeft(window.gridDays()), 0);
    apply("ShowCalendar=0\n");
    EXPECT_TRUE(window.MonthView1()->isHidden());
    EXPECT_FALSE(window.mnuViewCalendar()->isChecked());
    EXPECT_EQ(controlLeft(window.gridDays()), 0);
    EXPECT_EQ(controlLeft(window.lstDiary()), 0);
    EXPECT_EQ(controlLeft(window.frameToolbar()), 0);
    EXPECT_EQ(controlLeft(window.imgSplitter()), 0);
    // With no calendar the vertical sizing gets only the 1500 and the horizontal sizing 0.
    EXPECT_EQ(window.sizeControlsVertCalls.back(), 1500);
    EXPECT_EQ(window.sizeControlsCalls.back(), 0);
    // A settings file without the key hides the calendar too.
    apply("ShowCalendar=1\nrows=1\ncols=1\n");
    apply("");
    EXPECT_TRUE(window.MonthView1()->isHidden());
}

TEST_F(SetupDisplayTest, TheFileListSwitchHidesButNeverShows)
{
    apply("ShowCalendar=0\nShowFileList=1\n");
    EXPECT_FALSE(window.lstFiles()->isHidden());
    apply("ShowCalendar=0\nShowFileList=0\n");
    EXPECT_TRUE(window.lstFiles()->isHidden());
    EXPECT_FALSE(window.mnuViewFileList()->isChecked());
    EXPECT_FALSE(window.mnuPopupFileSum()->isVisible());
    apply("ShowCalendar=0\nShowFileList=1\n");
    // Once hidden, the file list stays hidden even when the key asks to show it.
    EXPECT_TRUE(window.lstFiles()->isHidden());

    // A fresh window whose settings lack the key hides the file list as well.
    ViewsHostWindow other;
    writeIni(FactoryColourSection);
    SetupDiaryDisplay(other);
    EXPECT_TRUE(other.lstFiles()->isHidden());
}

TEST_F(SetupDisplayTest, PeriodViewAndFileAccessChoices)
{
    // Collects the check marks of the first three items of a menu group.
    auto checks = [](auto item) {
        return std::vector<bool>{item(0)->isChecked(), item(1)->isChecked(), item(2)->isChecked()};
    };
    auto viewType = [&](int i) { return window.mnuViewType(i); };
    auto viewDaily = [&](int i) { return window.mnuViewTypeDaily(i); };
    auto fileSummary = [&](int i) { return window.mnuPopupFileSummary(i); };

    // Missing keys: the day view in the timed grid.
    apply("ShowCalendar=0\n");
    EXPECT_EQ(glbNumDaysToDisplay, 1);
    EXPECT_THAT(checks(viewType), ElementsAre(true, false, false));
    EXPECT_THAT(checks(viewDaily), ElementsAre(true, false, false));
    EXPECT_FALSE(window.gridDays()->isHidden());
    EXPECT_TRUE(window.lstDiary()->isHidden());
    EXPECT_TRUE(glbFileAccessInAppointments);
    EXPECT_TRUE(window.mnuViewFiles()->isChecked());

    apply("ShowCalendar=0\nDayWeekMonth=1\nGridOrList=1\n",
          "[FileAccess]\nDisplayWhere=False\nDisplayFileEvents=1\n");
    // DayWeekMonth 1 shows 7 days, and GridOrList 1 hides the grid in favour of the list.
    EXPECT_EQ(glbNumDaysToDisplay, 7);
    EXPECT_THAT(checks(viewType), ElementsAre(false, true, false));
    EXPECT_THAT(checks(viewDaily), ElementsAre(false, true, false));
    EXPECT_TRUE(window.gridDays()->isHidden());
    EXPECT_FALSE(glbFileAccessInAppointments);
    EXPECT_FALSE(window.mnuViewFiles()->isChecked());
    EXPECT_TRUE(fileSummary(1)->isChecked());

    // Values that name nothing leave the view; only "False" turns file access off.
    apply("ShowCalendar=0\nDayWeekMonth=5\nGridOrList=3\n",
          "[FileAccess]\nDisplayWhere=false\nDisplayFileEvents=7\n");
    // Out-of-range values keep the previous view. Lower-case "false" leaves file access on.
    EXPECT_EQ(glbNumDaysToDisplay, 7);
    EXPECT_THAT(checks(viewType), ElementsAre(false, true, false));
    EXPECT_THAT(checks(viewDaily), ElementsAre(false, true, false));
    EXPECT_TRUE(glbFileAccessInAppointments);
    // Other items keep their check marks.
    EXPECT_TRUE(fileSummary(1)->isChecked());

    apply("ShowCalendar=0\nDayWeekMonth=2\nGridOrList=0\n");
    // DayWeekMonth 2 shows 31 days.
    EXPECT_EQ(glbNumDaysToDisplay, 31);
    EXPECT_FALSE(window.gridDays()->isHidden());
    // The period of the calendar's date is redisplayed, in the chosen view.
    EXPECT_EQ(window.displayedDates.back(), window.MonthView1()->Value());
}

TEST_F(SetupDisplayTest, ARefusedColourBringsBackTheFactoryColours)
{
    std::string ini = FactoryColourSection;
    // 18 and 26 are the lengths of the replaced key-and-value texts.
    ini.replace(ini.find("normal_ForeColor=0"), 18, "normal_ForeColor=-5");
    ini.replace(ini.find("weekend_BackColor=&HE0E9E9"), 26, "weekend_BackColor=255");
    writeIni(ini + "[ListViewHeadings]\nID=<hide>\n[TaskHeadings]\nDate=Due\n");
    ReadDiarySettings();
    // Reading accepts both values; only the display step refuses them.
    ASSERT_EQ(glbNormalForeColor, -5);
    ASSERT_EQ(glbWeekendBackColor, 255);
    SetupDiaryDisplay(window);

    EXPECT_THAT(logText(), HasSubstr("Error reading Colour settings in SetupDiaryDisplay "
                                     "function380Invalid property value"));
    // The factory colours are written back to the settings file.
    EXPECT_EQ(ReadINI(glbIniFile, "colour", "normal_ForeColor"), "0");
    EXPECT_EQ(glbWeekendBackColor, 0xE0E9E9);  // back colours to factory
    EXPECT_EQ(glbNormalForeColor, -5);         // fore colours as they were
    // Reading again picks up the rewritten factory values.
    ReadDiarySettings();
    EXPECT_EQ(glbNormalForeColor, 0);
    EXPECT_EQ(glbWeekendBackColor, 0xE0E9E9);

    // The rest of the display still went on: columns of both lists.
    EXPECT_EQ(window.lstDiary()->columnCount(), 15);
    EXPECT_EQ(window.lstTasks()->columnCount(), 16);
    EXPECT_EQ(window.lstTasks()->headerItem()->text(1), "Due");
}

}  // namespace
}  // namespace daybrook::test
