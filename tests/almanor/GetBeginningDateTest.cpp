#include <gtest/gtest.h>

#include "almanor/views/GetBeginningDate.h"
#include "diary_store/modPIM_Interface.h"

namespace daybrook::test {
namespace {

TEST(GetBeginningDateTest, FirstDayOfEachPeriod)
{
    struct Case {
        std::int16_t days;
        QDate date;
        QDate first;
    };
    const Case cases[] = {
        {1, QDate(2024, 3, 17), QDate(2024, 3, 17)},  // a Sunday, day view
        {7, QDate(2024, 3, 17), QDate(2024, 3, 11)},  // a Sunday: the Monday six days back
        {7, QDate(2024, 3, 11), QDate(2024, 3, 11)},  // a Monday is its own week's start
        {7, QDate(2024, 3, 13), QDate(2024, 3, 11)},  // a Wednesday
        {7, QDate(2024, 3, 1), QDate(2024, 2, 26)},   // the week reaches into February
        {31, QDate(2024, 3, 31), QDate(2024, 3, 1)},  // the 31st
        {31, QDate(2024, 2, 29), QDate(2024, 2, 1)},
        {1, QDate(2024, 3, 31), QDate(2024, 3, 31)},
        {3, QDate(2024, 3, 31), QDate()},  // no such view
    };
    const std::int16_t saved = glbNumDaysToDisplay;
    for (const Case& c : cases) {
        glbNumDaysToDisplay = c.days;
        EXPECT_EQ(GetBeginningDate(c.date), c.first)
            << c.days << " days, " << c.date.toString(Qt::ISODate).toStdString();
    }
    glbNumDaysToDisplay = saved;
}

}  // namespace
}  // namespace daybrook::test
