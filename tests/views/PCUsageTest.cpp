/*
 * Tests of the PC-usage list and the status texts of the host window. The list's tag names its
 * line layout: under TimeDetails a line is a time and a text on the month view's day, under
 * DateTimeDetails a date, a time and a text. DecodeFileListLine finds the loaded event a line
 * stands for, SummarisePCUsage folds the lines into a total per text, and ShowPeriodStatus writes
 * the period, event, usage and task figures to the status panels and labels. Each test starts with
 * the month view on 5 December 2001.
 */
#include <gmock/gmock.h>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "ViewsEnv.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/modTasks.h"
#include "common/ViewsHostWindow.h"

namespace daybrook::test {
namespace {

using ::testing::ElementsAre;

class PCUsageTest : public ViewsEnv {
protected:
    void SetUp() override
    {
        ViewsEnv::SetUp();
        window.MonthView1()->setValue(QDate(2001, 12, 5));
    }
    QListWidget* fill(const std::string& tag, const std::vector<std::string>& lines)
    {
        // Clears the list, sets its tag, then adds the lines one at a time, so a sorted list
        // places each as it comes.
        QListWidget* list = window.lstFiles();
        list->clear();
        setListTag(list, tag);
        for (const std::string& l : lines) addFileListLine(list, l);
        return list;
    }
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        for (int i = 0; i < window.lstFiles()->count(); ++i)
            out.push_back(fileListLine(window.lstFiles(), i));
        return out;
    }

