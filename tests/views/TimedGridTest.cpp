#include <gmock/gmock.h>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextOption>
#include <utility>

#include "FilledViewsEnv.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GridLayout.h"
#include "almanor/views/TimedGrid.h"
#include "almanor/views/WrappedCellText.h"
#include "common/ViewsHostWindow.h"
#include "platform/GuiSeams.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const QDate Wednesday(2001, 12, 5);
const QDate Monday(2001, 12, 3);

class TimedGridTest : public FilledViewsEnv {
protected:
    void SetUp() override
    {
        FilledViewsEnv::SetUp();
        glbRowHeightMax = 750;
        glbSpanningBackColor = 0xC0C0C0;
        glbSpanningForeColor = 0x000080;
        glbPCFileBackColor = 0x00FFFF;
        glbPCFileForeColor = 0x008000;
        glbWeekendBackColor = 0xE0E9E9;
    }

    // Lays the grid out for the days and fills it, as the main window does.
    QTableWidget* show(const QDate& first, int days, bool fileAccessInGrid = false)
    {
        glbNumDaysToDisplay = std::int16_t(days);
        QTableWidget* g = window.gridDays();
        SetupGrid(glbTimeSlots, g, first, std::int16_t(days), window);
        window.lstFiles()->clear();
        DisplayScheduleInGrid(glbTimeSlots, g, first, std::int16_t(days), fileAccessInGrid,
                              window.lstFiles());
        return g;
    }
    QColor back(int r, int c) { return brushOf(r, c, true); }
    QColor fore(int r, int c) { return brushOf(r, c, false); }
    std::vector<std::string> usageLines() { return FilledViewsEnv::usageLines(window.lstFiles()); }

    ViewsHostWindow window;

private:
    // The cell's own colour; invalid when it has none.
    QColor brushOf(int r, int c, bool background)
    {
        const QTableWidgetItem* item = window.gridDays()->item(r, c);
        if (!item) return {};
        const QBrush b = background ? item->background() : item->foreground();
        return b.style() == Qt::NoBrush ? QColor() : b.color();
    }
};

EventRecord withId(EventRecord r, const std::string& seq)
{
    r.id = "D" + r.DateEvent + seq;
    return r;
}

TEST_F(TimedGridTest, EventsOfOneSlotShareACellAndClearTheRowKey)
{
    glbLogLevel = 3;
    loadEvents({withId(eventOf("20011205", "0930", "Budget", "60"), "0001"),
                withId(eventOf("20011205", "0945", "Call back", "15"), "0002"),
                withId(eventOf("20011205", "0900", " Stand-up ", "30"), "0003"),
                withId(eventOf("20011205", "0950", "Memo", "5"), "0004")});
    QTableWidget* g = show(Wednesday, 1);

    EXPECT_EQ(gridCellText(g, 2, 2), "Budget (0945)Call back (0950)Memo");
    EXPECT_EQ(rowData(g, 2), 0);
    EXPECT_EQ(back(2, 2), toQColor(glbMultiBackColor));
    EXPECT_EQ(fore(2, 2), toQColor(glbMultiForeColor));
    // The first event's span still shades the row below.
    EXPECT_EQ(back(3, 2), toQColor(glbSpanningBackColor));
    EXPECT_EQ(fore(3, 2), toQColor(glbSpanningForeColor));
    EXPECT_EQ(gridCellText(g, 3, 2), "");
    // An event alone in its cell: trimmed details, its key, no colours.
    EXPECT_EQ(gridCellText(g, 1, 2), "Stand-up");
    EXPECT_EQ(rowData(g, 1), 12050003);
    EXPECT_FALSE(back(1, 2).isValid());

    EXPECT_EQ(glbShownEventCount, 4);
    EXPECT_EQ(glbTotalEventMinutes, 110);
    EXPECT_EQ(glbShownUsageCount, 0);
    EXPECT_THAT(logText(), HasSubstr(" DISPLAYSCHEDULEINGRID:  row=2rowdata=12050001 (on 20011205 "
                                     "at 0930) ID=D200112050001 details=Budget"));
}

