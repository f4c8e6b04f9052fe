#include <gmock/gmock.h>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <filesystem>

#include "GatherlyGridEnv.h"
#include "platform/Files.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

// One day, 8 to 17 in half hours (row 1 is 08:00, row 21 the day row, row 22
// the totals), with the users the test ticks.
class GatherlyGridFill : public GatherlyGridEnv {
protected:
    void layOutFor(std::initializer_list<const char*> names, int days = 1)
    {
        for (const char* n : names) addUser(n);
        layOut(days);
    }
    bool greyTotals(int c) const
    {
        return back(22, c) == toQColor(0x808080) && fore(22, c) == QColor(Qt::white);
    }
};

TEST_F(GatherlyGridFill, LongMeetingCellByCell)
{
    layOutFor({"bob"});
    EventRecord e = eventOf(Day, "0900", "Budget", "90");
    e.ActionToPerform = "Lunch Room";
    e.ContactID = "bob";
    // Placed alone, before any totals: the rows it covers are marked in TOTAL.
    EXPECT_EQ(PlaceEventInGrid(e, grid.get(), 3, true, true), 3);
    EXPECT_EQ(e.url, "Lunch Room");
    EXPECT_EQ(text(3, 3), "Lunch Room: Budget");
    for (int r = 3; r <= 5; ++r) {
        EXPECT_EQ(back(r, 3), toQColor(SpanningBack)) << r;
        EXPECT_EQ(fore(r, 3), toQColor(SpanningFore)) << r;
        EXPECT_EQ(text(r, 2), ". ") << r;
    }
    EXPECT_EQ(text(4, 3), ".");
    EXPECT_EQ(text(5, 3), ".");
    EXPECT_EQ(text(6, 3), "");
    EXPECT_EQ(grid->item(3, 3)->textAlignment(), int(Qt::AlignLeft | Qt::AlignTop));

    // The same meeting through the fill, with its totals.
    e.url.clear();
    writeResults({{"bob", {e}}});
    layOut();
    fillOneDay(true, true);
    EXPECT_EQ(text(0, 0), "Mon");
    EXPECT_EQ(text(0, 1), "4");
    EXPECT_EQ(text(3, 3), "Lunch Room: Budget");
    EXPECT_EQ(text(3, 2), "90 min (1 events)");
    EXPECT_EQ(text(4, 2), ". ");
    EXPECT_EQ(text(5, 2), ". ");
    EXPECT_EQ(text(22, 2), "90 min in 1 events");
    EXPECT_EQ(text(22, 3), "90 min in 1 events");
    EXPECT_TRUE(greyTotals(2) && greyTotals(3));
    EXPECT_TRUE(grid->isHidden());
}

// Every slot row an event's time overlaps shows the user busy, in the
// user's column and in TOTAL; an event within its own row marks no other.
TEST_F(GatherlyGridFill, EveryRowTheEventsTimeOverlapsIsBusy)
{
    struct Case {
        const char* time;
        const char* length;
        int interval;     // 0: an hour a slot, 1: half hours, 2: 20 minutes
        int own;          // the row the event is shown in
        int first, last;  // the rows shaded; none when first is 0
    };
    const Case cases[] = {
        {"1535", "60", 1, 16, 16, 18},  // to 16:35: 15:30, 16:00 and 16:30
        {"1530", "60", 1, 16, 16, 17}, {"0900", "30", 1, 3, 0, 0}, {"0900", "20", 1, 3, 0, 0},
        {"0900", "45", 1, 3, 3, 4},    {"0900", "75", 1, 3, 3, 5}, {"0900", "90", 1, 3, 3, 5},
        {"0925", "10", 1, 3, 3, 4},     // across the half hour
        {"0900", "0", 1, 3, 0, 0},      // no length: its own row only, as ever
        {"0700", "90", 1, 1, 0, 0},     // before the first slot: to 08:30
        {"0745", "60", 1, 2, 1, 2},     // shown at 08:30 as before, busy from 08:00
        {"0600", "60", 1, 1, 0, 0},     // over before the first slot
        {"1700", "90", 1, 19, 19, 21},  // past the last slot: into the day row
        {"1535", "60", 0, 8, 8, 9},     // hour slots: 15:00 and 16:00
        {"0915", "50", 2, 4, 4, 7},     // 20 minutes: 09:00 to 10:00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " for " + c.length + ", interval " +
                     std::to_string(c.interval));
        grid = std::make_unique<QTableWidget>();
        users = std::make_unique<QTreeWidget>();
        addUser("bob");
        writeResults({{"bob", {eventOf(Day, c.time, "x", c.length)}}});
        layOut(1, c.interval);
        fillOneDay(false, true);
        ASSERT_EQ(text(c.own, 3), " x");
        for (int r = 1; r < grid->rowCount() - 1; ++r) {
            const bool busy = c.first > 0 && r >= c.first && r <= c.last;
            EXPECT_EQ(back(r, 3) == toQColor(SpanningBack), busy) << r;
            if (r != c.own) {
                EXPECT_EQ(text(r, 3), busy ? "." : "") << r;
                EXPECT_EQ(text(r, 2), busy ? ". " : "") << r;
            }
        }
    }
}

