/*
 * Checks the search results window on its own. It covers what loading shows, sorting and clearing
 * the list, closing, how the columns fit as the window is resized, the detail box on double click,
 * and saving the list in two delimited formats. Each test starts from a new window that has
 * already run Form_Load. The QPointer turns null once the closed window is deleted, which lets
 * tests see the deletion.
 */
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>

#include "platform/Wait.h"
#include "server_exchange/ExchangeWindowsEnv.h"

namespace daybrook::test {
namespace {

class SearchResultsTest : public ExchangeWindowsEnv {
protected:
    void SetUp() override
    {
        ExchangeWindowsEnv::SetUp();
        window = new frmSearchResults();
        window->Form_Load();
    }

    // The network search's layout and two hits.
    void fillAsNetworkSearch()
    {
        // Starts from no columns, so the layout is exactly the seven listed below.
        window->clearColumns();
        // Widths are in twips. The last, untitled column has zero width.
        const std::pair<const char*, int> columns[] = {
            {"User", 1300},  {"Date", 1300},    {"Time", 670}, {"Reference", 1870},
            {"Length", 870}, {"Details", 3870}, {"", 0},
        };
        for (const auto& [title, width] : columns) window->addColumn(title, width);
        // The first argument fills the first column, and the list fills the sub items.
        window->addRow("bob", {"20000104", "1000", "Office", "30", "budget plan"});
        window->addRow("alice", {"20000103", "0900", "Home", "45", "budget talk"});
        window->setPanelText(1, "Spent  75 minutes on budget ");
        window->setPanelText(2, "Found  2 events");
    }

    QPointer<frmSearchResults> window;
};

TEST_F(SearchResultsTest, LoadShowsOnlyTheResultCommands)
{
    window->setPanelText(3, "left over");
    // Loading again clears panel 3 and places the window beside the toolbar.
    window->Form_Load();
    EXPECT_EQ(window->windowTitle(), "Search Results");
    EXPECT_TRUE(window->mnuResults->menuAction()->isVisible());
    for (QMenu* hidden :
         {window->mnuDiary, window->mnuContacts, window->mnuFilelist, window->mnuOptions})
        EXPECT_FALSE(hidden->menuAction()->isVisible());
    EXPECT_EQ(window->panelText(3), "");
    EXPECT_EQ(toolbar->placedForms.back(), window.data());

    // Sorting is by the clicked column, ascending; Clear and Close empty it.
    fillAsNetworkSearch();
    window->lvResults_ColumnClick(0);
    EXPECT_EQ(window->lvResults->topLevelItem(0)->text(0), "alice");
    // A second click on the same column keeps the ascending order rather than reversing it.
    window->lvResults_ColumnClick(0);
    EXPECT_EQ(window->lvResults->topLevelItem(0)->text(0), "alice");
    window->mnuResultsClear->trigger();
    EXPECT_EQ(window->lvResults->topLevelItemCount(), 0);
    // Clear removes rows only; the seven columns stay.
    EXPECT_EQ(window->lvResults->columnCount(), 7);
    window->show();
    // Exit closes the window. deleteClosedWindows then deletes it, which nulls the QPointer.
    window->mnuResultsExit->trigger();
    deleteClosedWindows();
    EXPECT_TRUE(window.isNull());
}

TEST_F(SearchResultsTest, DetailsColumnEndsShortOfTheRightEdge)
{
    fillAsNetworkSearch();
    window->show();
    for (const int width : {900, 600, 1100}) {
        window->resize(width, 300);
        // Lets the resize reach the layout before the header is measured.
        processEventsFor(10);
        QHeaderView* header = window->lvResults->header();
        const int right = header->sectionPosition(5) + header->sectionSize(5);
        // 351 twips is 23 pixels after integer division. At every width the Details column ends
        // that far short of the right edge, while the list fills the central widget.
        EXPECT_NEAR(window->centralWidget()->width() - right, 351 / 15, 1) << width;
        EXPECT_EQ(header->sectionSize(6), 0) << width;
        EXPECT_EQ(window->lvResults->width(), window->centralWidget()->width()) << width;
        EXPECT_EQ(window->lvResults->height(), window->centralWidget()->height()) << width;
    }
}

TEST_F(SearchResultsTest, DoubleClickShowsTheWholeHit)
{
    window->clearColumns();
    window->addColumn("Date", 1300);
    window->addColumn("Details", 3870);
    window->addColumn("", 0);
    for (int i = 1; i <= 12; ++i)
        window->addRow("2000010" + std::to_string(i % 10), {"hit " + std::to_string(i)});

    // Nothing selected: no box.
    window->lvResults_DblClick();
    // Without a current item, no box appears.
    EXPECT_TRUE(prompt->records().empty());

    window->lvResults->setCurrentItem(window->lvResults->topLevelItem(2));
    window->lvResults_DblClick();
    ASSERT_EQ(prompt->records().size(), 1u);
    // The title counts from one: row index 2 of 12 rows gives "3 of 12".
    EXPECT_EQ(prompt->records()[0].title, "Search Result  3 of 12");
    EXPECT_EQ(prompt->records()[0].text, "hit 3");
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Information);

