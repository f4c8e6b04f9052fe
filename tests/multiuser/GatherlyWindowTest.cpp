#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

#include "foundation/modConfig.h"
#include "multiuser/ShowUsersEnv.h"
#include "platform/Ini.h"

namespace daybrook::test {
namespace {

// Half-hour rows from 8: the row of a time on the first day.
int rowOf(int hour, int minute)
{
    return (hour - 8) * 2 + 1 + minute / 30;
}

// The window opens with the server away (no network folder), so that its
// start-up's refresh ends at once with the cached data, unless a test
// brings a server.
class GatherlyWindowTest : public ShowUsersEnv {
protected:
    void SetUp() override
    {
        ShowUsersEnv::SetUp();
        glbClientsNetworkDatapath = path("no share") + "/";
        writeFile(local(), resultsOf({{"alice", {eventLine("20240304", "0900", "Stand-up", "30")}},
                                      {"bob",
                                       {eventLine("20240304", "1000", "<b>Lunch</b> & co"),
                                        eventLine("20240306", "1100", "Dentist")}}}));
    }

    // Deletes a closed window, as the event loop would.
    static void letClosedGo()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What a tool tip shows: rich text rendered, anything else as it is.
    static QString shownText(const QString& tip)
    {
        if (!Qt::mightBeRichText(tip)) return tip;
        QTextDocument document;
        document.setHtml(tip);
        return document.toPlainText().replace(QChar::LineSeparator, '\n');
    }

