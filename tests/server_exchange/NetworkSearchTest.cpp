#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "server_exchange/ExchangeWindowsEnv.h"
#include "server_exchange/NetworkEventSearch.h"

namespace daybrook::test {
namespace {

// Answers the client's search request the way the server does: once the
// request's marker is there, it keeps the request and writes the answer
// followed by its marker.
class ServerStandIn {
public:
    ServerStandIn(std::string folder, std::string answer)
        : folder_(std::move(folder)), answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // There is nothing to do until the client has finished its request and set the marker.
            if (!fileExists(folder_ + "REQUEST.TXT.OK")) return;
            request = readFile(folder_ + "REQUEST.TXT");
            // Removing the marker means each request is answered once, even though the timer keeps
            // firing.
            QFile::remove(QString::fromStdString(folder_ + "REQUEST.TXT.OK"));
            writeFile(folder_ + "RESULTS.TXT", answer_);
            // The marker is written after the answer, so anything waiting for the marker finds the
            // whole answer file.
            writeFile(folder_ + "RESULTS.TXT.OK", "done\r\n");
        });
        timer_.start(10);
    }
    // Holds the last request text seen, so a test can check the recipients line.
    std::string request;

private:
    std::string folder_;
    std::string answer_;
    QTimer timer_;
};

class NetworkSearchTest : public ExchangeWindowsEnv {
protected:
    void SetUp() override
    {
        ExchangeWindowsEnv::SetUp();
        writeFile(aliceFolder + "USERS.TXT", "alice,LOGGED ON\r\nbob,N/A\r\n");
        writeFile(data + "USERS.TXT", "alice\r\nbob\r\n");
        // Bounds how long a network search waits. TearDown resets every wait so that this change
        // does not carry into other tests.
        exchangeWaits().searchSeconds = 3;
    }
    void TearDown() override
    {
        exchangeWaits() = ExchangeWaits{};
        ExchangeWindowsEnv::TearDown();
    }

    // Builds one CRLF-ended record line with reference and length set, in the form the server's
    // answer lists them.
    static std::string line(const std::string& date, const std::string& time,
                            const std::string& reference, const std::string& length,
                            const std::string& details)
    {
        EventRecord r = event(date, time, details);
        r.Reference = reference;
        r.length = length;
        return recordLine(r) + "\r\n";
    }
    // Reads only the cells the item has, so a row can come back shorter than the header's seven
    // columns.
    static QStringList row(const frmSearchResults* w, int i)
    {
        QStringList cells;
        const QTreeWidgetItem* item = w->lvResults->topLevelItem(i);
        for (int c = 0; c < item->columnCount(); ++c) cells << item->text(c);
        return cells;
    }
};

TEST_F(NetworkSearchTest, WithTheServerDownOnlyTheLocalSearchIsOffered)
{
    // With the server down, the local box is forced on and locked, and the user list is disabled.
    gBoolServerAlive = false;
    QPointer<frmInfoSearch> dialog = frmInfoSearch::ShowSearch();
    EXPECT_EQ(dialog->windowTitle(), "Tidewire Search");
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->chkLocalFilesOnly->isChecked());
    EXPECT_FALSE(dialog->chkLocalFilesOnly->isEnabled());
    EXPECT_FALSE(dialog->lvUsers->isEnabled());
    // The local copy of the user list, every row ticked.
    ASSERT_EQ(dialog->lvUsers->topLevelItemCount(), 2);
    // Bob's status comes from the local copy, which holds no status, so it reads "unknown".
    EXPECT_EQ(dialog->lvUsers->topLevelItem(1)->text(1), "unknown");
    // Recipients are joined with a comma after each name, the last one included.
    EXPECT_EQ(dialog->lblUsers->text(), "alice,bob,");
    EXPECT_EQ(dialog->cmdDetails->text(), "Details >>");
    // Compact: the search line and the local box in view, the dates not.
    const QRect inside = dialog->rect();
    EXPECT_TRUE(inside.contains(dialog->chkLocalFilesOnly->geometry()));
    EXPECT_TRUE(inside.contains(dialog->cmdDetails->geometry()));
    EXPECT_FALSE(inside.intersects(dialog->chkAnyDate->geometry()));
    EXPECT_EQ(toolbar->placedForms, std::vector<QWidget*>{dialog.data()});

    dialog->txtDetails->setText("budget");
    dialog->cmdSearch->click();
    // With "Any Date" ticked, the local search spans the widest range.
    EXPECT_EQ(toolbar->calls.back(), "SearchLocalEvents budget 20000101 20991231");
    // The local search closes the dialog and opens no results window.
    deleteClosedWindows();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(resultsWindows().empty());
}

