/*
 * Tests cover searching the loaded diary month, first through FindEventInCurrentMonth directly and
 * then through the search window. That window has two modes: in browse mode the arrow buttons step
 * from a start date to the next or previous match, loading other months and years and moving the
 * calendar; in find mode List All opens a results window grouped by day. SetUp clears the result
 * count, debug mode and beep count; TearDown deletes any search windows. Sample tables are written
 * into the diary data with fileSamples before the window or month is loaded.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "AlmanorEnv.h"
#include "SearchEnv.h"
#include "almanor/AlmanorResultsDiary.h"
#include "almanor/MonthSearch.h"
#include "almanor/frmSearchEvents.h"
#include "almanor/views/MonthView.h"
#include "platform/ProgramInfo.h"
#include "platform/Sound.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/frmSearchResults.h"

namespace daybrook::test {
namespace {

// April 2024 has 30 days.
const Sample April[] = {
    {"20240401", "0900", "", "", "30", "Alpha plan"},
    {"20240401", "0930", "PCFile", "", "30", "plan.odt"},
    {"20240410", "0900", "", "", "30", "Budget plan"},
    {"20240410", "1100", "", "", "30", "budget plan b"},
    {"20240415", "0800", "Meeting", "", "30", ""},
    {"20240415", "0900", "", "", "30", "Quiet day"},
    {"20240430", "0900", "", "", "30", "Final plan"},
};

// Four March 2024 events and one March 2023 event; the PCFile row on the 8th is never reached by
// the arrows below.
const Sample Dentist[] = {
    {"20240305", "0900", "", "", "30", "Dentist visit"},
    {"20240305", "1100", "", "", "30", "Dentist call"},
    {"20240308", "1000", "PCFile", "", "30", "Dentist.odt"},
    {"20240320", "1000", "", "", "30", "Dentist again"},
    {"20230308", "1000", "", "", "30", "Dentist 2023"},
};

class MonthSearchTest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        InitDiaryPaths("");
        // Starting from 0 lets tests check how many results a search adds.
        glbResultCount = 0;
        gBoolDebugMode = false;
        resetBeepCount();
    }
    // The columns of the listings (the main window's Load reads its own).
    static void setHeadings()
    {
        // Every column is first hidden through the member pointers in ListColumns, then the five
        // shown are named.
        glbListViewHeadings = EventRecord{};
        for (const ListColumn& col : ListColumns) glbListViewHeadings.*col.field = HideHeading;
        glbListViewHeadings.DateEvent = "Date";
        glbListViewHeadings.TimeEvent = "Time";
        glbListViewHeadings.Reference = "Reference";
        glbListViewHeadings.length = "length";
        glbListViewHeadings.details = "details";
    }
    void TearDown() override
    {
        gBoolDebugMode = false;
        deleteSearchWindows();
        AlmanorEnv::TearDown();
    }

    // Details of the current event; gintcur must not be negative here, since it is used as an
    // index.
    static std::string current() { return glbDiaryEvents[std::size_t(gintcur)].details; }

    static frmSearchResults* newestResults() { return lastDiaryResultsWindow(); }

    // Each row becomes its column texts joined by "|", which makes whole listings easy to compare.
    static std::vector<std::string> rows(QTreeWidget* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            std::string line;
            for (int c = 0; c < list->columnCount(); ++c)
                line += (c ? "|" : "") + list->topLevelItem(i)->text(c).toStdString();
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(MonthSearchTest, FindEventInCurrentMonthWalksTheDaysOfTheStartMonth)
{
    fileSamples(April);
    LoadDiaryData(QDate(2024, 4, 1));
    struct Case {
        QDate start;
        const char* text;
        int direction;
        const char* found;  // nullptr: -1
    };
    // The search stays in April: from the 30th forwards "Alpha" is not found, and "budget" from
    // the 2nd finds the lowercase event, not "Budget plan", so case matters. An empty text skips
    // the Meeting event with empty details and finds "Quiet day" on the 15th, and "odt" never
    // finds the PCFile row.
    const Case cases[] = {
        {{2024, 4, 30}, "plan", 1, "Final plan"},     {{2024, 4, 30}, "Alpha", 1, nullptr},
        {{2024, 4, 1}, "plan", -1, "Alpha plan"},     {{2024, 4, 1}, "Final", -1, nullptr},
        {{2024, 4, 2}, "plan", 1, "Budget plan"},     {{2024, 4, 11}, "plan", 0, "Budget plan"},
        {{2024, 4, 2}, "budget", 1, "budget plan b"}, {{2024, 4, 1}, "odt", 1, nullptr},
        {{2024, 4, 12}, "", 1, "Quiet day"},          {{2024, 4, 16}, "", -1, "Quiet day"},
    };
    for (const Case& c : cases) {
        // The result is an index into glbDiaryEvents, or -1 when nothing matches.
        const std::int32_t index = FindEventInCurrentMonth(c.start, c.text, c.direction);
        if (!c.found) {
            EXPECT_EQ(index, -1) << c.text << " " << c.start.toString().toStdString();
            continue;
        }
        ASSERT_GE(index, 0) << c.text << " " << c.start.toString().toStdString();
        EXPECT_EQ(glbDiaryEvents[std::size_t(index)].details, c.found) << c.text;
    }
}

TEST_F(MonthSearchTest, LoadAndTheTwoModes)
{
    frmClientDiaryMain& main = load();
    // Two calls give the same window, so it is created once and reused.
    frmSearchEvents* w = theSearchEvents();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(theSearchEvents(), w);
    EXPECT_TRUE(w->windowFlags() & Qt::Tool);
    EXPECT_EQ(w->windowTitle(), "Search for events in Mar-2024");
    // The size is given in twips and converted to pixels.
    EXPECT_EQ(w->size(), QSize(twipsToPixels(3120), twipsToPixels(1110)));
    EXPECT_EQ(w->dtpickStart->date(), QDate(2024, 3, 13));
    EXPECT_EQ(w->dtpickStart->displayFormat(), "dd-MMM-yy");
    EXPECT_EQ(w->cmdFind[0]->text(), "<");
    EXPECT_EQ(w->cmdFind[0]->toolTip(), "Search backwards from date shown");
    EXPECT_EQ(w->cmdFind[1]->toolTip(), "Search forwards from date shown");
    showSearchEvents();
    EXPECT_TRUE(w->cmdListAll->isVisible());

    // Browse mode changes the title and label, makes the window taller and hides List All.
    w->chkListAll->click();
    EXPECT_EQ(w->windowTitle(), "Browsing Events");
    EXPECT_EQ(w->Label1[0]->text(), "containing");
    EXPECT_EQ(w->height(), twipsToPixels(1710));
    EXPECT_FALSE(w->cmdListAll->isVisible());

    // Leaving browse mode after the calendar moves to May gives a title for May.
    main.MonthView1()->setValue(QDate(2024, 5, 2));
    w->chkListAll->click();
    EXPECT_EQ(w->windowTitle(), "Search for events in May-2024");
    EXPECT_EQ(w->Label1[0]->text(), "Find :");
    EXPECT_EQ(w->height(), twipsToPixels(1110));
    EXPECT_TRUE(w->cmdListAll->isVisible());
}

TEST_F(MonthSearchTest, ArrowsStepToTheNextMatchAndShowItsPeriod)
{
    fileSamples(Dentist);
    frmClientDiaryMain& main = load();
    frmSearchEvents* w = theSearchEvents();
    w->chkListAll->click();
    w->txtSearch->setText("Dentist");
    w->dtpickStart->setDate(QDate(2024, 3, 1));

    // A match moves the calendar to its day and the start date to the day after, so the second
    // event on the 5th is skipped next time.
    w->cmdFind[1]->click();
    EXPECT_EQ(current(), "Dentist visit");
    EXPECT_EQ(main.MonthView1()->Value(), QDate(2024, 3, 5));
    EXPECT_EQ(w->dtpickStart->date(), QDate(2024, 3, 6));
    EXPECT_EQ(w->windowTitle(), "Browsing Mar-2024");
    w->cmdFind[1]->click();
    EXPECT_EQ(current(), "Dentist again");
    EXPECT_EQ(w->dtpickStart->date(), QDate(2024, 3, 21));

    // A miss beeps once and disables only that arrow, until the date changes.
    w->cmdFind[1]->click();
    EXPECT_EQ(beepCount(), 1);
    EXPECT_FALSE(w->cmdFind[1]->isEnabled());
    EXPECT_TRUE(w->cmdFind[0]->isEnabled());
    EXPECT_EQ(current(), "Dentist again");
    // Any change of date enables the arrow again.
    w->dtpickStart->setDate(QDate(2024, 3, 19));
    EXPECT_TRUE(w->cmdFind[1]->isEnabled());

    // Backwards; the other arrow's find enables a disabled one.
    w->cmdFind[0]->click();
    EXPECT_EQ(current(), "Dentist visit");
    // Going backwards sets the start date to the day before the match.
    EXPECT_EQ(w->dtpickStart->date(), QDate(2024, 3, 4));
    w->cmdFind[0]->click();
    EXPECT_FALSE(w->cmdFind[0]->isEnabled());
    EXPECT_EQ(beepCount(), 2);

    // The same month of another year is loaded first.
    w->dtpickStart->setDate(QDate(2023, 3, 1));
    w->cmdFind[1]->click();
    EXPECT_EQ(glbDiaryDate.year(), 2023);
    EXPECT_EQ(current(), "Dentist 2023");
    EXPECT_EQ(main.MonthView1()->Value(), QDate(2023, 3, 8));
}

TEST_F(MonthSearchTest, ListAllListsTheMonthByDayAndCloses)
{
    fileSamples(April);
    frmClientDiaryMain& main = load();
    setHeadings();
    main.MonthView1()->setValue(QDate(2024, 4, 3));
    LoadDiaryData(QDate(2024, 4, 3));
    // glbResultCount starts at 7, so 5 matches give 12.
    glbResultCount = 7;
    QPointer<frmSearchEvents> w = theSearchEvents();
    w->show();
    w->txtSearch->setText("plan");
    w->cmdListAll->click();

    frmSearchResults* r = newestResults();
    ASSERT_NE(r, nullptr);
    // Each matching day gets a bold heading row with its date, weekday and count, then one row for
    // each event; the PCFile row is listed here too.
    const std::vector<std::string> expected = {
        "1-Apr-2024|Mon-1| ||Found  2 events on 1-Apr-2024|",
        "|20240401|0900||30  |Alpha plan",
        "|20240401|0930|PCFile|30  |plan.odt",
        "10-Apr-2024|Wed-10| ||Found  2 events on 10-Apr-2024|",
        "|20240410|0900||30  |Budget plan",
        "|20240410|1100||30  |budget plan b",
        "30-Apr-2024|Tue-30| ||Found  1 events on 30-Apr-2024|",
        "|20240430|0900||30  |Final plan",
    };
    EXPECT_EQ(rows(r->lvResults), expected);
    QTreeWidgetItem* heading = r->lvResults->topLevelItem(0);
    EXPECT_TRUE(heading->font(0).bold());
    EXPECT_TRUE(heading->font(1).bold());
    EXPECT_FALSE(heading->font(2).bold());
    EXPECT_TRUE(heading->font(4).bold());
    EXPECT_TRUE(r->lvResults->isVisible());
    // The month and year are printed with padding, giving " 4 /  2024".
    EXPECT_EQ(r->panelText(1), "Searching for 'plan' during  4 /  2024");
    EXPECT_EQ(r->panelText(2), "Found  5 matching events");
    EXPECT_EQ(r->panelText(3), "Diary");
    EXPECT_EQ(glbResultCount, 12);
    EXPECT_TRUE(prompt->records().empty());
    // Deferred deletes are flushed, so the search window closed by List All is actually destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());

    // A heading row has no Tag: a double click on it does nothing.
    const std::int32_t before = gintcur;
    r->lvResults->setCurrentItem(heading);
    r->lvResults_DblClick();
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(gintcur, before);

    // A blank text lists every event of the month.
    theSearchEvents()->txtSearch->setText("  ");
    theSearchEvents()->cmdListAll_Click();
    EXPECT_EQ(newestResults()->panelText(2), "Found  7 matching events");
}

TEST_F(MonthSearchTest, NothingFoundShowsTheBoxAndTraceviewTurnsDebugModeOn)
{
    fileSamples(April);
    load();
    // Only the uppercase text turns debug mode on, so the check is case-sensitive; each run shows
    // a nothing-found box.
    for (const char* text : {"traceview", "TRACEVIEW"}) {
        QPointer<frmSearchEvents> w = theSearchEvents();
        w->txtSearch->setText(text);
        w->cmdListAll_Click();
        frmSearchResults* r = newestResults();
        EXPECT_EQ(r->lvResults->topLevelItemCount(), 0);
        EXPECT_EQ(r->panelText(1), std::string("Searching for '") + text + "' during  3 /  2024");
        EXPECT_EQ(r->panelText(2), "Found  0 matching events");
        EXPECT_EQ(gBoolDebugMode, std::string(text) == "TRACEVIEW") << text;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].text,
              "No events found for current month - try power search to look in all months data");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
}

}  // namespace
}  // namespace daybrook::test