TEST_F(TimedGridTest, EveryRowTheEventsTimeOverlapsIsBusyUpToTheLastRow)
{
    struct Case {
        const char* time;
        const char* length;
        std::vector<int> shaded;
    };
    // 2 slots per hour from 9 am: row 1 is 9:00, row 2 9:30, row 14 3:30 pm.
    // An event that fits its own row takes no spanning colours.
    const Case cases[] = {
        {"0930", "15", {}},         {"0930", "45", {2, 3}},    {"0930", "75", {2, 3, 4}},
        {"0930", "90", {2, 3, 4}},  {"1900", "120", {21, 22}}, {"0930", "abc", {}},
        {"1900", "9e30", {21, 22}}, {"0900", "75", {1, 2, 3}}, {"1535", "60", {14, 15, 16}},
        {"1530", "60", {14, 15}},   {"0920", "20", {1, 2}},    {"0900", "30", {}},
        {"0800", "90", {}},         {"0800", "120", {1, 2}},   {"0900", "0", {}},
    };
    // A week at a time, one case a day.
    for (std::size_t from = 0; from < std::size(cases); from += 7) {
        const std::size_t n = std::min<std::size_t>(7, std::size(cases) - from);
        std::vector<EventRecord> events;
        for (std::size_t i = 0; i < n; ++i)
            events.push_back(eventOf(FormatDate(Monday.addDays(qint64(i)), "yyyymmdd"),
                                     cases[from + i].time, "x", cases[from + i].length));
        loadEvents(events);
        QTableWidget* g = show(Monday, 7);
        ASSERT_EQ(g->rowCount(), 23);  // the 7 pm slot is row 21, 7:30 the last

        for (std::size_t i = 0; i < n; ++i) {
            const Case& c = cases[from + i];
            std::vector<int> shaded;
            for (int r = 1; r < g->rowCount(); ++r)
                if (back(r, int(i) + 2) == toQColor(glbSpanningBackColor)) shaded.push_back(r);
            EXPECT_EQ(shaded, c.shaded) << c.time << " " << c.length;
        }
    }
}

TEST_F(TimedGridTest, AnEventJoiningACellStillMarksTheRowsBelowItRunsInto)
{
    loadEvents({withId(eventOf("20011205", "0900", "Stand-up", "30"), "0001"),
                withId(eventOf("20011205", "0910", "Workshop", "80"), "0002")});
    QTableWidget* g = show(Wednesday, 1);

    EXPECT_EQ(gridCellText(g, 1, 2), "Stand-up (0910)Workshop");
    EXPECT_EQ(back(1, 2), toQColor(glbMultiBackColor));
    for (int r : {2, 3}) EXPECT_EQ(back(r, 2), toQColor(glbSpanningBackColor)) << r;
    EXPECT_FALSE(back(4, 2).isValid());
}

TEST_F(TimedGridTest, PrivateEventsGreyTheLastRowTheyCover)
{
    EventRecord spanning = eventOf("20011205", "0930", "Doctor", "60");
    spanning.status = "Private";
    EventRecord single = eventOf("20011205", "1100", "Bank", "30");
    single.status = "Private";
    EventRecord notQuite = eventOf("20011205", "1200", "Gym", "30");
    notQuite.status = "private";
    loadEvents({spanning, single, notQuite});
    QTableWidget* g = show(Wednesday, 1);

    EXPECT_EQ(gridCellText(g, 2, 2), "Doctor");
    EXPECT_EQ(back(2, 2), toQColor(glbSpanningBackColor));
    EXPECT_EQ(fore(2, 2), toQColor(glbSpanningForeColor));
    EXPECT_EQ(back(3, 2), toQColor(glbSpanningBackColor));
    EXPECT_EQ(fore(3, 2), greyTextColour());
    EXPECT_EQ(fore(5, 2), greyTextColour());
    EXPECT_FALSE(fore(7, 2).isValid());
}

