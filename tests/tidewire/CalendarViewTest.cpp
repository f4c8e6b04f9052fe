/*
 * Drives frmCalendarView: each test writes a [calendarView] section to the ini file, builds and
 * shows the window through open(), then checks its boxes, its month view mv and what it writes
 * back on closing. Positions and sizes are stored in twips and compared through the platform's
 * pixel and twip conversions. The tests cover loading the defaults and settings the window cannot
 * take, placement of the check boxes at two sizes, days carried over by the month and year boxes,
 * the font size limit, a date picked in a second month, keeping the stored place after a maximised
 * close, the layout rule calendarLayoutFor and its effect on resizing, and ShowCalendarView
 * keeping a single window.
 */
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <memory>

#include "almanor/views/MonthView.h"
#include "common/TestEnv.h"
#include "foundation/modConfig.h"
#include "platform/ProgramInfo.h"
#include "tidewire/frmCalendarView.h"

namespace daybrook::test {
namespace {

// What the configuration program writes for the calendar.
const std::string DefaultSection =
    "[calendarView]\r\nfontName=Arial\r\nfontSize=9\r\nshowtoday=1\r\nshowWeeks=0\r\n"
    "top=100\r\nleft=100\r\nheight=6000\r\nwidth=6000\r\n";

class CalendarViewTest : public TestEnv {
protected:
    void TearDown() override
    {
        // The window is destroyed before the base teardown, so it does not outlive the environment
        // it reads from.
        window.reset();
        TestEnv::TearDown();
    }

    frmCalendarView& open(const std::string& settings = DefaultSection)
    {
        // Written before the window is built, because Form_Load reads the settings.
        writeFile(glbIniFile, settings);
        window = std::make_unique<frmCalendarView>();
        // Form_Load is called before show() so the stored place and size are applied before the
        // window appears.
        window->Form_Load();
        window->show();
        return *window;
    }
    std::string setting(const char* key) { return ReadINI(glbIniFile, "calendarView", key); }