    // A row without sub items shows nothing.
    window->addRow("bare", {});
    window->lvResults->setCurrentItem(window->lvResults->topLevelItem(12));
    // The bare row has no Details cell, so no box is added and the count stays at one.
    window->lvResults_DblClick();
    EXPECT_EQ(prompt->records().size(), 1u);
}

TEST_F(SearchResultsTest, SavesKeepTheirDelimitedLayout)
{
    fillAsNetworkSearch();
    // A saved file starts with a header holding the creation time and the two status panel texts,
    // set between two 76-dash rules.
    const std::string header = "Search Results from  created 1-Jan-2000 09:05:07\r\n" +
                               std::string(76, '-') +
                               "\r\n"
                               "Status Caption#1 :  Spent  75 minutes on budget \r\n"
                               "Status Caption#2 :  Found  2 events\r\n" +
                               std::string(76, '-') + "\r\n";
    writeFile(path("search.csv"), "an earlier save");

    // No answer scripted: the proposed name is taken, and the old file goes.
    window->mnuResultsSaveAs[0]->trigger();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].kind, "inputbox");
    EXPECT_EQ(prompt->records()[0].title, "Saving List");
    EXPECT_EQ(prompt->records()[0].text, "Enter the filename to save this list to");
    EXPECT_EQ(prompt->records()[0].answer, path("search.csv"));
    // Every cell, the last included, is followed by the delimiter, and each row ends with CRLF.
    EXPECT_EQ(readFile(path("search.csv")), header +
                                                "bob,20000104,1000,Office,30,budget plan,\r\n"
                                                "alice,20000103,0900,Home,45,budget talk,\r\n");

    // The second format proposes a .txt name and uses tabs.
    window->mnuResultsSaveAs[1]->trigger();
    EXPECT_EQ(prompt->records()[1].answer, path("search.txt"));
    EXPECT_EQ(readFile(path("search.txt")),
              header +
                  "bob\t20000104\t1000\tOffice\t30\tbudget plan\t\r\n"
                  "alice\t20000103\t0900\tHome\t45\tbudget talk\t\r\n");

    // Cancelled or emptied: nothing is written.
    QFile::remove(QString::fromStdString(path("search.csv")));
    prompt->addAnswer("<cancel>");
    prompt->addAnswer("");
    window->mnuResultsSaveAs[0]->trigger();
    window->mnuResultsSaveAs[0]->trigger();
    // Both cancelled boxes are recorded, which makes four prompts in all.
    EXPECT_EQ(prompt->records().size(), 4u);
    EXPECT_FALSE(fileExists(path("search.csv")));
}

}  // namespace
}  // namespace daybrook::test
