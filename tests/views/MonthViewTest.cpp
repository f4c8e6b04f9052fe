/*
 * Tests of MonthView, which shows a grid of QCalendarWidget months, set by rows and columns,
 * starting from the month of its value. They drive the calendars as a user would, through their
 * selection, their month arrow and mouse events on the day table, and check the SelChange and
 * DateClick signals. Further checks cover the month headings, the font setters' refusals, the
 * today mark, week numbers, and runs of days under MultiSelect and MaxSelCount.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <vector>

#include "almanor/views/MonthView.h"
#include "common/TestEnv.h"

namespace daybrook::test {
namespace {

using MonthViewTest = TestEnv;

QList<QCalendarWidget*> monthsOf(const MonthView& view)
{
    // The tests index this list as the view's months, first month first.
    return view.findChildren<QCalendarWidget*>();
}

TEST_F(MonthViewTest, SelectionChangesByHandTellTheFirstDate)
{
    MonthView view;
    ASSERT_TRUE(view.setMonthColumns(2));
    view.setValue(QDate(2000, 1, 20));
    std::vector<QDate> told;
    // Records each SelChange date, so the test sees which changes were told.
    QObject::connect(&view, &MonthView::SelChange, [&](const QDate& d) { told.push_back(d); });

    monthsOf(view)[1]->setSelectedDate(QDate(2000, 2, 3));  // the keys, or a click
    EXPECT_EQ(told, std::vector<QDate>{QDate(2000, 2, 3)});
    EXPECT_EQ(view.Value(), QDate(2000, 2, 3));
    // After a selection in the second month the first still shows January, so the pages do not
    // move.
    EXPECT_EQ(monthsOf(view)[0]->monthShown(), 1);

    monthsOf(view)[0]->showNextMonth();  // the month arrow
    // Turning the page is told as the first day of the month now shown.
    EXPECT_EQ(told, (std::vector<QDate>{QDate(2000, 2, 3), QDate(2000, 2, 1)}));

    view.setValue(QDate(2001, 5, 5));  // from code: no selection change by hand
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(MonthViewTest, EveryMonthIsHeadedByItsNameAndYearAndOnlyTheFirstNavigates)
{
    MonthView view;
    ASSERT_TRUE(view.setMonthRows(3));
    ASSERT_TRUE(view.setMonthColumns(4));
    // Three rows of four columns make 12 months, the first showing November 2003 and the rest
    // running on into 2004.
    view.setValue(QDate(2003, 11, 5));
    view.show();
    const QList<QCalendarWidget*> months = monthsOf(view);
    ASSERT_EQ(months.size(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Month i shows the i-th month after November 2003: i = 2 is January 2004.
        const QDate page = QDate(2003, 11, 1).addMonths(i);
        const auto part = [&](const char* name) {
            return months[i]->findChild<QToolButton*>(QLatin1String(name));
        };
        // These are the object names Qt gives the calendar's own navigation buttons.
        ASSERT_TRUE(part("qt_calendar_monthbutton") && part("qt_calendar_yearbutton"));
        EXPECT_TRUE(part("qt_calendar_monthbutton")->isVisible());
        EXPECT_EQ(part("qt_calendar_monthbutton")->text(),
                  months[i]->locale().standaloneMonthName(page.month()));
        EXPECT_EQ(part("qt_calendar_yearbutton")->text(), QString::number(page.year()));
        EXPECT_EQ(part("qt_calendar_nextmonth")->isVisible(), i == 0);
    }
    // A click on a heading after the first reaches no button of it.
    const auto clickTakenBy = [&view](QWidget* button) {
        // A click counts as taken when the widget found at the button's centre, in view
        // coordinates, is the button itself; anything laid over it makes this false.
        return view.childAt(button->mapTo(&view, button->rect().center())) == button;
    };
    EXPECT_TRUE(clickTakenBy(months[0]->findChild<QToolButton*>("qt_calendar_monthbutton")));
    for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"})
        EXPECT_FALSE(clickTakenBy(months[5]->findChild<QToolButton*>(name))) << name;
}

TEST_F(MonthViewTest, FontRefusesWhatNoFontTakesAndTheMonthsGrowWithIt)
{
    MonthView view;
    const QSize small = view.monthSize();
    // An empty name and sizes of zero, below zero or too large are all refused with false.
    EXPECT_FALSE(view.setFontName(""));
    EXPECT_FALSE(view.setFontSize(0));
    EXPECT_FALSE(view.setFontSize(-3));
    EXPECT_FALSE(view.setFontSize(5000));
    EXPECT_TRUE(view.setFontName("Arial"));
    EXPECT_EQ(view.FontName(), "Arial");
    EXPECT_TRUE(view.setFontSize(20));
    EXPECT_EQ(view.FontSize(), 20);
    // A larger font makes each month wider.
    EXPECT_GT(view.monthSize().width(), small.width());
    // After the change the view is sized to its own size hint.
    EXPECT_EQ(view.size(), view.sizeHint());

    ASSERT_TRUE(view.setMonthColumns(3));
    EXPECT_EQ(monthsOf(view)[2]->font().pointSizeF(), 20);  // new months take the font
    // Three months side by side fill the view's width, to within 3 pixels.
    EXPECT_NEAR(view.monthSize().width() * 3, view.width(), 3);
}

TEST_F(MonthViewTest, TodayMarkAndWeekNumbersFollowTheSwitches)
{
    setNow(QDateTime(QDate(2000, 1, 12), QTime(9, 0)));
    MonthView view;
    ASSERT_TRUE(view.setMonthColumns(2));
    const QDate today(2000, 1, 12);
    QCalendarWidget* first = monthsOf(view)[0];
    // Today's date is not bold until the switch is turned on.
    EXPECT_FALSE(first->dateTextFormat(today).font().bold());

    // A format of someone else's on another day stays through the switching.
    QTextCharFormat busy;
    busy.setFontItalic(true);
    first->setDateTextFormat(QDate(2000, 1, 14), busy);
    view.setShowToday(true);
    EXPECT_TRUE(first->dateTextFormat(today).font().bold());
    view.setShowToday(false);
    EXPECT_FALSE(first->dateTextFormat(today).font().bold());
    // Turning the mark off clears today's format only; the italic day keeps its own.
    EXPECT_TRUE(first->dateTextFormat(QDate(2000, 1, 14)).font().italic());

    const int narrow = view.width();
    view.setShowWeekNumbers(true);
    for (QCalendarWidget* m : monthsOf(view))
        EXPECT_EQ(m->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    // The week-number column makes the view wider.
    EXPECT_GT(view.width(), narrow);
    view.setShowToday(true);
    ASSERT_TRUE(view.setMonthRows(2));  // months made later follow both switches
    for (QCalendarWidget* m : monthsOf(view)) {
        EXPECT_EQ(m->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
        EXPECT_TRUE(m->dateTextFormat(today).font().bold());
    }
}

// A press, moves and a release of the left button over days of the view.
void mouseOnDays(MonthView& view, const std::vector<QDate>& path,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QCalendarWidget* first = monthsOf(view)[0];
    // Events go to the first month's day table, found by its Qt object name; its viewport takes
    // the mouse events.
    auto* days = first->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_TRUE(days);
    QWidget* target = days->viewport();
    // dayCentre gives a day's centre in view coordinates, mapped here into the viewport's.
    const auto at = [&](const QDate& d) { return target->mapFrom(&view, view.dayCentre(d)); };
    const auto send = [&](QEvent::Type type, const QDate& d, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        const QPointF p = at(d);
        // Every event carries the same modifiers, so a shift-click holds shift on press, moves and
        // release.
        QMouseEvent e(type, p, target->mapToGlobal(p), button, buttons, modifiers);
        QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
    for (std::size_t i = 1; i < path.size(); ++i)
        send(QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton);
    // The release lands on the path's last day, so a one-day path is a plain click.
    send(QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
}

TEST_F(MonthViewTest, RunOfDaysByShiftClickOrDragUpToItsLimit)
{
    MonthView view;
    view.setValue(QDate(2024, 3, 4));
    view.show();
    std::vector<QDate> clicks;
    QObject::connect(&view, &MonthView::DateClick, [&](const QDate& d) { clicks.push_back(d); });
    const auto run = [&view] { return std::make_pair(view.SelStart(), view.SelEnd()); };
    using Run = std::pair<QDate, QDate>;

    // Without MultiSelect a shift-click chooses one day, as in Almanor.
    mouseOnDays(view, {QDate(2024, 3, 6)}, Qt::ShiftModifier);
    EXPECT_EQ(run(), Run(QDate(2024, 3, 6), QDate(2024, 3, 6)));
    // Without MultiSelect a range set from code is refused.
    EXPECT_FALSE(view.setSelRange(QDate(2024, 3, 6), QDate(2024, 3, 7)));

    view.setMultiSelect(true);
    // The limit counts both ends, so from the 12th a run can reach the 16th.
    ASSERT_TRUE(view.setMaxSelCount(5));
    clicks.clear();
    // A plain click sets the day the shift-clicks measure from.
    mouseOnDays(view, {QDate(2024, 3, 12)});
    mouseOnDays(view, {QDate(2024, 3, 14)}, Qt::ShiftModifier);
    EXPECT_EQ(run(), Run(QDate(2024, 3, 12), QDate(2024, 3, 14)));
    // The value stays at the day first pressed.
    EXPECT_EQ(view.Value(), QDate(2024, 3, 12));
    // Backwards from the day first pressed.
    mouseOnDays(view, {QDate(2024, 3, 9)}, Qt::ShiftModifier);
    // The run now ends at the 12th, the day first pressed.
    EXPECT_EQ(run(), Run(QDate(2024, 3, 9), QDate(2024, 3, 12)));
    // Six days from the 12th are one too many: the run before stays.
    mouseOnDays(view, {QDate(2024, 3, 17)}, Qt::ShiftModifier);
    EXPECT_EQ(run(), Run(QDate(2024, 3, 9), QDate(2024, 3, 12)));
    // DateClick was told for all four clicks, the refused shift-click included.
    EXPECT_EQ(clicks.size(), 4u);

    // A drag goes as far as the limit lets it and stays there.
    mouseOnDays(view, {QDate(2024, 3, 20), QDate(2024, 3, 22), QDate(2024, 3, 29)});
    // Moving to the 29th, past the limit, leaves the run at the 22nd, the last day reached; it is
    // not cut back to the 24th.
    EXPECT_EQ(run(), Run(QDate(2024, 3, 20), QDate(2024, 3, 22)));
    mouseOnDays(view, {QDate(2024, 3, 20), QDate(2024, 3, 24)});
    // A drag ending on the 24th, five days in, is taken whole.
    EXPECT_EQ(run(), Run(QDate(2024, 3, 20), QDate(2024, 3, 24)));

    // The run shows in the selection's colours, and goes with it.
    QCalendarWidget* month = monthsOf(view)[0];
    const QBrush highlight = view.palette().brush(QPalette::Highlight);
    EXPECT_EQ(month->dateTextFormat(QDate(2024, 3, 22)).background(), highlight);
    // Setting the value from code shrinks the run to that one day and takes the highlight off the
    // old run's days.
    view.setValue(QDate(2024, 3, 2));
    EXPECT_EQ(run(), Run(QDate(2024, 3, 2), QDate(2024, 3, 2)));
    EXPECT_NE(month->dateTextFormat(QDate(2024, 3, 22)).background(), highlight);

    // From code, in either order, within the limit only.
    EXPECT_TRUE(view.setSelRange(QDate(2024, 4, 2), QDate(2024, 3, 31)));
    EXPECT_EQ(run(), Run(QDate(2024, 3, 31), QDate(2024, 4, 2)));
    // 1 to 6 April is six days, over the limit, so it is refused and the run stays.
    EXPECT_FALSE(view.setSelRange(QDate(2024, 4, 1), QDate(2024, 4, 6)));
    EXPECT_EQ(run(), Run(QDate(2024, 3, 31), QDate(2024, 4, 2)));
    // A lower limit keeps the run's first days; switching off keeps its first.
    ASSERT_TRUE(view.setMaxSelCount(2));
    // A limit of 2 cuts 31 March to 2 April down to 31 March and 1 April.
    EXPECT_EQ(run(), Run(QDate(2024, 3, 31), QDate(2024, 4, 1)));
    // A limit of 0 is refused.
    EXPECT_FALSE(view.setMaxSelCount(0));
    view.setMultiSelect(false);
    EXPECT_EQ(run(), Run(QDate(2024, 3, 31), QDate(2024, 3, 31)));
}

}  // namespace
}  // namespace daybrook::test
