/*
 * Tests of SetupListColumns, which builds a tree widget's columns from the fields of a heading
 * record not set to "<hide>", and of AddRecordToResultsList, which adds a row laid out to match
 * glbListViewHeadings and counts it into the result count and the total of minutes. In both tests
 * column 0 is a zero-width column headed by the reminder image key.
 */
#include <gmock/gmock.h>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include "ViewsEnv.h"
#include "foundation/modControlHandling.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

using ::testing::ElementsAre;

struct ResultsWindow {
    QTreeWidget list;
};

std::vector<std::string> headings(QTreeWidget* lv)
{
    std::vector<std::string> out;
    for (int c = 0; c < lv->columnCount(); ++c)
        out.push_back(lv->headerItem()->text(c).toStdString());
    return out;
}

EventRecord allHidden()
{
    EventRecord h;
    // Sets every field named in ListColumns through its member pointer, so a test then unhides
    // only the fields it sets afterwards.
    for (const ListColumn& col : ListColumns) h.*col.field = "<hide>";
    return h;
}

class ListColumnsTest : public ViewsEnv {};

TEST_F(ListColumnsTest, ColumnsFollowTheHeadingRecord)
{
    EventRecord h = allHidden();
    h.details = "Details";
    h.DateEvent = "Date";
    h.length = "";          // empty: shown with an empty heading
    h.Priority = "<HIDE>";  // not the hide marker
    h.TimeEvent = "Time";
    QTreeWidget lv;
    lv.addTopLevelItem(new QTreeWidgetItem);
    lv.show();
    SetupListColumns(h, &lv);

    // Setting up the columns leaves the list hidden, though it was shown before.
    EXPECT_TRUE(lv.isHidden());
    // Columns come out in ListColumns order, not the order the fields were set above: reminder,
    // date, time, length, priority, details.
    EXPECT_THAT(headings(&lv), ElementsAre("", "Date", "Time", "", "<HIDE>", "Details"));
    EXPECT_EQ(lv.header()->sectionSize(0), 0);
    EXPECT_EQ(lv.headerItem()->data(0, ImageKeyRole).toString(), "reminder");
    EXPECT_EQ(lv.header()->sectionSize(1), twipsToPixels(1240));
    EXPECT_EQ(lv.header()->sectionSize(2), twipsToPixels(640));
    EXPECT_EQ(lv.header()->sectionSize(3), twipsToPixels(540));
    // Priority has no set width, so it keeps the header's default.
    EXPECT_EQ(lv.header()->sectionSize(4), lv.header()->defaultSectionSize());

    SetupListColumns(allHidden(), &lv);
    EXPECT_EQ(lv.columnCount(), 1);
    // Only the reminder column stands, and it stays at width 0 once shown.
    lv.resize(400, 200);
    lv.show();
    // processEvents lets the show and resize take effect before the width is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(lv.header()->sectionSize(0), 0);
}

TEST_F(ListColumnsTest, ResultRowsLineUpWithTheColumnsAndCountMinutes)
{
    glbListViewHeadings = allHidden();
    // Only length, id and details are shown, so a row holds reminder, length, id and details in
    // that order.
    glbListViewHeadings.length = "Mins";
    glbListViewHeadings.id = "ID";
    glbListViewHeadings.details = "What";
    ResultsWindow w;
    SetupListColumns(glbListViewHeadings, &w.list);

    EventRecord r = eventOf("20011205", "0930", "Budget", "45");
    AddRecordToResultsList(r, &w.list);
    r.length = "1440";
    r.id = "D200112050002";
    AddRecordToResultsList(r, &w.list);

    ASSERT_EQ(w.list.topLevelItemCount(), 2);
    const QTreeWidgetItem* first = w.list.topLevelItem(0);
    EXPECT_EQ(first->text(0), "");
    // The record's id also goes into the reminder column's tag role.
    EXPECT_EQ(first->data(0, ListItemTagRole).toString(), "D200112050001");
    // Here a length is padded on the right to four characters: 45 becomes "45  " while 1440 stays
    // as it is.
    EXPECT_EQ(first->text(1), "45  ");
    EXPECT_EQ(first->text(2), "D200112050001");
    EXPECT_EQ(first->text(3), "Budget");
    EXPECT_EQ(w.list.topLevelItem(1)->text(1), "1440");
    // 45 + 1440 = 1485 minutes over the two rows.
    EXPECT_EQ(glbTotalEventMinutes, 1485);
    EXPECT_EQ(glbResultCount, 2);

    glbListViewHeadings = allHidden();
    AddRecordToResultsList(r, &w.list);
    // With every heading hidden, a new row has only the reminder column.
    EXPECT_EQ(w.list.topLevelItem(2)->columnCount(), 1);
}

}  // namespace
}  // namespace daybrook::test