    ViewsHostWindow window;
};

TEST_F(PCUsageTest, LinesAddedTogetherLandWhereOneByOneTheyWould)
{
    // Text order as the list compares it: UTF-16 units, so "\xE9" (U+00E9)
    // after ASCII and a Latin-1 byte shown as itself.
    const std::vector<std::string> held = {"0900 Mail", "1200 Zeta"};
    const std::vector<std::string> added = {
        "1100 b", "0800 \xC3\xA9t\xC3\xA9", "1100 B", "0700 r\xE9sum\xE9", "0900 Mail", "1000 a"};
    std::vector<std::string> oneByOne = held;
    oneByOne.insert(oneByOne.end(), added.begin(), added.end());
    fill("TimeDetails", oneByOne);
    // The order from adding one line at a time is the reference the batch call is held to.
    const std::vector<std::string> expected = lines();

    QListWidget* list = fill("TimeDetails", held);
    addFileListLines(list, added);
    EXPECT_EQ(lines(), expected);
    // The batch add leaves sorting switched on.
    EXPECT_TRUE(list->isSortingEnabled());

    // A list that is not sorted keeps the order they came in.
    list->clear();
    list->setSortingEnabled(false);
    addFileListLines(list, added);
    EXPECT_EQ(lines(), added);
}

TEST_F(PCUsageTest, EachLayoutDecodesBackToItsEvent)
{
    loadEvents({eventOf("20011205", "1000", "Budget"),
                eventOf("20011205", "0930", "report.doc \xE9t\xE9", "10", "PCFile"),
                eventOf("20011206", "0800", "Browsing", "10", "PCFile"),
                eventOf("20011205", "0800", "Mail", "10", "PCFile")});

    QListWidget* list =
        fill("TimeDetails", {"0930 report.doc \xE9t\xE9", "0800 Mail", "0700 Deleted since"});
    // The list keeps its lines in text order.
    EXPECT_THAT(lines(),
                ElementsAre("0700 Deleted since", "0800 Mail", "0930 report.doc \xE9t\xE9"));
    // Indexes are into the loaded events: the 0700 line matches none and gives -1, 0800 Mail is
    // event 3, the report is event 1, and index 3, past the list's end, also gives -1.
    EXPECT_EQ(DecodeFileListLine(window.MonthView1(), list, 0), -1);
    EXPECT_EQ(DecodeFileListLine(window.MonthView1(), list, 1), 3);
    EXPECT_EQ(DecodeFileListLine(window.MonthView1(), list, 2), 1);  // bytes kept as they were
    EXPECT_EQ(DecodeFileListLine(window.MonthView1(), list, 3), -1);

    list = fill("DateTimeDetails", {"20011206 0800 Browsing", "20011205 0800 Mail", "2001"});
    // In text order the short line "2001" sorts first, and it cannot be decoded.
    EXPECT_THAT(lines(), ElementsAre("2001", "20011205 0800 Mail", "20011206 0800 Browsing"));
    EXPECT_EQ(DecodeFileListLine(window.MonthView1(), list, 1), 3);
    // Here the date comes from the line, so the Browsing line is found as event 2 though the view
    // shows the 5th.
    EXPECT_EQ(DecodeFileListLine(window.MonthView1(), list, 2), 2);
    EXPECT_EQ(DecodeFileListLine(window.MonthView1(), list, 0), -1);

    setListTag(list, "Other");
    // Under an unknown tag the line that decoded before now gives -1.
    EXPECT_EQ(DecodeFileListLine(window.MonthView1(), list, 1), -1);
}

TEST_F(PCUsageTest, SummaryTotalsEachTextOnce)
{
    loadEvents({eventOf("20011205", "0900", "Word report", "10", "PCFile"),
                eventOf("20011205", "0915", "Word report", "20", "PCFile"),
                eventOf("20011205", "1000", "Excel budget.xls", "15", "PCFile"),
                eventOf("20011205", "1030", "Excel", "5", "PCFile"),
                eventOf("20011205", "1100", "Mail", "7", "PCFile"),
                eventOf("20011205", "1130", "Mail client", "8", "PCFile"),
                eventOf("20011205", "1200", "c:\\a.doc (1200 bytes)", "1", "PCFile")});
    QListWidget* list =
        fill("TimeDetails",
             {"0900 Word report", "0915 Word report", "1000 Excel budget.xls", "1030 Excel",
              "1100 Mail", "1130 Mail client", "1200 c:\\a.doc (1200 bytes)", "1300 Not loaded"});
    SummarisePCUsage(list, window);

    // A shorter text after a longer one that begins with it joins that one;
    // the other way round they stay apart.
    EXPECT_THAT(lines(), ElementsAre("Excel budget.xls   - 20 minutes ", "Mail   - 7 minutes ",
                                     "Mail client   - 8 minutes ", "Word report   - 30 minutes "));
    // Excel 15 + 5 = 20 and Word 10 + 20 = 30; with Mail 7 and Mail client 8 the total is 65
    // minutes, written as 1 hr 5 min.
    EXPECT_EQ(captionOf(window.Label1()), " PC Summary - 1 hr 5 min using PC ");
    // The single prompt comes from the 1300 line, which matches no loaded event; the second part
    // shows the c:\a.doc line is dropped without a prompt.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Cant summarise usage");
    // Summarising leaves the list's tag as it was.
    EXPECT_EQ(listTag(list), "TimeDetails");

    prompt->clearRecords();
    list = fill("DateTimeDetails", {"20011205 1200 c:\\a.doc (1200 bytes)"});
    SummarisePCUsage(list, window);
    // A list holding only that file line ends empty at 0 min, with no prompt.
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(captionOf(window.Label1()), " PC Summary - 0 min using PC ");
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(PCUsageTest, PeriodStatusTextsByteForByte)
{
    StatusPanelBar* status = window.status();
    // A one-day period shows only its date in the first panel.
    glbNumDaysToDisplay = 1;
    ShowPeriodStatus(window, status, QDate(2001, 12, 5));
    EXPECT_EQ(status->panelText(1), "Viewing 5-Dec-01 ");
    EXPECT_EQ(status->panelText(2), "0 min   spent on  0 events  ");
    EXPECT_EQ(captionOf(window.Label1()), " PC Usage - 0 min on 0 logged events");
    EXPECT_EQ(captionOf(window.Label2()), " Tasks -  0  [approx: 0 min ]");

    glbShownEventCount = 3;
    glbTotalEventMinutes = 95;
    glbShownUsageCount = 12;
    glbTotalUsageMinutes = 40000;  // past 16 bits: counted on, written the same way
    // The task total is that of the tasks listed.
    gintTaskMinutes = 500;
    for (const char* length : {"30", "15"}) {
        EventRecord task = eventOf("20011205", "0900", "task", length, "todo");
        // Each task row carries a record line; the Tasks label counts 2 rows and 30 + 15 = 45
        // minutes, not the 500 set above.
        setTaskRowLine(new QTreeWidgetItem(window.lstTasks()),
                       FormatRecordLine(task, std::string(1, RecordSeparator), ""));
    }

    struct Case {
        std::int16_t days;
        const char* panel1;
    };
    // Seven days read as the week beginning on the given date; 31 and 11 days both read as the
    // month.
    const Case cases[] = {{7, "Viewing Week beginning 3-Dec-01"},
                          {31, "Viewing December-2001"},
                          {11, "Viewing December-2001"}};
    for (const Case& c : cases) {
        glbNumDaysToDisplay = c.days;
        ShowPeriodStatus(window, status, QDate(2001, 12, 3));
        EXPECT_EQ(status->panelText(1), c.panel1);
        // 95 minutes are written as 1 hr 35 min.
        EXPECT_EQ(status->panelText(2), "1 hr 35 min   spent on  3 events  ");
    }
    // 40000 minutes are 666 hr 40 min, since 666 * 60 = 39960.
    EXPECT_EQ(captionOf(window.Label1()), " PC Usage - 666 hr 40 min on 12 logged events");
    EXPECT_EQ(captionOf(window.Label2()), " Tasks -  2  [approx: 45 min ]");

    // A count that is no period leaves the panels as they were.
    status->setPanelText(1, "before");
    glbNumDaysToDisplay = 3;
    ShowPeriodStatus(window, status, QDate(2001, 12, 3));
    EXPECT_EQ(status->panelText(1), "before");
}

}  // namespace
}  // namespace daybrook::test
