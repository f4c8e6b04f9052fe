/*
 * Tests how DisplayEventsInList fills the diary tree from the loaded events: which events a list
 * of one, seven or thirty-one days takes and in what order, what each row shows in its columns and
 * icons, and how file-usage events move to the files list when glbFileAccessInAppointments is
 * false. SetUp hides every heading and fixes "now", so each test names only the columns it wants.
 * The list() helper then rebuilds the columns and fills the window's diary tree. The tags() helper
 * reads back each row's tag so that the order can be compared with event ids.
 */
#include <gmock/gmock.h>
#include <QListWidget>
#include <QTreeWidget>

#include "FilledViewsEnv.h"
#include "almanor/views/EventList.h"
#include "common/ViewsHostWindow.h"
#include "foundation/modControlHandling.h"

namespace daybrook::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EventListTest : public FilledViewsEnv {
protected:
    void SetUp() override
    {
        FilledViewsEnv::SetUp();
        // Every heading starts hidden, so a test shows only the columns it names; with none named
        // the tree has a single column, as the last test checks.
        for (const ListColumn& col : ListColumns) glbListViewHeadings.*col.field = HideHeading;
        // This is a global shared by all tests, so TearDown sets it back to the same value before
        // the next test.
        glbFileAccessInAppointments = true;
        // "Now": Wednesday 5 December 2001, 10:20.
        setNow(QDateTime(QDate(2001, 12, 5), QTime(10, 20, 30)));
    }
    void TearDown() override
    {
        glbFileAccessInAppointments = true;
        FilledViewsEnv::TearDown();
    }
    QTreeWidget* list(const QDate& start, int days)
    {
        // The global is set as well as passed, so anything that reads glbNumDaysToDisplay during
        // the fill sees the same span.
        glbNumDaysToDisplay = std::int16_t(days);
        QTreeWidget* lv = window.lstDiary();
        // Columns are rebuilt from the headings before every fill, so a heading a test sets just
        // before calling list() takes effect.
        SetupListColumns(glbListViewHeadings, lv);
        DisplayEventsInList(window, lv, start, std::int16_t(days), glbListViewHeadings);
        return lv;
    }
    static std::vector<std::string> tags(const QTreeWidget* lv)
    {
        std::vector<std::string> out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            out.push_back(lv->topLevelItem(i)->data(0, ListItemTagRole).toString().toStdString());
        return out;
    }
    static std::string iconKey(const QTreeWidgetItem* row, int column)
    {
        return row->data(column, ImageKeyRole).toString().toStdString();
    }
    std::vector<std::string> usageLines() { return FilledViewsEnv::usageLines(window.lstFiles()); }

    ViewsHostWindow window;
};

EventRecord withId(const std::string& date, const std::string& id)
{
    // An event on the given date at 0900 whose id is replaced, so that rows can be told apart by
    // tag alone.
    EventRecord r = eventOf(date, "0900", "x");
    r.id = id;
    return r;
}

TEST_F(EventListTest, DayWeekAndMonthTakeTheirDatesInArrayOrder)
{
    glbListViewHeadings.details = "Details";
    // February 2002: a month list runs 31 days, into March.
    loadEvents({withId("20020304", "Mar4"), withId("20020228", "Feb28"), withId("20020201", "Feb1"),
                withId("20020303", "Mar3"), withId("20020131", "Jan31"),
                withId("20020225", "Feb25"), withId("20020224", "Feb24")});
    struct Case {
        QDate start;
        int days;
        std::vector<std::string> ids;
    };
    // Rows follow the loaded array, not the date. Example: the week from 25 Feb runs to 3 Mar, and
    // the array holds Mar4, Feb28, Feb1, Mar3, Jan31, Feb25, Feb24. Of these, only Feb28, Mar3 and
    // Feb25 fall in range, and they keep that order. The 31 days from 1 Feb end on 3 Mar, so Mar4
    // and Jan31 drop out.
    const Case cases[] = {
        {QDate(2002, 2, 28), 1, {"Feb28"}},
        {QDate(2002, 2, 25), 7, {"Feb28", "Mar3", "Feb25"}},
        {QDate(2002, 2, 1), 31, {"Feb28", "Feb1", "Mar3", "Feb25", "Feb24"}},
    };
    for (const Case& c : cases) {
        QTreeWidget* lv = list(c.start, c.days);
        EXPECT_EQ(tags(lv), c.ids) << c.days;
        EXPECT_EQ(glbShownEventCount, std::int64_t(c.ids.size()));
        // The total counts 30 minutes for each event shown, so each of these events adds 30.
        EXPECT_EQ(glbTotalEventMinutes, 30 * std::int64_t(c.ids.size()));
        EXPECT_FALSE(lv->isHidden());
    }
}