TEST_F(TimedGridTest, FileEventsGoToTheUsageListOrTheGrid)
{
    struct Case {
        const char* reference;
        const char* action;
        const char* url;
        bool inGrid;
        std::int16_t displayFileEvents;
        int days;
        std::vector<std::string> lines;  // none and not in the grid: left out
        bool cell;
    };
    const Case cases[] = {
        {"PCFile", "", "", false, 0, 1, {"0930 report.doc"}, false},
        {"PCFile", "", "", true, 0, 1, {}, true},
        {"general", "Usage", "", false, 0, 7, {"20011205 0930 report.doc"}, false},
        {"general", "Usage", "", false, 2, 1, {}, false},
        {"View", "PCFile", "", false, 1, 1, {}, false},
        {"Edit",
         "",
         "/home/jsmith/report.doc",
         false,
         2,
         1,
         {"0930 /home/jsmith/report.doc"},
         false},
        {"general", "Usage", "/home/jsmith/report.doc", false, 2, 1, {}, false},
        {"general", "Usage", "", true, 2, 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + "/" + c.action + " " + std::to_string(c.inGrid) +
                     " " + std::to_string(c.displayFileEvents));
        EventRecord r = eventOf("20011205", "0930", "report.doc", "20", c.reference);
        r.Action = c.action;
        r.url = c.url;
        loadEvents({r});
        glbDisplayFileEvents = c.displayFileEvents;
        const QDate first = c.days == 7 ? Monday : Wednesday;
        QTableWidget* g = show(first, c.days, c.inGrid);
        const int column = 2 + int(first.daysTo(Wednesday));

        EXPECT_EQ(usageLines(), c.lines);
        EXPECT_EQ(listTag(window.lstFiles()), c.days == 1 ? "TimeDetails" : "DateTimeDetails");
        EXPECT_EQ(glbShownUsageCount, std::int64_t(c.lines.size()));
        EXPECT_EQ(glbTotalUsageMinutes, c.lines.empty() ? 0 : 20);
        EXPECT_EQ(glbShownEventCount, c.cell ? 1 : 0);
        EXPECT_EQ(gridCellText(g, 2, column), c.cell ? "report.doc" : "");
        // Only file references take the file colours; a usage action alone does not.
        const bool fileColours = c.cell && std::string(c.reference) != "general";
        EXPECT_EQ(back(2, column) == toQColor(glbPCFileBackColor), fileColours);
    }
}

TEST_F(TimedGridTest, LaterDaysOfARowLeaveTheirKey)
{
    loadEvents({withId(eventOf("20011203", "0930", "Mon"), "0001"),
                withId(eventOf("20011205", "0930", "Wed"), "0002")});
    QTableWidget* g = show(Monday, 7);
    EXPECT_EQ(gridCellText(g, 2, 2), "Mon");
    EXPECT_EQ(gridCellText(g, 2, 4), "Wed");
    EXPECT_EQ(rowData(g, 2), 12050002);
}

TEST_F(TimedGridTest, RowsFitTheirTextWithinTheBounds)
{
    struct Case {
        const char* name;
        bool fit;
        std::int16_t min, max;
        std::vector<std::size_t> lengths;  // Monday, Tuesday, ... in one row
        int height;
    };
    // A week column is 1500 twips wide and the font 8 points: a line is
    // 300 / 8 = 37.5 characters; each line and one more is 255 twips.
    const Case cases[] = {
        {"90 characters", true, 255, 750, {90}, 765},
        {"fit off", false, 255, 750, {90}, 255},
        {"no maximum", true, 255, 0, {90}, 255},
        {"too long for the maximum", true, 255, 750, {200}, 255},
        {"no minimum", true, 0, 750, {10}, 255},
        {"the last day wins", true, 0, 750, {90, 10}, 255},
        {"at most 20 lines", true, 255, 6000, {2000}, 5355},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glbWordwrap = glbAutosize = c.fit;
        glbRowHeightMin = c.min;
        glbRowHeightMax = c.max;
        std::vector<EventRecord> events;
        for (std::size_t d = 0; d < c.lengths.size(); ++d)
            events.push_back(eventOf(FormatDate(Monday.addDays(int(d)), "yyyymmdd"), "0930",
                                     std::string(c.lengths[d], 'x')));
        loadEvents(events);
        QTableWidget* g = show(Monday, 7);
        ASSERT_EQ(g->font().pointSize(), 8);
        EXPECT_EQ(rowHeight(g, 2), c.height);
    }
}