TEST_F(NetworkSearchTest, TicksDatesAndTheKeyword)
{
    gBoolServerAlive = true;
    frmInfoSearch* dialog = frmInfoSearch::ShowSearch();
    EXPECT_FALSE(dialog->chkLocalFilesOnly->isChecked());
    EXPECT_TRUE(dialog->lvUsers->isEnabled());
    EXPECT_EQ(dialog->lvUsers->headerItem()->text(0), "Users");

    // "Details >>" expands the dialog so that the date controls come into view.
    dialog->cmdDetails->click();
    EXPECT_EQ(dialog->cmdDetails->text(), "Details <<");
    EXPECT_TRUE(dialog->rect().contains(dialog->chkAnyDate->geometry()));
    EXPECT_TRUE(dialog->rect().contains(dialog->DTPicker1[1]->geometry()));
    // The user list reaches down to the inner lower edge.
    EXPECT_NEAR(dialog->lvUsers->y() + dialog->lvUsers->height(), dialog->height(), 1);

    // A click on a row that changes no tick leaves the local box alone.
    dialog->chkLocalFilesOnly->setChecked(true);
    QTreeWidgetItem* bob = dialog->lvUsers->topLevelItem(1);
    // Emitting the signal without changing any tick stands in for a plain row click.
    emit dialog->lvUsers->itemClicked(bob, 0);
    EXPECT_TRUE(dialog->chkLocalFilesOnly->isChecked());
    // Unticking a user rebuilds the recipients and asks the server again.
    bob->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(dialog->lblUsers->text(), "alice,");
    EXPECT_FALSE(dialog->chkLocalFilesOnly->isChecked());

    // Unticked "Any Date": the pickers' range, today less 62 to plus 31 days.
    dialog->chkAnyDate->click();
    EXPECT_TRUE(dialog->DTPicker1[0]->isEnabled());
    EXPECT_TRUE(dialog->Label1[4]->isVisibleTo(dialog));
    dialog->chkLocalFilesOnly->setChecked(true);
    dialog->txtDetails->setText("traceview");
    dialog->cmdSearch->click();
    // The keyword "traceview" turns debug mode on and calls ShowClientDebug before the local
    // search runs, as the full call list shows.
    EXPECT_TRUE(gBoolDebugMode);
    EXPECT_EQ(toolbar->calls,
              (std::vector<std::string>{"PlaceFormBesideToolbar", "PlaceFormBesideToolbar",
                                        "ShowClientDebug",
                                        "SearchLocalEvents traceview 19991031 20000201"}));
}

TEST_F(NetworkSearchTest, NoUserTickedMeansNoSearch)
{
    gBoolServerAlive = true;
    QPointer<frmInfoSearch> dialog = frmInfoSearch::ShowSearch();
    for (int i = 0; i < dialog->lvUsers->topLevelItemCount(); ++i)
        dialog->lvUsers->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    dialog->cmdSearch->click();
    // An empty tick list gives a message with no title. The dialog still closes, without a results
    // window.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "You didnt select any users to do a network search");
    EXPECT_EQ(prompt->records()[0].title, "");
    deleteClosedWindows();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(resultsWindows().empty());
}