    std::unique_ptr<frmCalendarView> window;
};

int twipsOf(int pixels)
{
    return pixelsToTwips(pixels);
}

TEST_F(CalendarViewTest, OpensAsTheDefaultsSay)
{
    // A fixed clock, so the calendar opens on 7 March 2003 and the year box on 2003.
    setNow(QDateTime(QDate(2003, 3, 7), QTime(10, 0)));
    frmCalendarView& w = open();
    EXPECT_EQ(w.windowTitle(), "Calendar");
    EXPECT_EQ(w.mv->FontName(), "Arial");
    EXPECT_EQ(w.mv->FontSize(), 9);
    EXPECT_EQ(w.Combo2->currentText(), "Arial");
    EXPECT_EQ(w.Combo1->currentText(), "9");
    EXPECT_EQ(w.chkToday->checkState(), Qt::Checked);
    EXPECT_TRUE(w.mv->ShowToday());
    EXPECT_EQ(w.chkShowWeek->checkState(), Qt::Unchecked);
    EXPECT_FALSE(w.mv->ShowWeekNumbers());
    EXPECT_EQ(w.mv->Value(), QDate(2003, 3, 7));
    EXPECT_EQ(w.cmbMonth->currentText(), "Mar");
    // The year box runs from 1900 for 1100 entries, up to 2999, each with a leading space, so the
    // index is the year minus 1900: 2003 gives 103.
    EXPECT_EQ(w.cmbYear->count(), 1100);
    EXPECT_EQ(w.cmbYear->itemText(0), " 1900");
    EXPECT_EQ(w.cmbYear->currentIndex(), 103);
    EXPECT_EQ(w.cmbYear->currentText(), " 2003");

    // The stored size is the outer one, frame and all; the place as it was
    // stored goes back as it was, though a pixel holds fifteen twips.
    EXPECT_TRUE(waitFor([&] { return w.frameGeometry() == QRect(6, 6, 400, 400); }, 2000));
    w.close();
    const std::string ini = readFile(glbIniFile);
    // Numeric keys are written with a space after '=', the font keys without one.
    for (const char* line : {"showtoday= 1", "showWeeks= 0", "top= 100", "left= 100",
                             "height= 6000", "width= 6000", "fontName=Arial", "fontSize=9"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
}

// At the size the configuration program writes the top row cannot hold the
// two check boxes: they stand whole on a line of their own, the calendar
// below them. At the window's design size they stand along the top.
TEST_F(CalendarViewTest, TheCheckBoxesShowWholeAtTheStoredAndTheDesignedSize)
{
    frmCalendarView& w = open();
    // A box must lie inside the window, be at least as wide as its size hint so its text shows
    // whole, and overlap no other visible child except mv.
    const auto clear = [&w](const QWidget* box) {
        SCOPED_TRACE(box->objectName().toStdString() + " in a window of " +
                     std::to_string(w.width()));
        EXPECT_GE(box->x(), 0);
        EXPECT_LE(box->geometry().right(), w.width() - 1);
        EXPECT_GE(box->width(), box->sizeHint().width());
        // The calendar's place is checked on its own: along the top a box's
        // frame reaches a pixel or two into it, as designed.
        for (const QWidget* other : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != box && other != w.mv && other->isVisible()) {
                EXPECT_FALSE(box->geometry().intersects(other->geometry()))
                    << other->objectName().toStdString();
            }
    };
    // Waits because the window system may apply the stored size only after show().
    ASSERT_TRUE(waitFor([&] { return twipsOf(w.frameGeometry().width()) == 6000; }, 2000));
    clear(w.chkToday);
    clear(w.chkShowWeek);
    // At the stored width the boxes sit below the font box, and the calendar below them.
    EXPECT_GT(w.chkToday->y(), w.Combo1->geometry().bottom());
    EXPECT_GT(w.mv->y(), w.chkShowWeek->geometry().bottom());

    // The design size, 10590 by 7560 twips; the boxes and calendar must then stand at their design
    // positions.
    w.resize(twipsToPixels(10590), twipsToPixels(7560));
    clear(w.chkToday);
    clear(w.chkShowWeek);
    EXPECT_EQ(w.chkToday->pos(), QPoint(twipsToPixels(5760), twipsToPixels(90)));
    EXPECT_EQ(w.chkShowWeek->y(), w.chkToday->y());
    EXPECT_EQ(w.mv->pos(), QPoint(twipsToPixels(120), twipsToPixels(360)));
}

TEST_F(CalendarViewTest, SettingsTheWindowCannotTakeAreIgnored)
{
    // An empty name, a non-numeric size, out-of-range flags, a non-numeric top, an overflowing
    // left and a negative height.
    frmCalendarView& w = open(
        "[calendarView]\r\nfontName=\r\nfontSize=abc\r\nshowtoday=7\r\nshowWeeks=2\r\n"
        "top=x\r\nleft=1e300\r\nheight=-50\r\nwidth=4500\r\n");
    EXPECT_GT(w.mv->FontSize(), 0);
    // showtoday=7 reads as ticked and showWeeks=2 as greyed.
    EXPECT_EQ(w.chkToday->checkState(), Qt::Checked);
    EXPECT_EQ(w.chkShowWeek->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(w.mv->ShowWeekNumbers());  // a greyed box counts as off
    EXPECT_EQ(w.y(), 0);                    // "x" reads as 0
    // A height of -50 is refused and the design height of 7560 twips is kept, while a width of
    // 4500 is taken.
    EXPECT_EQ(twipsOf(w.height()), 7560);
    EXPECT_EQ(twipsOf(w.width()), 4500);

    // The greyed box, clicked, ticks and from then on ticks and unticks.
    w.chkShowWeek->click();
    EXPECT_EQ(w.chkShowWeek->checkState(), Qt::Checked);
    EXPECT_TRUE(w.mv->ShowWeekNumbers());
    w.chkShowWeek->click();
    EXPECT_EQ(w.chkShowWeek->checkState(), Qt::Unchecked);
    EXPECT_FALSE(w.mv->ShowWeekNumbers());
    w.chkToday->click();
    EXPECT_FALSE(w.mv->ShowToday());
}

TEST_F(CalendarViewTest, MonthAndYearBoxesCarryDaysOver)
{
    frmCalendarView& w = open();
    struct Case {
        QDate shown;
        int month;         // chosen in cmbMonth, 0 for none
        const char* year;  // typed into cmbYear, nullptr for none
        QDate expected;
    };
    // Days carry over: 31 January into February 2003 (28 days) overflows by 3 to 3 March, and in
    // 2004 (29 days) by 2 to 2 March; 29 February 2000 moved to 2001 becomes 1 March. Years
    // outside 1900 to 2999, or not numbers, leave the date alone.
    const Case cases[] = {
        {QDate(2003, 1, 31), 2, nullptr, QDate(2003, 3, 3)},
        {QDate(2004, 1, 31), 2, nullptr, QDate(2004, 3, 2)},
        {QDate(2003, 5, 31), 6, nullptr, QDate(2003, 7, 1)},
        {QDate(2000, 2, 29), 0, "2004", QDate(2004, 2, 29)},
        {QDate(2000, 2, 29), 0, "2001", QDate(2001, 3, 1)},
        {QDate(2000, 6, 15), 0, " 2999", QDate(2999, 6, 15)},
        {QDate(2000, 6, 15), 0, "99", QDate(2000, 6, 15)},
        {QDate(2000, 6, 15), 0, "3000", QDate(2000, 6, 15)},
        {QDate(2000, 6, 15), 0, "abc", QDate(2000, 6, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toString().toStdString());
        w.mv->setValue(c.shown);
        if (c.month) {
            {
                // Cleared with signals blocked so the following setCurrentIndex always counts as a
                // change, even when that month is already chosen.
                const QSignalBlocker quiet(w.cmbMonth);
                w.cmbMonth->setCurrentIndex(-1);
            }
            w.cmbMonth->setCurrentIndex(c.month - 1);
        }
        if (c.year) w.cmbYear->setEditText(c.year);
        EXPECT_EQ(w.mv->Value(), c.expected);
        // Where the date stays, the boxes are not checked.
        if (c.expected == c.shown) continue;
        // The boxes follow the calendar, also into the month carried over.
        EXPECT_EQ(w.cmbMonth->currentIndex(), c.expected.month() - 1);
        if (c.year)
            EXPECT_EQ(w.cmbYear->currentText(), c.year);  // as typed
        else
            EXPECT_EQ(w.cmbYear->currentIndex(), c.expected.year() - 1900);
    }
}

TEST_F(CalendarViewTest, ASizeTypedAbove1000IsRefusedWithAMessage)
{
    frmCalendarView& w = open();
    // A typed size takes effect at once, without Enter.
    w.Combo1->setEditText("12");
    EXPECT_EQ(w.mv->FontSize(), 12);
    // Above 1000 the size is refused with an OK box, and both the box and the view go to 15.
    w.Combo1->setEditText("2000");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Dont you think the font is big enough already ?");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
    EXPECT_EQ(w.Combo1->currentText(), "15");
    EXPECT_EQ(w.mv->FontSize(), 15);
    // Text that is not a number is ignored, and the last size stays.
    w.Combo1->setEditText("big");
    EXPECT_EQ(w.mv->FontSize(), 15);
    w.Combo2->setEditText("MS Sans Serif");
    EXPECT_EQ(w.mv->FontName(), "MS Sans Serif");
}

TEST_F(CalendarViewTest, ADateChosenInAnotherMonthMovesOnlyTheBoxes)
{
    frmCalendarView& w = open();
    ASSERT_TRUE(w.mv->setMonthRows(2));
    w.mv->setValue(QDate(1999, 12, 20));
    const auto months = w.mv->findChildren<QCalendarWidget*>();
    ASSERT_GE(months.size(), 2);
    QCalendarWidget* second = months[1];
    ASSERT_EQ(second->monthShown(), 1);
    // Selecting in the second month updates the boxes and the value, but does not scroll the
    // months.
    second->setSelectedDate(QDate(2000, 1, 10));
    EXPECT_EQ(w.cmbMonth->currentText(), "Jan");
    EXPECT_EQ(w.cmbYear->currentText(), " 2000");
    EXPECT_EQ(w.mv->Value(), QDate(2000, 1, 10));
    EXPECT_EQ(months[0]->monthShown(), 12);  // the months stay where they were
}

TEST_F(CalendarViewTest, MaximisedCloseKeepsTheStoredPlace)
{
    frmCalendarView& w = open();
    w.Combo2->setEditText("Small Fonts");
    w.chkShowWeek->click();
    w.move(twipsToPixels(3000), twipsToPixels(3000));
    w.setWindowState(Qt::WindowMaximized);
    // Closing while maximised saves the font and the week flag, but keeps the stored place and
    // width rather than the moved or maximised one.
    w.close();
    EXPECT_EQ(setting("fontName"), "Small Fonts");
    EXPECT_EQ(setting("showWeeks"), "1");
    EXPECT_EQ(setting("top"), "100");
    EXPECT_EQ(setting("left"), "100");
    EXPECT_EQ(setting("width"), "6000");

    frmCalendarView& again = open(readFile(glbIniFile));
    // All four values are multiples of 15 twips (450 is 30 pixels, 7005 is 467), so the round trip
    // through pixels writes them back exactly.
    setOuterGeometry(&again, QRect(twipsToPixels(450), twipsToPixels(300), twipsToPixels(7005),
                                   twipsToPixels(5010)));
    again.close();
    EXPECT_EQ(setting("top"), "300");
    EXPECT_EQ(setting("left"), "450");
    EXPECT_EQ(setting("height"), "5010");
    EXPECT_EQ(setting("width"), "7005");
}

TEST_F(CalendarViewTest, LayoutOfMonthsForTheWindowSize)
{
    // A month 3600 twips wide and 2700 tall.
    struct Case {
        int width, height;
        int columns, rows;  // 0: stays as it was
    };
    // With a 3600 by 2700 month: 7300 by 9000 fits 2 columns and 3 rows; 18100 fits 5 columns, but
    // 3 rows would make 15 months, so rows drop to 2; 30000 by 4000 would fit 8 columns, yet only
    // 6 are used.
    const Case cases[] = {
        {3000, 9000, 0, 0},  {2000, 3000, 0, 1},   {3100, 9000, 0, 0},   {4000, 4400, 1, 1},
        {4000, 4401, 1, 1},  {7300, 9000, 2, 3},   {11000, 12000, 3, 4}, {14500, 9000, 4, 3},
        {18100, 9000, 5, 2}, {30000, 30000, 6, 2}, {3700, 40000, 1, 12}, {30000, 4000, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const CalendarLayout layout = calendarLayoutFor(c.width, c.height, 3600, 2700);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.rows, c.rows);
        // Treating a 0 ("stays") as 1, the grid never holds more than 12 months.
        EXPECT_LE(std::max(layout.columns, 1) * std::max(layout.rows, 1), 12);
    }
}

TEST_F(CalendarViewTest, ResizingTheWindowRearrangesTheMonths)
{
    frmCalendarView& w = open();
    const QSize month = w.mv->monthSize();
    // Sizes are multiples of the widget's real month size, so the result does not depend on the
    // font.
    const auto resizeTo = [&](double columns, double rows) {
        w.resize(int(month.width() * columns), int(month.height() * rows));
    };
    resizeTo(1.5, 14);
    EXPECT_EQ(w.mv->MonthColumns(), 1);
    EXPECT_GE(w.mv->MonthRows(), 10);
    resizeTo(7, 3.5);  // from a tall column to six across: the rows give way first
    EXPECT_EQ(w.mv->MonthColumns(), 6);
    EXPECT_EQ(w.mv->MonthRows(), 2);
    w.resize(twipsToPixels(3000), twipsToPixels(4000));
    EXPECT_EQ(w.mv->MonthColumns(), 6);
    EXPECT_EQ(w.mv->MonthRows(), 1);
}

TEST_F(CalendarViewTest, ShownOneAtATime)
{
    writeFile(glbIniFile, DefaultSection);
    frmCalendarView* first = ShowCalendarView();
    ASSERT_NE(first, nullptr);
    // A second call returns the window already open instead of making another.
    EXPECT_EQ(ShowCalendarView(), first);
    EXPECT_TRUE(first->isVisible());
    first->close();
    // Closing deletes the window later, so pending deletes are flushed before checking that none
    // is loaded and that top was written.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    waitFor([] { return loadedCalendarView() == nullptr; }, 2000);
    EXPECT_EQ(loadedCalendarView(), nullptr);
    EXPECT_EQ(setting("top"), "100");
}

}  // namespace
}  // namespace daybrook::test
