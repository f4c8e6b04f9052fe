#include <QCalendarWidget>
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
    return view.findChildren<QCalendarWidget*>();
}

TEST_F(MonthViewTest, SelectionChangesByHandTellTheFirstDate)
{
    MonthView view;
    ASSERT_TRUE(view.setMonthColumns(2));
    view.setValue(QDate(2000, 1, 20));
    std::vector<QDate> told;
    QObject::connect(&view, &MonthView::SelChange, [&](const QDate& d) { told.push_back(d); });

    monthsOf(view)[1]->setSelectedDate(QDate(2000, 2, 3));  // the keys, or a click
    EXPECT_EQ(told, std::vector<QDate>{QDate(2000, 2, 3)});
    EXPECT_EQ(view.Value(), QDate(2000, 2, 3));
    EXPECT_EQ(monthsOf(view)[0]->monthShown(), 1);

    monthsOf(view)[0]->showNextMonth();  // the month arrow
    EXPECT_EQ(told, (std::vector<QDate>{QDate(2000, 2, 3), QDate(2000, 2, 1)}));

    view.setValue(QDate(2001, 5, 5));  // from code: no selection change by hand
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(MonthViewTest, EveryMonthIsHeadedByItsNameAndYearAndOnlyTheFirstNavigates)
{
    MonthView view;
    ASSERT_TRUE(view.setMonthRows(3));
    ASSERT_TRUE(view.setMonthColumns(4));
    view.setValue(QDate(2003, 11, 5));
    view.show();
    const QList<QCalendarWidget*> months = monthsOf(view);
    ASSERT_EQ(months.size(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const QDate page = QDate(2003, 11, 1).addMonths(i);
        const auto part = [&](const char* name) {
            return months[i]->findChild<QToolButton*>(QLatin1String(name));
        };
        ASSERT_TRUE(part("qt_calendar_monthbutton") && part("qt_calendar_yearbutton"));
        EXPECT_TRUE(part("qt_calendar_monthbutton")->isVisible());
        EXPECT_EQ(part("qt_calendar_monthbutton")->text(),
                  months[i]->locale().standaloneMonthName(page.month()));
        EXPECT_EQ(part("qt_calendar_yearbutton")->text(), QString::number(page.year()));
        EXPECT_EQ(part("qt_calendar_nextmonth")->isVisible(), i == 0);
    }
    // A click on a heading after the first reaches no button of it.
    const auto clickTakenBy = [&view](QWidget* button) {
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
    EXPECT_FALSE(view.setFontName(""));
    EXPECT_FALSE(view.setFontSize(0));
    EXPECT_FALSE(view.setFontSize(-3));
    EXPECT_FALSE(view.setFontSize(5000));
    EXPECT_TRUE(view.setFontName("Arial"));
    EXPECT_EQ(view.FontName(), "Arial");
    EXPECT_TRUE(view.setFontSize(20));
    EXPECT_EQ(view.FontSize(), 20);
    EXPECT_GT(view.monthSize().width(), small.width());
    EXPECT_EQ(view.size(), view.sizeHint());

    ASSERT_TRUE(view.setMonthColumns(3));
    EXPECT_EQ(monthsOf(view)[2]->font().pointSizeF(), 20);  // new months take the font
    EXPECT_NEAR(view.monthSize().width() * 3, view.width(), 3);
}

TEST_F(MonthViewTest, TodayMarkAndWeekNumbersFollowTheSwitches)
{
    setNow(QDateTime(QDate(2000, 1, 12), QTime(9, 0)));
    MonthView view;
    ASSERT_TRUE(view.setMonthColumns(2));
    const QDate today(2000, 1, 12);
    QCalendarWidget* first = monthsOf(view)[0];
    EXPECT_FALSE(first->dateTextFormat(today).font().bold());

    // A format of someone else's on another day stays through the switching.
    QTextCharFormat busy;
    busy.setFontItalic(true);
    first->setDateTextFormat(QDate(2000, 1, 14), busy);
    view.setShowToday(true);
    EXPECT_TRUE(first->dateTextFormat(today).font().bold());
    view.setShowToday(false);
    EXPECT_FALSE(first->dateTextFormat(today).font().bold());
    EXPECT_TRUE(first->dateTextFormat(QDate(2000, 1, 14)).font().italic());

    const int narrow = view.width();
    view.setShowWeekNumbers(true);
    for (QCalendarWidget* m : monthsOf(view))
        EXPECT_EQ(m->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    EXPECT_GT(view.width(), narrow);
    view.setShowToday(true);
    ASSERT_TRUE(view.setMonthRows(2));  // months made later follow both switches
    for (QCalendarWidget* m : monthsOf(view)) {
        EXPECT_EQ(m->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
        EXPECT_TRUE(m->dateTextFormat(today).font().bold());
    }
}

}  // namespace
}  // namespace daybrook::test