TEST_F(NetworkSearchTest, AnswerIsListedByUserWithTotals)
{
    gBoolServerAlive = true;
    // The answer holds a record before any header, then a ';' header for alice with words after
    // the name, then a blank line, then a ';.bob' header.
    ServerStandIn server(aliceFolder,
                         line("20000103", "0900", "orphan", "15", "before any header") +
                             ";results for .alice on the server\r\n" +
                             line("20000104", "1000", "Office", "30", "budget plan") + "\r\n" +
                             ";.bob\r\n" + line("20000105", "1100", "Home", "45", "budget talk"));
    frmInfoSearch* dialog = frmInfoSearch::ShowSearch();
    dialog->txtDetails->setText("budget");
    dialog->cmdSearch->click();
    // The request names the ticked users in the same comma-ended form as the label.
    EXPECT_NE(server.request.find("users=alice,bob,\r\n"), std::string::npos) << server.request;

    ASSERT_EQ(resultsWindows().size(), 1u);
    frmSearchResults* results = resultsWindows()[0];
    EXPECT_TRUE(results->isVisible());
    QStringList titles;
    for (int c = 0; c < results->lvResults->columnCount(); ++c)
        titles << results->lvResults->headerItem()->text(c);
    EXPECT_EQ(titles, QStringList({"User", "Date", "Time", "Reference", "Length", "Details", ""}));
    // Three rows, because the blank line adds none.
    ASSERT_EQ(results->lvResults->topLevelItemCount(), 3);
    // A record that comes before any header line keeps an empty user cell.
    EXPECT_EQ(row(results, 0),
              QStringList({"", "20000103", "0900", "orphan", "15", "before any header"}));
    // The user is taken from the header even when words follow the name.
    EXPECT_EQ(row(results, 1).first(), "alice");
    EXPECT_EQ(row(results, 2),
              QStringList({"bob", "20000105", "1100", "Home", "45", "budget talk"}));
    EXPECT_EQ(results->windowTitle(), "Searching for budget - found 3 records ");
    // The minutes total is 15 + 30 + 45 = 90. The double space before the number is part of the
    // expected text.
    EXPECT_EQ(results->panelText(1), "Spent  90 minutes on budget ");
    EXPECT_EQ(results->panelText(2), "Found  3 events");
}

TEST_F(NetworkSearchTest, EmptyAnswerAndSilentServer)
{
    gBoolServerAlive = true;
    {
        ServerStandIn server(aliceFolder, ";Results for user.alice (0 events)\r\n");
        SearchNetworkEvents("nothing", "alice, ", "20000101", "20991231");
    }
    ASSERT_EQ(resultsWindows().size(), 1u);
    frmSearchResults* empty = resultsWindows()[0];
    // A header with no records still gives a window, titled "no records found" and with zero
    // totals.
    EXPECT_EQ(empty->windowTitle(), "Searching for nothing - no records found");
    EXPECT_EQ(empty->panelText(1), "Spent  0 minutes on nothing ");
    EXPECT_EQ(empty->panelText(2), "Found  0 events");

    // Every search has a window of its own. An empty answer file is no
    // answer, and a server that is down answers nothing.
    {
        ServerStandIn server(aliceFolder, "");
        // An empty answer file counts as no answer, the same as a timeout.
        SearchNetworkEvents("budget", "alice, ", "20000101", "20991231");
    }
    gBoolServerAlive = false;
    // With the server down no request is answered, and after the wait this window shows the same
    // timeout texts.
    SearchNetworkEvents("budget", "alice, ", "20000101", "20991231");
    ASSERT_EQ(resultsWindows().size(), 3u);
    // The header-only window keeps its own texts; the other two share the timeout texts.
    for (frmSearchResults* timedOut : resultsWindows()) {
        if (timedOut == empty) continue;
        EXPECT_EQ(timedOut->windowTitle(), "Searching for budget - SERVER TIMED OUT (No response)");
        EXPECT_EQ(timedOut->panelText(1), "Server did not respond");
        EXPECT_EQ(timedOut->panelText(2), "");
    }
    const std::string log = readFile(path("testprog.log"));
    const std::string silent = "Nothing returned from server";
    const auto first = log.find(silent);
    ASSERT_NE(first, std::string::npos);
    // Both silent cases log the line, so it must appear at least twice.
    EXPECT_NE(log.find(silent, first + 1), std::string::npos);
}

TEST_F(NetworkSearchTest, MinuteTotalStaysWithinSixteenBits)
{
    // 32 events of 999 minutes make 31968; the 33rd would pass 32767 and is
    // not counted; 7.5 more rounds the total to the even 31976.
    gBoolServerAlive = true;
    std::string answer = ";.bob\r\n";
    for (int i = 0; i < 33; ++i) answer += line("20000104", "1000", "x", "999", "a");
    answer += line("20000105", "1000", "x", "7.5", "b");
    ServerStandIn server(aliceFolder, answer);
    SearchNetworkEvents("x", "bob, ", "20000101", "20991231");
    ASSERT_EQ(resultsWindows().size(), 1u);
    // Every record is listed, the skipped 999 included; only the minute total is held back.
    EXPECT_EQ(resultsWindows()[0]->lvResults->topLevelItemCount(), 34);
    EXPECT_EQ(resultsWindows()[0]->panelText(1), "Spent  31976 minutes on x ");
}

}  // namespace
}  // namespace daybrook::test
