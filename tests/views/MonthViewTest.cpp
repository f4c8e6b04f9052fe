#include <QCalendarWidget>
#include <QTextCharFormat>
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