TEST_F(EventListTest, RowsShowTheChosenFieldsReminderAndIcon)
{
    glbListViewHeadings.TimeEvent = "Time";
    glbListViewHeadings.Reference = "Reference";
    glbListViewHeadings.details = "Details";
    struct Case {
        const char* dateRemind;
        const char* timeRemind;
        std::int16_t state;
        QColor colour;
    };
    // Today is 20011205 and the time 1020.
    const Case cases[] = {
        {"", "1020", 0, Qt::black},        {"20011205", "0000", 0, Qt::black},
        {"20011205", "1020", 1, Qt::red},  {"20011205", "1019", 3, Qt::black},
        {"20011206", "0800", 2, Qt::blue}, {"20011204", "2300", 3, Qt::black},
    };
    std::vector<EventRecord> events;
    for (const Case& c : cases) {
        EventRecord r = eventOf("20011205", "0930", "Budget", "30", "");
        r.DateRemind = c.dateRemind;
        r.TimeRemind = c.timeRemind;
        EXPECT_EQ(GetReminderState(r), c.state) << c.dateRemind << " " << c.timeRemind;
        events.push_back(r);
    }
    loadEvents(events);
    QTreeWidget* lv = list(QDate(2001, 12, 5), 1);
    ASSERT_EQ(lv->topLevelItemCount(), 6);
    ASSERT_EQ(lv->columnCount(), 4);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QTreeWidgetItem* row = lv->topLevelItem(i);
        EXPECT_EQ(row->text(1), "0930");
        // Shown as "general"; the record keeps its empty Reference.
        EXPECT_EQ(row->text(2), "general");
        EXPECT_EQ(row->text(3), "Budget");
        // With no reference, the details column carries the "general" icon, matching the text
        // shown in column 2.
        EXPECT_EQ(iconKey(row, 3), "general");
        EXPECT_EQ(row->foreground(3).color(), cases[i].colour);
        const bool reminder = cases[i].state != 0;
        // Any nonzero reminder state puts the reminder icon in column 0 with empty text. Otherwise
        // column 0 holds a single space and has no icon.
        EXPECT_EQ(row->text(0), reminder ? "" : " ");
        EXPECT_EQ(iconKey(row, 0), reminder ? "reminder" : "");
    }
    EXPECT_EQ(glbDiaryEvents[0].Reference, "");

    // What is set on a row afterwards shows over what the fill gave it.
    QTreeWidgetItem* row = lv->topLevelItem(2);
    // Row 2 is the red, state 1 event. Text and colour set after the fill replace what the fill
    // gave that cell and leave the other columns as they were.
    row->setText(3, "Budget moved");
    row->setForeground(3, QColor(Qt::green));
    EXPECT_EQ(row->text(3), "Budget moved");
    EXPECT_EQ(row->foreground(3).color(), QColor(Qt::green));
    EXPECT_EQ(row->text(1), "0930");
}

TEST_F(EventListTest, UsageEventsGoToTheUsageListUnlessShownAmongAppointments)
{
    glbListViewHeadings.details = "Details";
    EventRecord edit = eventOf("20011205", "0930", "report.doc", "20", "Edit");
    edit.Action = "PCFile";
    EventRecord view = eventOf("20011206", "1000", "notes.txt", "5", "PCFile");
    // "Edit" alone shows no file icon among the appointments, but it is a
    // file event for the usage list, as beside the grid.
    EventRecord plain = eventOf("20011205", "1100", "Plan", "30", "Edit");
    EventRecord meeting = eventOf("20011205", "1200", "Lunch", "45", "Meeting");
    loadEvents({edit, view, plain, meeting});

    // The week from 3 Dec covers 5 and 6 Dec. Only the details heading is set, so column 1 holds
    // the action icon: "save" for an Action of PCFile, "open" for the PCFile event, and "general"
    // for the event that has only "Edit".
    QTreeWidget* lv = list(QDate(2001, 12, 3), 7);
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    EXPECT_EQ(iconKey(lv->topLevelItem(0), 1), "save");
    EXPECT_EQ(iconKey(lv->topLevelItem(1), 1), "open");
    EXPECT_EQ(iconKey(lv->topLevelItem(2), 1), "general");
    EXPECT_THAT(usageLines(), IsEmpty());

    // With usage kept out of the appointments, the three file events go to the files list and only
    // the meeting stays. Their minutes add up as 20 + 30 + 5 = 55.
    glbFileAccessInAppointments = false;
    lv = list(QDate(2001, 12, 3), 7);
    EXPECT_EQ(tags(lv), std::vector<std::string>{meeting.id});
    // A list of several days tags the usage list DateTimeDetails, and each usage line starts with
    // the date.
    EXPECT_EQ(listTag(window.lstFiles()), "DateTimeDetails");
    EXPECT_THAT(usageLines(), ElementsAre("20011205 0930 report.doc", "20011205 1100 Plan",
                                          "20011206 1000 notes.txt"));
    EXPECT_EQ(glbShownUsageCount, 3);
    EXPECT_EQ(glbTotalUsageMinutes, 55);
    EXPECT_EQ(glbShownEventCount, 1);

    // The files list is cleared first, so the one-day fill's lines are not added after the week's.
    // That fill uses TimeDetails, drops the date, and keeps only the two events of 5 Dec.
    window.lstFiles()->clear();
    lv = list(QDate(2001, 12, 5), 1);
    EXPECT_EQ(listTag(window.lstFiles()), "TimeDetails");
    EXPECT_THAT(usageLines(), ElementsAre("0930 report.doc", "1100 Plan"));
}

TEST_F(EventListTest, EveryHeadingHiddenLeavesBareRows)
{
    EventRecord r = eventOf("20011205", "0930", "Budget");
    r.DateRemind = "20011206";
    r.TimeRemind = "0800";
    loadEvents({r});
    QTreeWidget* lv = list(QDate(2001, 12, 5), 1);
    ASSERT_EQ(lv->columnCount(), 1);
    ASSERT_EQ(lv->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = lv->topLevelItem(0);
    // Even with every heading hidden, the reminder for tomorrow still puts its icon in the only
    // column, and no foreground brush is set there.
    EXPECT_EQ(iconKey(row, 0), "reminder");
    EXPECT_EQ(row->foreground(0).style(), Qt::NoBrush);
    EXPECT_EQ(glbShownEventCount, 1);
}

}  // namespace
}  // namespace daybrook::test