    static void press(frmShowUsers* w, int row, int column)
    {
        QWidget* view = w->grdUsers->viewport();
        const QPoint at =
            w->grdUsers->visualRect(w->grdUsers->model()->index(row, column)).center();
        QMouseEvent down(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &up);
    }
};

TEST_F(GatherlyWindowTest, OpensOnTheBookingDateWithTheTickedAttendeesAndRefreshes)
{
    writeFile(path("debug.log"), "from the last run\r\n");
    glbClientsNetworkDatapath = alice;
    planner.date = QDate(2024, 3, 6);
    FakeServer server(alice);
    server.present = true;
    const std::string answer =
        resultsOf({{"alice", {}}, {"bob", {eventLine("20240306", "1400", "Planning")}}});
    server.answer = [&](const std::string&, const std::string&) {
        writeFile(serverResults(), answer);
        writeFile(serverResults() + ".OK", "done\r\n");
    };

    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Browse User Appointments");
    EXPECT_EQ(w->dtPickDate->Value(), QDate(2024, 3, 6));
    EXPECT_TRUE(w->dtPickDate->MultiSelect());
    EXPECT_EQ(w->dtPickDate->MaxSelCount(), 64);
    ASSERT_EQ(w->lvUsers->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem* item = w->lvUsers->topLevelItem(i);
        EXPECT_EQ(item->checkState(0), Qt::Checked);
        EXPECT_EQ(item->data(0, ListItemTagRole).toString(), item->text(0));
    }
    EXPECT_EQ(w->lvUsers->topLevelItem(1)->text(0), "bob");
    ASSERT_EQ(w->cmbTimeDay[0]->count(), 24);
    EXPECT_EQ(w->cmbTimeDay[0]->itemText(0), "0000");
    EXPECT_EQ(w->cmbTimeDay[1]->itemText(23), "2300");
    EXPECT_EQ(w->cmbTimeDay[0]->currentText(), "0800");
    EXPECT_EQ(w->cmbTimeDay[1]->currentText(), "1700");
    EXPECT_EQ(w->cmbInterval->currentText(), "30 minute timeslots");
    const bool ticks[] = {false, true, true, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w->chkShow[std::size_t(i)]->isChecked(), ticks[i]) << i;
    EXPECT_FALSE(w->cmdUpdateDisplay->isVisible());
    EXPECT_TRUE(w->cmdRefresh->isEnabled());

    // The server was asked for alice and bob; its answer is drawn.
    ASSERT_EQ(server.contents.size(), 1u);
    EXPECT_NE(server.contents[0].find("users=alice, bob, \r\n"), std::string::npos);
    EXPECT_EQ(readFile(local()), answer);
    EXPECT_NE(cell(w, rowOf(14, 0), 4).find("Planning"), std::string::npos);
    EXPECT_EQ(cell(w, rowOf(11, 0), 4), "");
    EXPECT_EQ(cell(w, 0, 3), "alice");
    EXPECT_EQ(debugLog().find("from the last run"), std::string::npos);
    EXPECT_NE(debugLog().find("RESULTS.TXT does NOT exist on server"), std::string::npos);

    // Open again: only the date, nothing asked of the server.
    planner.date = QDate(2024, 3, 8);
    EXPECT_EQ(open(), w);
    EXPECT_EQ(w->dtPickDate->Value(), QDate(2024, 3, 8));
    EXPECT_EQ(server.contents.size(), 1u);
}

TEST_F(GatherlyWindowTest, RefreshPressedDuringAnothersWaitDoesNothing)
{
    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    glbClientsNetworkDatapath = alice;
    FakeServer server(alice);
    server.present = true;  // but it gives no answer
    prompt->clearRecords();
    bool checked = false;
    QTimer::singleShot(300, w, [&] {
        EXPECT_TRUE(w->refreshing());
        EXPECT_FALSE(w->cmdRefresh->isEnabled());
        w->cmdRefresh->click();
        w->cmdRefresh_Click();
        checked = true;
    });
    w->cmdRefresh->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(server.taken, std::vector<std::string>{"REQUEST.TXT"});
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Server is not responding - using cached data");
    EXPECT_TRUE(w->cmdRefresh->isEnabled());
}

// The toolbar's search is answered into the same file on the share as the
// attendees' diaries. Checking availability after a search, later in the
// hour, asks for the diaries again without a question and shows them.
TEST_F(GatherlyWindowTest, AvailabilityAfterASearchShowsTheDiariesNotTheSearchsHits)
{
    setModified(local(), QDateTime(Now.date(), QTime(7, 0)));
    glbClientsNetworkDatapath = alice;
    const std::string budget = eventLine("20240304", "1400", "Budget review");
    const std::string diaries =
        resultsOf({{"alice", {eventLine("20240304", "0900", "Stand-up", "30")}},
                   {"bob", {eventLine("20240304", "1100", "Dentist"), budget}}});
    const std::string hits = resultsOf({{"alice", {}}, {"bob", {budget}}});
    FakeServer server(alice);
    server.present = true;
    answerByRequest(server, diaries, hits);
    ASSERT_FALSE(ClientDiaryRequest("Budget", "alice, bob, ", "20000101", "20991231").empty());
    setModified(serverResults(), QDateTime(Now.date(), QTime(10, 5)));
    prompt->addAnswer("No");  // were the question asked

    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(prompt->records().empty());
    ASSERT_EQ(server.contents.size(), 2u);
    EXPECT_NE(server.contents[1].find("\r\ndetail= \r\n"), std::string::npos);
    EXPECT_EQ(readFile(local()), diaries);
    EXPECT_NE(cell(w, rowOf(9, 0), 3).find("Stand-up"), std::string::npos);
    EXPECT_NE(cell(w, rowOf(11, 0), 4).find("Dentist"), std::string::npos);
    EXPECT_NE(cell(w, rowOf(14, 0), 4).find("Budget review"), std::string::npos);
}

// Glimra shares the program folder and the share, and chooses its users
// apart. Checking availability for alice and bob in the minute it asked for
// bob alone asks the server again at once and shows alice's diary too.
TEST_F(GatherlyWindowTest, AvailabilityAfterARequestForFewerUsersShowsEveryTickedUser)
{
    setModified(local(), QDateTime(Now.date(), QTime(7, 0)));
    glbClientsNetworkDatapath = alice;
    const std::string dentist = eventLine("20240304", "1100", "Dentist");
    const std::string diaries =
        resultsOf({{"alice", {eventLine("20240304", "1400", "Planning")}}, {"bob", {dentist}}});
    FakeServer server(alice);
    answerWith(server, resultsOf({{"bob", {dentist}}}));
    ASSERT_FALSE(ClientDiaryRequest(" ", "bob, ", "20240203", "20240702").empty());
    setModified(serverResults(), Now);  // this minute
    answerWith(server, diaries);

    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(prompt->records().empty());
    ASSERT_EQ(server.contents.size(), 2u);
    EXPECT_NE(server.contents[1].find("\r\nusers=alice, bob, \r\n"), std::string::npos);
    EXPECT_EQ(readFile(local()), diaries);
    EXPECT_NE(cell(w, rowOf(14, 0), 3).find("Planning"), std::string::npos);
    EXPECT_NE(cell(w, rowOf(11, 0), 4).find("Dentist"), std::string::npos);
}

TEST_F(GatherlyWindowTest, TheRequestReachesEveryDayTheWindowShows)
{
    glbClientsNetworkDatapath = alice;
    FakeServer server(alice);
    answerWith(server, resultsOf({{"alice", {}}, {"bob", {}}}));
    const struct {
        const char* name;
        QDate first, last;
        const char* asked;
    } cases[] = {
        {"within the usual days", QDate(2024, 3, 6), QDate(2024, 3, 6),
         "dateStart=20240203\r\ndateEnd=20240702\r\n"},
        {"a booking 152 days ahead", QDate(2024, 8, 3), QDate(2024, 8, 3),
         "dateStart=20240203\r\ndateEnd=20240803\r\n"},
        {"a run of days past the usual last", QDate(2024, 6, 28), QDate(2024, 7, 9),
         "dateStart=20240203\r\ndateEnd=20240709\r\n"},
        {"a day long gone", QDate(2023, 12, 1), QDate(2023, 12, 1),
         "dateStart=20231201\r\ndateEnd=20240702\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete LoadedShowUsersWindow();
        planner.date = c.first;
        frmShowUsers* w = open();
        ASSERT_TRUE(w);
        if (c.last != c.first) {
            ASSERT_TRUE(w->dtPickDate->setSelRange(c.first, c.last));
            w->cmdRefresh->click();
        }
        ASSERT_FALSE(server.contents.empty());
        EXPECT_NE(server.contents.back().find(c.asked), std::string::npos)
            << server.contents.back();
    }
    EXPECT_TRUE(prompt->records().empty());
}

// The grid shows what the local results were given for. A day, a run of
// days or a user past that, chosen in the calendar, ticked, or brought by
// "Check Attendees Availability" while the window is open, asks the server
// before it is drawn; within it nothing is asked, also after a search, and
// the grid is drawn at the day chosen. Without a server the box says so and
// the chosen day is drawn from what there is.
TEST_F(GatherlyWindowTest, ADayOrUserPastWhatWasAskedForAsksTheServerBeforeItIsDrawn)
{
    glbClientsNetworkDatapath = alice;
    FakeServer server(alice);
    answerWith(server, resultsOf({{"alice", {}},
                                  {"bob", {eventLine("20240902", "1000", "Offsite", "120")}}}));
    planner.date = QDate(2024, 3, 20);
    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(server.contents.size(), 1u);

    const auto choose = [&](const QDate& first, const QDate& last) {
        return [=, &w] {
            ASSERT_TRUE(w->dtPickDate->setSelRange(first, last));
            emit w->dtPickDate->DateClick(first);
        };
    };
    const auto checkAvailability = [&](const QDate& date) {
        return [=, this] {
            planner.date = date;
            EXPECT_EQ(open(), LoadedShowUsersWindow());
        };
    };
    const QDate sep2(2024, 9, 2);
    const struct {
        const char* name;
        std::function<void()> act;
        const char* asked;  // the days of the request; nullptr for none
        QDate drawn;        // the first day the grid shows afterwards
    } steps[] = {
        {"a day within the days asked", choose(QDate(2024, 6, 1), QDate(2024, 6, 1)), nullptr,
         QDate(2024, 6, 1)},
        {"Check Attendees for a day past them", checkAvailability(sep2),
         "dateStart=20240203\r\ndateEnd=20240902\r\nusers=alice, bob, ", sep2},
        {"that day again in the calendar", choose(sep2, sep2), nullptr, sep2},
        {"a run of days past them", choose(QDate(2024, 8, 30), QDate(2024, 9, 10)),
         "dateStart=20240203\r\ndateEnd=20240910\r\n", QDate(2024, 8, 30)},
        {"Check Attendees for a day within them", checkAvailability(QDate(2024, 3, 21)), nullptr,
         QDate(2024, 3, 21)},
        {"a refresh with a user unticked",
         [&] {
             w->lvUsers->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
             w->cmdRefresh->click();
         },
         "dateStart=20240203\r\ndateEnd=20240702\r\nusers=bob, \r\n", QDate(2024, 3, 21)},
        {"that user ticked again",
         [&] { w->lvUsers->topLevelItem(0)->setCheckState(0, Qt::Checked); },
         "users=alice, bob, \r\n", QDate(2024, 3, 21)},
        {"a user unticked and ticked again",
         [&] {
             w->lvUsers->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
             w->lvUsers->topLevelItem(0)->setCheckState(0, Qt::Checked);
         },
         nullptr, QDate(2024, 3, 21)},
        {"a search since, a day within the days asked",
         [&] {
             noteLastRequest("Budget", "20000101", "20991231");
             choose(QDate(2024, 3, 25), QDate(2024, 3, 25))();
         },
         nullptr, QDate(2024, 3, 25)},
        {"a search since, a day past the days asked", choose(QDate(2024, 8, 1), QDate(2024, 8, 1)),
         "dateStart=20240203\r\ndateEnd=20240801\r\n", QDate(2024, 8, 1)},
    };
    std::size_t requests = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        if (step.asked) {
            ASSERT_EQ(server.contents.size(), ++requests);
            EXPECT_NE(server.contents.back().find(step.asked), std::string::npos)
                << server.contents.back();
        }
        EXPECT_EQ(server.contents.size(), requests);
        EXPECT_EQ(w->shownFirstDay(), step.drawn);
        EXPECT_TRUE(prompt->records().empty());
    }

    // Drawn after the answer: bob's offsite on 2 September is busy.
    checkAvailability(sep2)();
    EXPECT_EQ(server.contents.size(), ++requests);
    EXPECT_EQ(w->shownFirstDay(), sep2);
    EXPECT_NE(cell(w, rowOf(10, 0), 4).find("Offsite"), std::string::npos);

    // No server: the box, and the day drawn from the local copy.
    glbClientsNetworkDatapath = path("no share") + "/";
    choose(QDate(2024, 12, 2), QDate(2024, 12, 2))();
    EXPECT_EQ(server.contents.size(), requests);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Server is not responding - using cached data");
    EXPECT_EQ(w->shownFirstDay(), QDate(2024, 12, 2));
}

// What the grid counts as asked for is what the local results were given
// for. A request that got no answer, or whose answer could not be copied
// into the program folder, adds nothing: the next display update on its
// day asks again and shows the day's appointments. A search from the
// toolbar since takes nothing away: a user the local results were not
// given for is asked for when ticked.
TEST_F(GatherlyWindowTest, OnlyAnAnswerCopiedInCountsAsAskedFor)
{
    glbClientsNetworkDatapath = alice;
    FakeServer server(alice);
    // The server answers with the events of the days asked.
    const auto answerTheDaysAsked = [&] {
        server.answer = [this](const std::string&, const std::string& request) {
            const std::string last = request.substr(request.find("dateEnd=") + 8, 8);
            std::vector<std::string> forAlice, forBob;
            const auto add = [&](std::vector<std::string>& user, const std::string& line,
                                 const std::string& date) {
                if (date <= last) user.push_back(line);
            };
            add(forAlice, eventLine("20241007", "1400", "Review"), "20241007");
            add(forBob, eventLine("20240321", "1100", "Dentist"), "20240321");
            add(forBob, eventLine("20240902", "1000", "Offsite", "120"), "20240902");
            writeFile(serverResults(), resultsOf({{"alice", forAlice}, {"bob", forBob}}));
            writeFile(serverResults() + ".OK", "done\r\n");
        };
    };
    server.present = true;
    answerTheDaysAsked();
    planner.date = QDate(2024, 3, 20);
    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    std::size_t requests = 1;
    ASSERT_EQ(server.contents.size(), requests);
    const auto choose = [&](const QDate& day) {
        w->dtPickDate->setValue(day);
        emit w->dtPickDate->DateClick(day);
    };

    const struct {
        const char* name;
        std::function<void()> fail, mend;
        const char* box;  // the title of the box shown
        QDate day;
        int row, column;  // of the day's appointment
        const char* details;
    } cases[] = {
        {"no answer", [&] { server.answer = [](const std::string&, const std::string&) {}; },
         answerTheDaysAsked, "", QDate(2024, 9, 2), rowOf(10, 0), 4, "Offsite"},
        {"an answer that cannot be copied in", [&] { injectFullFolder(folder()); },
         [] { injectFullFolder(""); }, "Problem writing to Directory", QDate(2024, 10, 7),
         rowOf(14, 0), 3, "Review"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clearRecords();
        c.fail();
        choose(c.day);
        EXPECT_EQ(server.contents.size(), ++requests);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].title, c.box);
        EXPECT_EQ(w->shownFirstDay(), c.day);
        EXPECT_EQ(cell(w, c.row, c.column), "");

        c.mend();
        choose(QDate(2024, 3, 21));
        EXPECT_EQ(server.contents.size(), requests);
        EXPECT_NE(cell(w, rowOf(11, 0), 4).find("Dentist"), std::string::npos);
        choose(c.day);
        EXPECT_EQ(server.contents.size(), ++requests);
        EXPECT_NE(cell(w, c.row, c.column).find(c.details), std::string::npos);
        EXPECT_EQ(prompt->records().size(), 1u);
    }

