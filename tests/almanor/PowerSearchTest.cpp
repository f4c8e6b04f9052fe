/*
 * Tests the Almanor power search at three levels: the file engine SearchListOfDiaryFiles on its
 * own, the search client form, and the results window. The engine reads each listed month file,
 * passes every matching record to the found callback, and reports rows, skipped files and whether
 * a progress callback stopped it. The form's search runs the engine and fills a frmSearchResults
 * through AddRecordToResultsList. Panels 1 and 2 of that window carry the count, the range and the
 * time statistics. Each test starts at 15 April 2024 9:00 with every list heading rebuilt.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <set>

#include "AlmanorEnv.h"
#include "EventDialogDriver.h"
#include "SearchEnv.h"
#include "almanor/AlmanorResultsDiary.h"
#include "almanor/DiaryFileSearch.h"
#include "almanor/frmEventSearchClient.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/MonthView.h"
#include "foundation/modControlHandling.h"
#include "platform/Wait.h"
#include "server_exchange/frmSearchResults.h"

namespace daybrook::test {
namespace {

// April 2024, one event a day from the 2nd; ids D20240402 0001 and so on.
const Sample April[] = {
    {"20240402", "0900", "Meeting", "", "120", "BUDGET review, with finance"},
    {"20240403", "1000", "PCFile", "PCFile", "5", "report.odt"},
    {"20240404", "1100", "PCFile", "Usage", "40", "Mail"},
    {"20240405", "1200", "Phone", "usage", "30", "call Anna"},
    {"20240406", "1300", "REF-XY", "", "60", "lunch"},
};

class PowerSearchTest : public AlmanorEnv {
protected:
    // Puts the clock at 15 April 2024, so the form's current month is April. Zeroes the global
    // result count and rebuilds every list heading from ListColumns through its member pointer, so
    // a test that hides headings cannot carry that into the next one.
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        InitDiaryPaths("");
        setNow(QDateTime(QDate(2024, 4, 15), QTime(9, 0)));
        glbResultCount = 0;
        glbListViewHeadings = EventRecord{};
        for (const ListColumn& col : ListColumns) glbListViewHeadings.*col.field = col.headingKey;
    }
    // Clears the event dialog hook and deletes the search windows while the base environment they
    // may use still stands.
    void TearDown() override
    {
        setEventDialogs(nullptr);
        deleteSearchWindows();
        AlmanorEnv::TearDown();
    }

    // The month file that holds the April samples once fileApril has run.
    std::string april() const { return path("data") + "/D202404.dat"; }
    static void fileApril() { fileSamples(April); }

    // Collects the text of the last column of each top-level row, which holds the event details,
    // as a set so tests compare without depending on row order.
    static std::set<std::string> detailsOf(QTreeWidget* list)
    {
        std::set<std::string> out;
        const int column = list->columnCount() - 1;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.insert(list->topLevelItem(i)->text(column).toStdString());
        return out;
    }

    // Drives the form as a user would: types the text, checks the date option and clicks Search,
    // then returns the results window it opened. As the tests below show, option 0 is the
    // calendar's month, 1 is any date and 2 is the range of the two date pickers.
    frmSearchResults* search(const std::string& text, int option = 0)
    {
        frmEventSearchClient& w = theEventSearchClient();
        w.txtSearch->setText(QString::fromStdString(text));
        w.optDate[std::size_t(option)]->setChecked(true);
        w.cmdSearch_Click();
        return w.lastResults();
    }
};

// Each case runs the engine over April alone and compares the set of details found and the row
// count. The cases show that case sensitivity is honoured both ways and that the text is matched
// against the id and reference as well as the details. They also show that kind filters apply with
// an empty text, the date bounds are inclusive, a reversed range finds nothing and the text is not
// trimmed.
TEST_F(PowerSearchTest, TheEngineKeepsTheLinesThatHoldTheTextInRangeAndKind)
{
    fileApril();
    struct Case {
        const char* text;
        bool caseSensitive;
        SearchEventType type;
        const char* sd;
        const char* ed;
        std::set<std::string> found;
    };
    const std::string budget = April[0].details;
    // PCUsage finds only Mail: the Phone row with a lowercase usage is not taken as PC usage.
    // Normal gets the three rows whose reference is not PCFile.
    const Case cases[] = {
        {"budget", false, SearchEventType::All, "20240401", "20240430", {budget}},
        {"budget", true, SearchEventType::All, "20240401", "20240430", {}},
        {"BUDGET", true, SearchEventType::All, "20240401", "20240430", {budget}},
        {"D20240406", true, SearchEventType::All, "20240401", "20240430", {"lunch"}},
        {"ref-xy", false, SearchEventType::All, "20240401", "20240430", {"lunch"}},
        {"", false, SearchEventType::PCUsage, "20240401", "20240430", {"Mail"}},
        {"", false, SearchEventType::FileUsage, "20240401", "20240430", {"report.odt"}},
        {"",
         false,
         SearchEventType::Normal,
         "20240401",
         "20240430",
         {budget, "call Anna", "lunch"}},
        {"",
         false,
         SearchEventType::All,
         "20240401",
         "20240430",
         {budget, "report.odt", "Mail", "call Anna", "lunch"}},
        {"", false, SearchEventType::All, "20240403", "20240404", {"report.odt", "Mail"}},
        {"", false, SearchEventType::All, "20240420", "20240410", {}},
        {"lunch\n", false, SearchEventType::All, "20240401", "20240430", {}},
    };
    for (const Case& c : cases) {
        // A fresh search object per case, so no field set by the previous case is carried over.
        DiaryFileSearch s;
        s.files = {"", april()};
        s.text = c.text;
        s.caseSensitive = c.caseSensitive;
        s.eventType = c.type;
        s.sd = c.sd;
        s.ed = c.ed;
        std::set<std::string> found;
        // The found callback is the only way records come out; it runs once for each matching
        // line.
        s.found = [&](const EventRecord& r) { found.insert(r.details); };
        const DiaryFileSearchResult result = SearchListOfDiaryFiles(s);
        EXPECT_EQ(found, c.found) << c.text << " " << int(c.type) << " " << c.sd;
        // rows counts the matches, so it equals the number of expected details, which are all
        // distinct in April.
        EXPECT_EQ(result.rows, std::int64_t(c.found.size())) << c.text;
    }
}

TEST_F(PowerSearchTest, AFileThatCannotBeReadIsSkippedAndTheRestSearched)
{
    fileApril();
    // Makes a directory where the January file would be, so that path exists but cannot be read as
    // a file. December has no file at all, and both count as skipped.
    QDir().mkpath(QString::fromStdString(path("data/D202401.dat")));
    DiaryFileSearch s;
    s.files = {path("data/D202312.dat"), path("data/D202401.dat"), april()};
    s.sd = "19000101";
    s.ed = "29991231";
    s.text = "lunch";
    std::vector<int> progress;
    // Progress arrives once before each of the three files as its share of the list: 0, 100/3 = 33
    // and 200/3 = 66. Returning true lets the search go on.
    s.progress = [&](int percent) {
        progress.push_back(percent);
        return true;
    };
    const DiaryFileSearchResult result = SearchListOfDiaryFiles(s);
    // Only April is read, and its one lunch line is the single row.
    EXPECT_EQ(result.rows, 1);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66}));
    // Each skipped path gets its own log line, and a summary line says how many month files
    // failed.
    const std::string log = logText();
    EXPECT_NE(log.find("skipped " + path("data/D202312.dat")), std::string::npos);
    EXPECT_NE(log.find("skipped " + path("data/D202401.dat")), std::string::npos);
    EXPECT_NE(log.find("2 month file(s) could not be read"), std::string::npos);

    // A progress sink that says stop ends the search before the next file.
    s.progress = [](int percent) { return percent == 0; };
    // The sink agrees only to 0, so the call before the second file stops the search and sets
    // stopped.
    EXPECT_TRUE(SearchListOfDiaryFiles(s).stopped);
}

// Option 0 takes the month shown by the form's calendar, here April from the clock. It searches
// from the first of that month to the first of the next.
TEST_F(PowerSearchTest, CurrentMonthSearchesItsOwnFileAndWritesThePanels)
{
    fileApril();
    frmSearchResults* r = search("lunch");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), "Search Results");
    // The 30 days are the difference between the two bound dates. With 60 minutes in total the
    // average is 60 / 30 = 2 minutes a day, and 1 / 30 events a day is written as .03.
    EXPECT_EQ(r->panelText(1),
              "Found 1 events containing 'lunch'  in  30days (searched from 20240401 to "
              "20240501 )");
    EXPECT_EQ(r->panelText(2), "Total Time = 60 min   Avg Time/day= 2 min   num events/day= .03");
    EXPECT_EQ(r->panelText(3), "Diary");
    EXPECT_EQ(detailsOf(r->lvResults), (std::set<std::string>{"lunch"}));
    EXPECT_TRUE(r->lvResults->isVisible());
    // The progress bar is not visible once the search has returned.
    EXPECT_FALSE(theEventSearchClient().ProgressBar1->isVisible());

    // Nothing found: the count is empty.
    r = search("nowhere");
    EXPECT_EQ(r->panelText(1),
              "Found  events containing 'nowhere'  in  30days (searched from 20240401 to "
              "20240501 )");
    EXPECT_EQ(r->lvResults->topLevelItemCount(), 0);

    // May has no file: none is made, nothing is listed.
    theEventSearchClient().MonthView1->setValue(QDate(2024, 5, 3));
    r = search("");
    // Searching a month that has no file must not create one.
    EXPECT_FALSE(fileExists(path("data") + "/D202405.dat"));
    EXPECT_EQ(r->lvResults->topLevelItemCount(), 0);
    EXPECT_EQ(r->panelText(1),
              "Found  events containing ''  in  30days (searched from 20240501 to 20240531 )");
}

// Option 2 takes the two date pickers as given. The day count is the end date minus the start
// date, so equal dates give 0 and a reversed pair gives -10.
TEST_F(PowerSearchTest, RangesAnyDateAndTheirDayCounts)
{
    fileApril();
    frmEventSearchClient& w = theEventSearchClient();
    w.dtpickSearch[0]->setDate(QDate(2024, 4, 4));
    w.dtpickSearch[1]->setDate(QDate(2024, 4, 4));
    frmSearchResults* r = search("", 2);
    EXPECT_EQ(r->panelText(1),
              "Found 1 events containing ''  in  0days (searched from 20240404 to 20240404 )");
    // With zero days the second panel keeps the 0 found text a fresh results window starts with,
    // instead of the time statistics.
    EXPECT_EQ(r->panelText(2), "0 found");

    w.dtpickSearch[0]->setDate(QDate(2024, 4, 20));
    w.dtpickSearch[1]->setDate(QDate(2024, 4, 10));
    // 20 to 10 April finds nothing, as the engine does with reversed bounds.
    r = search("", 2);
    EXPECT_EQ(r->lvResults->topLevelItemCount(), 0);
    EXPECT_EQ(r->panelText(1),
              "Found  events containing ''  in -10days (searched from 20240420 to 20240410 )");

    // A range without a month file: the box, an empty window with its panels.
    w.dtpickSearch[0]->setDate(QDate(2023, 1, 1));
    w.dtpickSearch[1]->setDate(QDate(2023, 1, 31));
    r = search("x", 2);
    // The box is shown once, with only an OK button.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "There is no data for the date range you have chosen");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
    EXPECT_EQ(r->lvResults->topLevelItemCount(), 0);
    EXPECT_EQ(r->panelText(1),
              "Found  events containing 'x'  in  30days (searched from 20230101 to 20230131 )");
    // With no rows the totals are 0 and the events-per-day figure is left blank.
    EXPECT_EQ(r->panelText(2), "Total Time = 0 min   Avg Time/day= 0 min   num events/day= ");
    EXPECT_FALSE(fileExists(path("data") + "/D202301.dat"));

    // Option 1 ignores the pickers and searches from 19000101 to 29991231, so all five April
    // events are listed.
    r = search("", 1);
    EXPECT_EQ(r->lvResults->topLevelItemCount(), 5);
    EXPECT_NE(r->panelText(1).find(" in  401766days (searched from 19000101 to 29991231 )"),
              std::string::npos);
}

// Upcoming ignores the typed text and the chosen option: it clears the text, checks option 2,
// picks the second event type and searches from today. The Meeting on 2 April falls before today,
// 3 April, and the file and usage rows are not normal events, which leaves two rows.
TEST_F(PowerSearchTest, UpcomingListsNormalEventsOfTheNextMonthWhateverWasTyped)
{
    setNow(QDateTime(QDate(2024, 4, 3), QTime(9, 0)));
    fileApril();
    frmEventSearchClient& w = theEventSearchClient();
    w.txtSearch->setText("lunch");
    w.cmdUpcoming_Click();
    EXPECT_TRUE(w.optDate[2]->isChecked());
    EXPECT_EQ(w.txtSearch->text(), "");
    EXPECT_EQ(w.cmbEventType->currentIndex(), 1);
    frmSearchResults* r = w.lastResults();
    EXPECT_EQ(detailsOf(r->lvResults), (std::set<std::string>{"call Anna", "lunch"}));
    // The range starts today and runs past April into May.
    EXPECT_NE(r->panelText(1).find("(searched from 20240403 to 20240504 )"), std::string::npos);
}

// The loaded form puts its pickers a week either side of today (8 and 22 April around 15 April),
// hides its calendar and offers four event types. Typed text stays while the form lives. Cancel
// unloads the form, so the next theEventSearchClient call builds a new one with an empty search
// box.
TEST_F(PowerSearchTest, LoadDefaultsStandUntilCancelUnloads)
{
    frmEventSearchClient& w = theEventSearchClient();
    EXPECT_EQ(w.windowTitle(), "Almanor Power Search");
    EXPECT_TRUE(w.optDate[0]->isChecked());
    EXPECT_EQ(w.dtpickSearch[0]->date(), QDate(2024, 4, 8));
    EXPECT_EQ(w.dtpickSearch[1]->date(), QDate(2024, 4, 22));
    EXPECT_EQ(w.dtpickSearch[0]->displayFormat(), "dd-MMM-yyyy");
    EXPECT_EQ(w.MonthView1->Value(), QDate(2024, 4, 15));
    EXPECT_FALSE(w.MonthView1->isVisibleTo(&w));
    EXPECT_EQ(w.cmbEventType->count(), 4);
    EXPECT_TRUE(w.cmdSearch->isDefault());

    w.txtSearch->setText("kept");
    EXPECT_EQ(theEventSearchClient().txtSearch->text(), "kept");
    w.show();
    w.cmbCancel->click();
    EXPECT_EQ(theEventSearchClient().txtSearch->text(), "");
}

TEST_F(PowerSearchTest, CancelDuringASearchStopsItAndThenCloses)
{
    fileApril();
    // A QPointer goes null when the form is deleted, which is how the end of the test sees that
    // Cancel closed it.
    QPointer<frmEventSearchClient> w = &theEventSearchClient();
    w->optDate[1]->setChecked(true);
    w->show();
    int windowsBefore = 0;
    // Counts the results windows already open, so the one opened by this search can be told apart.
    for (QWidget* top : QApplication::topLevelWidgets())
        windowsBefore += qobject_cast<frmSearchResults*>(top) != nullptr;
    // Pressed while the search lets window events run: a second search does
    // nothing, Cancel stops it before its file is read.
    QTimer::singleShot(0, w, [w] {
        w->cmdSearch_Click();
        w->cmdUpcoming_Click();
        w->cmbCancel->click();
        // Still visible here: Cancel during a search does not close the form at once.
        EXPECT_TRUE(w->isVisible());
    });
    // This call returns only after the stopped search, and the form must still exist at that
    // point.
    w->cmdSearch_Click();
    ASSERT_TRUE(w);
    frmSearchResults* r = w->lastResults();
    EXPECT_EQ(r->lvResults->topLevelItemCount(), 0);
    // Upcoming did nothing during the search, or it would have checked option 2.
    EXPECT_TRUE(w->optDate[1]->isChecked());
    int windowsAfter = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windowsAfter += qobject_cast<frmSearchResults*>(top) != nullptr;
    // Exactly one results window was opened, for the first search only.
    EXPECT_EQ(windowsAfter, windowsBefore + 1);
    // Running the posted deferred deletes shows that Cancel scheduled the form's deletion for
    // after the search ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

class ResultsWindowTest : public PowerSearchTest {
protected:
    // Opens a Diary results window and adds each record through the same AddRecordToResultsList
    // the search uses. The list is shown so its header lays out.
    frmSearchResults* filled(const std::vector<EventRecord>& events)
    {
        frmSearchResults* r = newDiaryResultsWindow("Diary");
        for (const EventRecord& e : events) AddRecordToResultsList(e, r->lvResults);
        r->lvResults->show();
        return r;
    }
    // Builds a record whose date takes its day from the ninth character of the id: D202404020001
    // gives 20240402. Only days 1 to 9 can be formed this way.
    static EventRecord event(const std::string& id, const std::string& length,
                             const std::string& details)
    {
        EventRecord e;
        e.id = id;
        e.DateEvent = "2024040" + id.substr(8, 1);
        e.TimeEvent = "0900";
        e.length = length;
        e.details = details;
        return e;
    }
};

// A window made directly shows its designer panel texts and tooltip. One made for the diary sets
// panel 3 to Diary, shows only the Results menu and starts unsorted.
TEST_F(ResultsWindowTest, StartsWithItsPanelTextsAndOnlyTheResultsMenu)
{
    frmSearchResults fresh;
    EXPECT_EQ(fresh.panelText(1), "Results for Orlan in October 1999");
    EXPECT_EQ(fresh.panelText(2), "0 found");
    EXPECT_EQ(fresh.panelText(3), "data_type");
    for (const QLabel* panel : fresh.status->findChildren<QLabel*>()) {
        if (panel->text() == "data_type") {
            EXPECT_EQ(panel->toolTip(),
                      "Shows what type of data is display - eg Events, Files, Contacts");
        }
    }

    frmSearchResults* r = filled({});
    EXPECT_EQ(r->panelText(3), "Diary");
    EXPECT_TRUE(r->mnuResults->menuAction()->isVisible());
    for (QMenu* hidden : {r->mnuDiary, r->mnuContacts, r->mnuFilelist, r->mnuOptions})
        EXPECT_FALSE(hidden->menuAction()->isVisible());
    EXPECT_FALSE(r->lvResults->isSortingEnabled());

    // The last column ends 351 twips short of the right edge; where that
    // leaves it no width it keeps the one it had.
    r->show();
    QHeaderView* header = r->lvResults->header();
    const int last = r->lvResults->columnCount() - 1;
    for (const int width : {1800, 1500}) {
        r->resize(width, 300);
        // Lets the resize events reach the window, so the header is laid out again before it is
        // measured.
        processEventsFor(10);
        // The 351 twips are turned into pixels by dividing by 15, and the gap is checked to within
        // one pixel.
        EXPECT_NEAR(r->centralWidget()->width() -
                        (header->sectionPosition(last) + header->sectionSize(last)),
                    351 / 15, 1)
            << width;
    }
    const int kept = header->sectionSize(last);
    // At 600 pixels wide the last column would get no width, so its size must stay as it was.
    r->resize(600, 300);
    processEventsFor(10);
    EXPECT_EQ(header->sectionSize(last), kept);
}

// The saved file starts with a title carrying the clock's time, the two status captions between
// two 76-dash rules, and CRLF line ends. After that each row is written as its column texts joined
// by the delimiter without quoting, so commas in the details stay as they are.
TEST_F(ResultsWindowTest, SavesFieldsJoinedByTheDelimiter)
{
    frmSearchResults* r = filled({});
    r->setPanelText(1, "one");
    r->setPanelText(2, "two");
    const std::string header = "Search Results from Diary created 15-Apr-2024 09:00:00\r\n" +
                               std::string(76, '-') + "\r\nStatus Caption#1 :  one\r\n" +
                               "Status Caption#2 :  two\r\n" + std::string(76, '-') + "\r\n";
    r->SaveResults(path("empty.csv"), ",");
    EXPECT_EQ(readFile(path("empty.csv")), header);

    // Hides every heading but length and details. The saved row then has an empty first field, the
    // length padded to four places, and the details.
    glbListViewHeadings = EventRecord{};
    for (const ListColumn& col : ListColumns) glbListViewHeadings.*col.field = HideHeading;
    glbListViewHeadings.length = "length";
    glbListViewHeadings.details = "details";
    r = filled({event("D202404020001", "45", "budget, plan, draft")});
    r->setPanelText(1, "one");
    r->setPanelText(2, "two");
    // A row added by hand with only its first two columns filled is saved with an empty last
    // field, hence the trailing delimiter.
    auto* heading = new QTreeWidgetItem(r->lvResults);
    heading->setText(0, "2-Apr-2024");
    heading->setText(1, "Tue-2");
    r->SaveResults(path("rows.csv"), ",");
    EXPECT_EQ(readFile(path("rows.csv")),
              header + ",45  ,budget, plan, draft\r\n2-Apr-2024,Tue-2,\r\n");
    r->SaveResults(path("rows.txt"), "\t");
    EXPECT_EQ(readFile(path("rows.txt")),
              header + "\t45  \tbudget, plan, draft\r\n2-Apr-2024\tTue-2\t\r\n");

    // A file that cannot be written leaves the old one and a log line.
    writeFile(path("old.csv"), "old");
    // The next write fails, so the save must leave the existing file untouched and only log.
    injectWriteFailure(1);
    r->SaveResults(path("old.csv"), ",");
    EXPECT_EQ(readFile(path("old.csv")), "old");
    EXPECT_NE(logText().find("Could not save the search results to"), std::string::npos);
}

// The length column holds left-justified text padded to four places, so a click sorts 120, 30 and
// 5 as text, since 1 comes before 3 and 3 before 5. Shift-click reverses that order. A plain click
// after it sorts ascending again rather than toggling.
TEST_F(ResultsWindowTest, ColumnClickSortsAsTextShiftDescending)
{
    frmSearchResults* r =
        filled({event("D202404020001", "30", "a"), event("D202404030001", "120", "b"),
                event("D202404040001", "5", "c")});
    const int length = 4;  // reminder, date, time, reference, length
    ASSERT_EQ(r->lvResults->headerItem()->text(length), "length");
    // Reads the length texts of the three rows in their shown order, each followed by a bar.
    auto order = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i)
            s += r->lvResults->topLevelItem(i)->text(length).toStdString() + "|";
        return s;
    };
    r->lvResults_ColumnClick(length);
    EXPECT_EQ(order(), "120 |30  |5   |");
    gBoolShiftKeyDown = true;
    r->lvResults_ColumnClick(length);
    EXPECT_EQ(order(), "5   |30  |120 |");
    gBoolShiftKeyDown = false;
    r->lvResults_ColumnClick(length);
    EXPECT_EQ(order(), "120 |30  |5   |");
    EXPECT_TRUE(r->lvResults->isSortingEnabled());
}

// March is loaded with one event on the 13th, while April is on disk. The rows come from a real
// search over both files, so they carry the tag the double-click needs. A row of the loaded month
// opens its edit dialog at once. A row of another month asks first, and only Yes loads that month,
// moves the calendar and opens the event.
TEST_F(ResultsWindowTest, DoubleClickOpensTheEventLoadingItsMonthWhenAsked)
{
    setNow(QDateTime(QDate(2024, 3, 13), QTime(10, 20)));
    addEvents("20240313", 1, 0);
    fileApril();
    setEventDialogs(almanorEventDialogs());
    frmClientDiaryMain& main = load();

    frmSearchResults* r = filled({});
    DiaryFileSearch s;
    s.files = {path("data") + "/D202403.dat", april()};
    s.sd = "19000101";
    s.ed = "29991231";
    s.found = [&](const EventRecord& e) { AddRecordToResultsList(e, r->lvResults); };
    SearchListOfDiaryFiles(s);
    // Finds the row whose last column holds exactly the given details, or null.
    auto rowOf = [&](const QString& details) {
        const auto rows =
            r->lvResults->findItems(details, Qt::MatchExactly, r->lvResults->columnCount() - 1);
        return rows.isEmpty() ? nullptr : rows.front();
    };

    // An event of the loaded month opens at once; the period stays.
    r->lvResults->setCurrentItem(rowOf("Meeting 0"));
    std::string opened;
    // Reads the dialog's details and cancels it, so lvResults_DblClick returns.
    whenDialogOpens([&](frmEditEvent& d) {
        opened = d.txtDetails->toPlainText().toStdString();
        d.cmdCancel->click();
    });
    r->lvResults_DblClick();
    EXPECT_EQ(opened, "Meeting 0");
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(main.MonthView1()->Value(), QDate(2024, 3, 13));
    // gintcur indexes glbDiaryEvents at the event that was opened.
    const std::int32_t current = gintcur;
    EXPECT_EQ(glbDiaryEvents[std::size_t(current)].details, "Meeting 0");

    // Another month: asked first; No changes nothing.
    r->lvResults->setCurrentItem(rowOf("lunch"));
    // The answer is queued before the click that asks the question.
    prompt->addAnswer("No");
    r->lvResults_DblClick();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Loading Different Datafile");
    EXPECT_EQ(prompt->records()[0].text,
              "Do you want to load the datafile for April 2024 to view this record?");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(glbDiaryDate.month(), 3);
    // No leaves the loaded month, the current event and the calendar as they were.
    EXPECT_EQ(gintcur, current);
    EXPECT_EQ(main.MonthView1()->Value(), QDate(2024, 3, 13));

    // Yes loads April, moves the calendar to the event and opens it.
    prompt->addAnswer("Yes");
    opened.clear();
    whenDialogOpens([&](frmEditEvent& d) {
        opened = d.txtDetails->toPlainText().toStdString();
        d.cmdCancel->click();
    });
    r->lvResults_DblClick();
    EXPECT_EQ(opened, "lunch");
    EXPECT_EQ(glbDiaryDate.month(), 4);
    // The calendar moves to the event's own day, 6 April.
    EXPECT_EQ(main.MonthView1()->Value(), QDate(2024, 4, 6));
    EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)].details, "lunch");

    // A row without a Tag does nothing.
    auto* heading = new QTreeWidgetItem(r->lvResults);
    heading->setText(0, "2-Apr-2024");
    r->lvResults->setCurrentItem(heading);
    r->lvResults_DblClick();
    // Still two records: no new question was asked for the untagged row.
    EXPECT_EQ(prompt->records().size(), 2u);
}

}  // namespace
}  // namespace daybrook::test