TEST_F(GatherlyGridFill, SecondEventInASlotBySwitches)
{
    struct Case {
        bool location, details;
        const char* text;
    };
    const Case cases[] = {
        {true, true, "Room A: Budget\r\n   (0930)Call the bank"},
        {false, true, " Budget\r\n   (0930)Call the bank"},
        {true, false, "Multiple Events"},
        {false, false, " 90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid = std::make_unique<QTableWidget>();
        users = std::make_unique<QTreeWidget>();
        layOutFor({"bob"});
        EventRecord first = eventOf(Day, "0930", "Budget");
        first.ActionToPerform = "Room A";
        EventRecord second = eventOf(Day, "0930", "Call the bank", "60");
        writeResults({{"bob", {first, second}}});
        fillOneDay(c.location, c.details);
        EXPECT_EQ(text(4, 3), c.text);
        EXPECT_EQ(fore(4, 3), toQColor(MultiFore));
        EXPECT_EQ(back(4, 3), toQColor(MultiBack));
        EXPECT_EQ(text(4, 2), "90 min (2 events)");
    }
}

TEST_F(GatherlyGridFill, AnEventJoiningABusyCellStillShadesItsRows)
{
    layOutFor({"bob"});
    // A meeting until 10:30, then a workshop from 10:00 to 12:00 (rows 5 to 8).
    writeResults(
        {{"bob", {eventOf(Day, "0900", "Budget", "90"), eventOf(Day, "1000", "Workshop", "120")}}});
    fillOneDay(false, true);
    EXPECT_EQ(text(5, 3), ".\r\n   (1000)Workshop");
    EXPECT_EQ(back(5, 3), toQColor(MultiBack));
    for (int r = 6; r <= 8; ++r) {
        EXPECT_EQ(back(r, 3), toQColor(SpanningBack)) << r;
        EXPECT_EQ(text(r, 3), ".") << r;
        EXPECT_EQ(text(r, 2), ". ") << r;
    }
    EXPECT_EQ(text(9, 3), "");
}

TEST_F(GatherlyGridFill, CreatorPrivacyAndUsage)
{
    layOutFor({"bob"});
    EventRecord byOther = eventOf(Day, "0800", "Review");
    byOther.ContactID = "carol";
    EventRecord byHimself = eventOf(Day, "0830", "Plan");
    byHimself.ContactID = "BOB";
    EventRecord secret = eventOf(Day, "0900", "Doctor", "60");
    secret.status = "Private";
    EventRecord usage = eventOf(Day, "1000", "report.odt");
    usage.Action = "Usage";
    EventRecord locatedUsage = eventOf(Day, "1100", "mail");
    locatedUsage.Reference = "PCUsage";
    locatedUsage.url = "Room 4";
    writeResults({{"bob", {byOther, byHimself, secret, usage, locatedUsage}}});

    fillOneDay(false, true);
    EXPECT_EQ(text(1, 3), " Review (carol)");
    EXPECT_EQ(text(2, 3), " Plan");
    EXPECT_EQ(fore(3, 3), greyTextColour());
    EXPECT_EQ(back(3, 3), toQColor(SpanningBack));
    EXPECT_EQ(fore(4, 3), toQColor(SpanningFore));
    // Usage stays out, uncounted, unless asked for.
    EXPECT_EQ(text(5, 3), "");
    EXPECT_EQ(text(22, 3), "120 min in 3 events");

    layOut();
    fillOneDay(true, false, true);
    EXPECT_EQ(text(5, 3), "At Desk");
    EXPECT_EQ(fore(5, 3), toQColor(PCFileFore));
    EXPECT_EQ(back(5, 3), toQColor(PCFileBack));
    EXPECT_EQ(text(7, 3), "Room 4");
    EXPECT_EQ(text(22, 3), "180 min in 5 events");
}

TEST_F(GatherlyGridFill, UnknownUsersAreLoggedByTheOneDayFillOnly)
{
    layOutFor({"bob"});
    EventRecord usage = eventOf(Day, "1000", "report.odt");
    usage.Action = "Usage";
    writeResults({{"bob", {eventOf(Day, "0900", "mine")}},
                  {"gone",
                   {eventOf(Day, "0900", "a"), eventOf(Day, "1000", "b"), usage,
                    eventOf("20240305", "0900", "other day")}}});
    const std::string line = "Unknown user in results.txt - 'gone'";

    fillOneDay(false, true);
    EXPECT_EQ(logLinesWith(line), 2);
    EXPECT_EQ(text(3, 3), " mine");
    EXPECT_EQ(text(22, 2), "30 min in 1 events");
    layOut();
    fillOneDay(false, true, true);
    EXPECT_EQ(logLinesWith(line), 5);

    layOut(2);
    FillGridSeveralDays(users.get(), grid.get(), GridDay, 2, false, true, true);
    EXPECT_EQ(logLinesWith(line), 5);
}

TEST_F(GatherlyGridFill, NoEventLeavesGreyTotalsWithoutText)
{
    layOutFor({"bob", "carol"});
    writeResults({{"bob", {}}});
    fillOneDay(true, true);
    for (int r = 1; r <= 21; ++r) EXPECT_EQ(text(r, 2), "") << r;
    for (int c = 2; c <= 4; ++c) {
        EXPECT_TRUE(greyTotals(c)) << c;
        EXPECT_EQ(text(22, c), "") << c;
    }
}

TEST_F(GatherlyGridFill, LateEventsInTheOneDayGrid)
{
    layOutFor({"bob"});
    writeResults({{"bob", {eventOf(Day, "1800", "late"), eventOf(Day, "1830", "too late")}}});
    fillOneDay(false, true);
    EXPECT_EQ(text(21, 3), " late");  // the day row
    EXPECT_EQ(text(21, 2), "30 min (1 events)");
    EXPECT_EQ(text(22, 3), "30 min in 1 events");
}

TEST_F(GatherlyGridFill, EachDayIntoItsOwnRows)
{
    layOutFor({"anna", "bob"}, 3);  // day d's slots from row (d - 1) x 21 + 1
    std::vector<EventRecord> bobs;
    // 50 meetings of 800 minutes on the second day at 10:00: 40,000 minutes.
    for (int i = 0; i < 50; ++i) bobs.push_back(eventOf("20240305", "1000", "long", "800"));
    bobs.push_back(eventOf("20240306", "0900", "third day"));
    bobs.push_back(eventOf("20240304", "1800", "after the day"));
    bobs.push_back(eventOf("20240304", "1630", "into the evening", "120"));
    bobs.push_back(eventOf("20240307", "0900", "not shown"));
    writeResults({{"anna", {eventOf(Day, "0800", "first")}}, {"bob", bobs}});
    FillGridSeveralDays(users.get(), grid.get(), GridDay, 3, false, true, false);

    EXPECT_EQ(text(1, 3), " first");
    EXPECT_EQ(text(21 + 5, 4).substr(0, 5), " long");
    EXPECT_EQ(text(21 + 5, 2), "40,000 min (50 events)");
    EXPECT_EQ(text(42 + 3, 4), " third day");
    EXPECT_EQ(text(42 + 3, 2), "30 min (1 events)");
    // Past the day's last slot: neither in its day row nor in the next day.
    EXPECT_EQ(text(21, 4), ".");
    EXPECT_EQ(text(22, 4), "");
    // A long event shades its own day's rows, never the next day's.
    EXPECT_EQ(back(20, 4), toQColor(SpanningBack));
    EXPECT_EQ(grid->item(22, 4), nullptr);
    EXPECT_EQ(text(64, 3), "30 min in 1 events");
    EXPECT_EQ(text(64, 4), "40150 min in 52 events");
    EXPECT_EQ(text(64, 2), "40180 min in 53 events");
}

TEST_F(GatherlyGridFill, RowsGrowToFitWhenAsked)
{
    glbWordwrap = glbAutosize = true;
    layOutFor({"bob"});
    const std::string details(120, 'x');
    writeResults({{"bob", {eventOf(Day, "0800", details), eventOf(Day, "0830", "short")}}});
    fillOneDay(false, true);
    const double size = grid->font().pointSizeF();
    const double perLine = colWidth(grid.get(), 3) / 5.0;
    const std::int64_t lines = std::min<std::int64_t>(roundHalfEven(size * 121 / perLine), 20);
    ASSERT_GT((lines + 1) * 255, 300);
    EXPECT_EQ(rowHeight(grid.get(), 1), pixelsToTwips(twipsToPixels(int((lines + 1) * 255))));
    EXPECT_EQ(rowHeight(grid.get(), 2), pixelsToTwips(twipsToPixels(300)));
}

TEST_F(GatherlyGridFill, DamagedResultsNeverBreakTheGrid)
{
    layOutFor({"bob"});
    const std::string sep(1, RecordSeparator);
    const std::string good = FormatRecordLine(eventOf(Day, "0900", "good"), sep, "");

    // Lines without separators, a heading without "." and blank lines.
    writeFile(glbResultsFile, "no separators here\r\n;Results for user.bob (2 events)\r\n" + good +
                                  "\r\n   \r\n20240304\r\n;bob\r\n" + good + "\n");
    fillOneDay(false, true);
    EXPECT_EQ(text(3, 3), " good");
    EXPECT_EQ(text(22, 3), "30 min in 1 events");
    EXPECT_EQ(logLinesWith("Unknown user in results.txt - ';bob'"), 1);

    // A link is not followed.
    std::filesystem::remove(glbResultsFile);
    writeFile(path("elsewhere.txt"), ";x.bob\r\n" + good + "\r\n");
    std::filesystem::create_symlink(path("elsewhere.txt"), glbResultsFile);
    layOut();
    fillOneDay(false, true);
    EXPECT_EQ(text(3, 3), "");
    EXPECT_EQ(logLinesWith("is not a plain file"), 1);

    // Over its size limit: set aside, not read.
    std::filesystem::remove(glbResultsFile);
    writeFile(glbResultsFile, ";x.bob\r\n" + good + "\r\n");
    std::filesystem::resize_file(glbResultsFile, MonthFileCap + 1);
    layOut();
    fillOneDay(false, true);
    EXPECT_EQ(text(3, 3), "");
    EXPECT_TRUE(greyTotals(3));
    EXPECT_FALSE(fileExists(glbResultsFile));
    EXPECT_TRUE(fileExists(glbResultsFile + ".bad"));
    EXPECT_EQ(logLinesWith("over its size limit - set aside"), 1);

    // None at all.
    layOut();
    fillOneDay(false, true);
    EXPECT_EQ(logLinesWith("No results file to show"), 1);
    EXPECT_TRUE(greyTotals(2));
}

// The heading's weekday and day stand in the two narrow time columns at the
// hour font size: each shows whole, on a narrow face where the desktop has
// one, and a wide face in its place is narrowed to fit, keeping its size.
TEST_F(GatherlyGridFill, TheHeadingsWeekdayAndDayShowWhole)
{
    addUser("bob");
    const int margins =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.get()) + 1);
    const auto room = [&](int c) {
        return grid->visualRect(grid->model()->index(0, c)).width() - margins;
    };
    const auto needs = [&](int c) {
        const QTableWidgetItem* cell = grid->item(0, c);
        return QFontMetrics(cell->font()).horizontalAdvance(cell->text());
    };
    for (const int interval : {0, 1}) {  // hours at 14 and at 17 point
        for (int d = 0; d < 7; ++d) {
            const QDate day = QDate(2024, 9, 23).addDays(d);
            SetupGridOneDay(grid.get(), day, 1, users.get(), std::int16_t(interval), 8, 17);
            FillGridOneDay(users.get(), grid.get(), day, false, true, false);
            for (int c = 0; c <= 1; ++c) {
                SCOPED_TRACE(text(0, c) + " at " +
                             std::to_string(grid->item(0, c)->font().pointSize()));
                EXPECT_LE(needs(c), room(c));
                EXPECT_THAT(QFontInfo(grid->item(0, c)->font()).family().toStdString(),
                            testing::ContainsRegex("Narrow|Condensed"));
            }
        }
    }

    QTableWidgetItem* weekday = grid->item(0, 0);  // "Sun" at 17 point
    QFont wide = weekday->font();
    wide.setFamily("DejaVu Sans");
    wide.setStretch(QFont::Unstretched);
    weekday->setFont(wide);
    ASSERT_GT(needs(0), room(0));
    fitCellText(grid.get(), 0, 0);
    EXPECT_LE(needs(0), room(0));
    EXPECT_EQ(text(0, 0), "Sun");
    EXPECT_EQ(weekday->font().pointSize(), 17);
    EXPECT_TRUE(weekday->font().bold());
}

}  // namespace
}  // namespace daybrook::test