    // Results given for bob alone, a search since, then alice ticked again.
    choose(QDate(2024, 3, 21));
    w->lvUsers->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    w->cmdRefresh->click();
    ASSERT_EQ(server.contents.size(), ++requests);
    EXPECT_NE(server.contents.back().find("\r\nusers=bob, \r\n"), std::string::npos);
    ASSERT_FALSE(ClientDiaryRequest("Dentist", "alice, bob, ", "20000101", "20991231").empty());
    ++requests;
    w->lvUsers->topLevelItem(0)->setCheckState(0, Qt::Checked);
    ASSERT_EQ(server.contents.size(), ++requests);
    EXPECT_NE(server.contents.back().find("\r\ndetail= \r\n"), std::string::npos);
    EXPECT_NE(server.contents.back().find("\r\nusers=alice, bob, \r\n"), std::string::npos);
    EXPECT_EQ(prompt->records().size(), 1u);
}

// "Check Attendees Availability" on the open window: its requests name every
// user it shows ticked, whatever the booking window left in
// glbAttendeeList, and its grid shows the booking date, from the local
// results where they hold it.
TEST_F(GatherlyWindowTest, CheckingAvailabilityAgainAsksForTheTickedUsersAndDrawsTheBookingDate)
{
    glbClientsNetworkDatapath = alice;
    FakeServer server(alice);
    answerWith(server, resultsOf({{"alice", {eventLine("20240321", "0900", "Stand-up")}},
                                  {"bob",
                                   {eventLine("20240320", "0900", "Standing order"),
                                    eventLine("20240902", "1000", "Offsite", "120")}}}));
    planner.date = QDate(2024, 3, 20);
    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(server.contents.size(), 1u);
    EXPECT_NE(cell(w, rowOf(9, 0), 4).find("Standing order"), std::string::npos);

    // bob unticked in the booking window, a day past the days asked.
    glbAttendeeList = "alice, ";
    planner.users = {{"alice", "alice"}};
    const QDate sep2(2024, 9, 2);
    planner.date = sep2;
    EXPECT_EQ(open(), w);
    ASSERT_EQ(server.contents.size(), 2u);
    EXPECT_NE(server.contents[1].find("dateEnd=20240902\r\nusers=alice, bob, \r\n"),
              std::string::npos);
    EXPECT_EQ(glbAttendeeList, "alice, ");
    EXPECT_EQ(w->lvUsers->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(w->shownFirstDay(), sep2);
    EXPECT_NE(cell(w, rowOf(10, 0), 4).find("Offsite"), std::string::npos);

    // A day within them: drawn from the local results, calendar and grid alike.
    planner.date = QDate(2024, 3, 21);
    EXPECT_EQ(open(), w);
    EXPECT_EQ(server.contents.size(), 2u);
    EXPECT_EQ(w->dtPickDate->SelStart(), planner.date);
    EXPECT_EQ(w->shownFirstDay(), planner.date);
    EXPECT_NE(cell(w, rowOf(9, 0), 3).find("Stand-up"), std::string::npos);
    EXPECT_EQ(cell(w, rowOf(9, 0), 4), "");

    // The refresh names them too.
    w->cmdRefresh->click();
    ASSERT_EQ(server.contents.size(), 3u);
    EXPECT_NE(server.contents[2].find("\r\nusers=alice, bob, \r\n"), std::string::npos);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(GatherlyWindowTest, ServerDownKeepsTheGridAndTheLocalCopy)
{
    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Server is not responding - using cached data");
    EXPECT_NE(cell(w, rowOf(10, 0), 4).find("Lunch"), std::string::npos);

    // Another copy appears locally; a refresh without a server draws nothing.
    const std::string other = resultsOf({{"bob", {eventLine("20240304", "1500", "Other")}}});
    writeFile(local(), other);
    w->cmdRefresh->click();
    EXPECT_NE(cell(w, rowOf(10, 0), 4).find("Lunch"), std::string::npos);
    EXPECT_EQ(cell(w, rowOf(15, 0), 4), "");
    EXPECT_EQ(readFile(local()), other);
    EXPECT_EQ(prompt->records().size(), 2u);
}

TEST_F(GatherlyWindowTest, AnEmptyAnswerIsNoAnswerAndTheNewerServerCopyStays)
{
    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    const std::string before = readFile(local());
    setModified(local(), QDateTime(Now.date(), QTime(7, 0)));
    // A copy newer than ours waits on the share; the request gets an empty
    // answer file.
    glbClientsNetworkDatapath = alice;
    const std::string newer = resultsOf({{"bob", {eventLine("20240304", "1500", "Newer")}}});
    writeFile(serverResults(), newer);
    setModified(serverResults(), QDateTime(Now.date(), QTime(8, 0)));
    noteLastRequest();
    FakeServer server(alice);
    server.present = true;
    server.answer = [&](const std::string&, const std::string&) {
        writeFile(serverResults(), "");
        writeFile(serverResults() + ".OK", "done\r\n");
    };
    prompt->clearRecords();
    w->cmdRefresh->click();

    EXPECT_EQ(server.taken, std::vector<std::string>{"REQUEST.TXT"});
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Server is not responding - using cached data");
    EXPECT_EQ(readFile(local()), newer);
    EXPECT_EQ(readFile(old()), before);
    // Not drawn again: the grid still shows what it showed.
    EXPECT_NE(cell(w, rowOf(10, 0), 4).find("Lunch"), std::string::npos);
    EXPECT_EQ(cell(w, rowOf(15, 0), 4), "");
}

TEST_F(GatherlyWindowTest, ReturnToGatherlyHandsBackTheRowsDayAndSlotTime)
{
    const struct Case {
        const char* name;
        int fromHour;
        int days;
        int row;
        QDate date;
        QTime time;  // invalid: none handed back, the booking keeps its own
    } cases[] = {
        {"14:00", 8, 1, rowOf(14, 0), QDate(2024, 3, 4), QTime(14, 0)},
        {"09:30", 8, 1, rowOf(9, 30), QDate(2024, 3, 4), QTime(9, 30)},
        {"00:30 from hour 0", 0, 1, 2, QDate(2024, 3, 4), QTime(0, 30)},
        {"the 00:00 slot from hour 0", 0, 1, 1, QDate(2024, 3, 4), QTime(0, 0)},
        {"no row chosen", 8, 1, -1, QDate(2024, 3, 4), QTime()},
        {"the heading row", 8, 1, 0, QDate(2024, 3, 4), QTime()},
        {"the day's own row", 8, 1, 21, QDate(2024, 3, 4), QTime()},
        {"the totals row", 8, 1, 22, QDate(2024, 3, 4), QTime()},
        {"the day's own row from hour 0", 0, 1, 37, QDate(2024, 3, 4), QTime()},
        // Day 3 of three: two blocks of 20 slots and a day row before it.
        {"09:30 of the third day", 8, 3, 2 * 21 + rowOf(9, 30), QDate(2024, 3, 6), QTime(9, 30)},
        {"the second day's own row", 8, 3, 2 * 21, QDate(2024, 3, 5), QTime()},
        {"the totals row of three days", 8, 3, 3 * 21 + 1, QDate(2024, 3, 6), QTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planner.returnedDate = QDate();
        planner.returnedTime = QTime();
        frmShowUsers* w = open();
        ASSERT_TRUE(w);
        w->cmbTimeDay[0]->setCurrentIndex(c.fromHour);
        ASSERT_TRUE(w->dtPickDate->setSelRange(Now.date(), Now.date().addDays(c.days - 1)));
        emit w->dtPickDate->DateClick(Now.date());
        if (c.row < 0)
            w->grdUsers->setCurrentCell(-1, -1);
        else
            w->grdUsers->setCurrentCell(c.row, 3);
        ASSERT_EQ(w->grdUsers->currentRow(), c.row);
        w->cmdClose->click();
        EXPECT_EQ(planner.returnedDate, c.date);
        EXPECT_EQ(planner.returnedTime, c.time);
        letClosedGo();
        EXPECT_FALSE(LoadedShowUsersWindow());
    }
    // Closing kept the window's place.
    EXPECT_FALSE(ReadINI(glbIniFile, "frmShowUsers", "Width").empty());
}

TEST_F(GatherlyWindowTest, ChosenDaysLayTheGridOutForOneDayOrSeveral)
{
    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    // 8 to 17 in half hours: 20 rows and the day's own row a day.
    EXPECT_EQ(w->grdUsers->rowCount(), 21 + 2);
    EXPECT_EQ(w->shownDays(), 1);

    ASSERT_TRUE(w->dtPickDate->setSelRange(Now.date(), Now.date().addDays(2)));
    emit w->dtPickDate->DateClick(Now.date());
    EXPECT_EQ(w->shownDays(), 3);
    EXPECT_EQ(w->grdUsers->rowCount(), 3 * 21 + 2);
    EXPECT_NE(cell(w, 2 * 21 + rowOf(11, 0), 4).find("Dentist"), std::string::npos);
    EXPECT_TRUE(w->grdUsers->isVisible());

    EXPECT_FALSE(w->dtPickDate->setSelRange(Now.date(), Now.date().addDays(64)));
    EXPECT_TRUE(w->dtPickDate->setSelRange(Now.date(), Now.date().addDays(63)));
    w->dtPickDate->setValue(Now.date());

    // An unticked user leaves the grid and the next request.
    w->lvUsers->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(glbAttendeeList, "bob, ");
    EXPECT_EQ(w->grdUsers->columnCount(), 4);
    w->lvUsers->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(glbAttendeeList, "");
    EXPECT_EQ(w->grdUsers->columnCount(), 3);
}

TEST_F(GatherlyWindowTest, CellPopUpShowsAUsersCellAsPlainText)
{
    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    prompt->clearRecords();
    const int lunch = rowOf(10, 0);
    const std::pair<int, int> silent[] = {{lunch, 0}, {lunch, 1}, {lunch, 2}, {lunch, 3}, {0, 4}};
    for (const auto& [row, column] : silent) press(w, row, column);
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_TRUE(w->grdUsers->toolTip().isEmpty());

    press(w, lunch, 4);
    ASSERT_EQ(prompt->records().size(), 1u);
    const std::string text = cell(w, lunch, 4) + "\r\n";
    EXPECT_NE(text.find("<b>Lunch</b> & co"), std::string::npos);
    EXPECT_EQ(prompt->records()[0].text, text);
    EXPECT_EQ(prompt->records()[0].title, "");
    // Shown as the text it is, not as markup.
    EXPECT_EQ(shownText(w->grdUsers->toolTip()).simplified(), toDisplay(text).simplified());
}

TEST_F(GatherlyWindowTest, UserColumnsShareTheGridsWidthUnlessAutosizeWidth)
{
    frmShowUsers* w = open();
    ASSERT_TRUE(w);
    // 3,000 pixels: past the 32,767 twips of 16-bit widths.
    w->resize(3000, 700);
    QApplication::processEvents();
    const int gridTwips = pixelsToTwips(w->grdUsers->width());
    ASSERT_GT(gridTwips, 32767);
    const int share = *sharedColumnWidth(gridTwips, colWidth(w->grdUsers, 0),
                                         colWidth(w->grdUsers, 1), w->grdUsers->columnCount());
    for (int c = 2; c < w->grdUsers->columnCount(); ++c)
        EXPECT_EQ(w->grdUsers->columnWidth(c), twipsToPixels(share)) << c;
    EXPECT_GT(w->grdUsers->columnWidth(3), 700);

    EXPECT_TRUE(profileWrite(glbIniFile, "appointments", "AutosizeWidth", "1"));
    w->grdUsers->setColumnWidth(3, 50);
    w->resize(2000, 700);
    QApplication::processEvents();
    EXPECT_EQ(w->grdUsers->columnWidth(3), 50);

    w->close();
    EXPECT_EQ(ReadINI(glbIniFile, "frmShowUsers", "Width"),
              std::to_string(pixelsToTwips(w->frameGeometry().width())));
}

}  // namespace
}  // namespace daybrook::test