TEST_F(TimedGridTest, ACellOfManyEventsReadsAsTheirAppendsWould)
{
    // Blank details leave the cell empty: the next event is its first.
    std::vector<EventRecord> events = {withId(eventOf("20011205", "0930", "   ", "60"), "0001"),
                                       withId(eventOf("20011205", "0940", "Real", "30"), "0002")};
    std::string expected = "Real";
    for (int i = 0; i < 400; ++i) {
        events.push_back(eventOf("20011205", "0931", "usage " + std::to_string(i), "1", "PCFile"));
        expected += " (0931)usage " + std::to_string(i);
    }
    loadEvents(events);
    glbWordwrap = glbAutosize = true;
    QTableWidget* g = show(Monday, 7, true);

    EXPECT_EQ(gridCellText(g, 2, 4), expected);
    EXPECT_EQ(rowData(g, 2), 0);
    EXPECT_EQ(back(2, 4), toQColor(glbPCFileBackColor));
    // The blank event's span stays.
    EXPECT_EQ(back(3, 4), toQColor(glbSpanningBackColor));
    // The row kept the last height that was within bounds: two lines' worth,
    // before the text grew too long for the maximum.
    EXPECT_EQ(rowHeight(g, 2), 765);
    EXPECT_EQ(glbShownEventCount, 402);
    EXPECT_THAT(usageLines(), IsEmpty());
}

// A cell's text is laid out down to the lines it shows and drawn from that
// layout: what the grid draws, selected cells included, is what Qt's own
// delegate draws from the whole texts.
TEST_F(TimedGridTest, CellsOfManyWrappedLinesLookAsWithTheirWholeTexts)
{
    std::vector<EventRecord> events;
    for (int day = 0; day < 28; ++day)
        for (int i = 0; i < 1 + day % 15; ++i)
            events.push_back(eventOf(FormatDate(QDate(2001, 12, 1).addDays(day), "yyyymmdd"),
                                     i % 2 ? "0930" : "1300",
                                     "Planning workshop " + std::to_string(i) +
                                         " for the spring release, room " + std::to_string(day),
                                     "30"));
    loadEvents(events);
    glbWordwrap = true;
    window.resize(1200, 900);
    // Rows grown to three lines, where a part of the next line shows; rows of
    // twenty lines, of the hundred a month's cell needs; and rows of a little
    // more than a line of large letters, where less than half of the next
    // line shows.
    struct Case {
        bool autosize;
        std::int16_t rowMin, rowMax;
        int points;
    };
    for (const Case& c : {Case{true, 255, 750, 0}, {true, 255, 6000, 0}, {false, 540, 0, 16}}) {
        glbAutosize = c.autosize;
        glbRowHeightMin = c.rowMin;
        glbRowHeightMax = c.rowMax;
        for (const auto& [first, days] :
             {std::pair{Monday, 1}, {Monday, 7}, {QDate(2001, 12, 1), 31}}) {
            SCOPED_TRACE(std::to_string(c.rowMax) + " " + std::to_string(days));
            QTableWidget* g = show(first, days);
            if (c.points > 0) g->setFont(QFont(g->font().family(), c.points));
            g->resize(1150, 850);
            g->setRangeSelected(QTableWidgetSelectionRange(2, 2, 9, 4), true);
            const QImage drawn = g->viewport()->grab().toImage();
            g->setItemDelegate(new QStyledItemDelegate(g));
            EXPECT_TRUE(drawn == g->viewport()->grab().toImage());
        }
    }

    // Of a text of a hundred lines the few seen are laid out, those at the
    // bottom ending in an ellipsis as the view draws them; a text that fits
    // stays as it is.
    const QString text = QString("Team stand-up with colleague ").repeated(50);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    const QString shown = visibleWrappedText(text, window.font(), wrap, 120, 60);
    EXPECT_GT(shown.size(), 20);
    EXPECT_LT(shown.size(), 200);
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    QString words = shown;
    words.remove(QChar(0x2026)).remove(QChar::LineSeparator);
    EXPECT_TRUE(text.startsWith(words));
    EXPECT_EQ(visibleWrappedText(text, window.font(), wrap, 4000, 4000), text);
}

}  // namespace
}  // namespace daybrook::test
