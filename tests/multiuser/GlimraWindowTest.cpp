/*
 * Drives frmGlimra in-process as alice, with the fakes of ShowUsersEnv: FakeServer answers request
 * files left in her share folder, prompt records message boxes and supplies answers, ender records
 * exit codes and starter records started programs. Each test builds the window through load(),
 * whose Form_Load call already runs the start's refresh, then triggers further refreshes through
 * cmdRefresh, the Display menu or the date picker's DateClick signal. Results are judged from what
 * the server was sent, the debug.log steps, the grid's cells and the caption. TearDown deletes any
 * window and calls ReleaseGlimraInstance before the base teardown.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "common/RecordingDesktopOpen.h"
#include "foundation/modLog.h"
#include "multiuser/ShowUsersEnv.h"
#include "multiuser/frmGlimra.h"
#include "multiuser/modGlimra.h"
#include "platform/DesktopOpen.h"

namespace daybrook::test {
namespace {

// Glimra as alice: her folder on the share, the colours of a new
// installation, and the user list the toolbar copied into her data folder.
// Today is Now's day.
class GlimraWindowTest : public ShowUsersEnv {
protected:
    // The globals live on between tests in one process, so the attendee list, network path and
    // server flag are reset; users.txt lists bob with a ",LOGGED ON" suffix, yet his column still
    // reads plain "bob".
    void SetUp() override
    {
        ShowUsersEnv::SetUp();
        glbAttendeeList.clear();
        glbClientsNetworkDatapath.clear();
        gBoolServerAlive = false;
        writeFile(data + "users.txt", "alice\r\nbob,LOGGED ON\r\n");
    }

    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests that never load, or that delete and null
        // the window themselves, end cleanly here.
        delete window;
        ReleaseGlimraInstance();
        ShowUsersEnv::TearDown();
    }

    frmGlimra* load()
    {
        // Form_Load is called right after construction; by its return the start's poll is done and
        // the grid filled, so checks can follow at once.
        window = new frmGlimra;
        window->Form_Load();
        return window;
    }

    // The lines of debug.log, each without its date, time, user and
    // computer.
    std::vector<std::string> steps() const
    {
        // Each comma is searched for after the previous one, four times: lines with fewer commas,
        // such as "from the last run", are dropped, and commas after the fourth stay in the text,
        // as in "alice, bob, ".
        std::vector<std::string> texts;
        forEachLine(debugLog(), [&](std::string_view line) {
            std::size_t at = 0;
            for (int comma = 0; comma < 4 && at != std::string_view::npos; ++comma)
                at = line.find(',', at == 0 ? 0 : at + 1);
            if (at != std::string_view::npos) texts.emplace_back(line.substr(at + 1));
        });
        return texts;
    }

    // Row 0 holds the user names, with alice in column 3 and bob in column 4.
    std::string cell(int row, int column) const { return cellText(window->grdUsers, row, column); }

    // Owned here and deleted in TearDown; tests that load more than once delete it themselves and
    // set it back to null.
    frmGlimra* window = nullptr;
};

// Half-hour rows from 8 on the first day.
int rowOf(int hour, int minute)
{
    // Row 0 is the header, so 8:00 is row 1 and each hour adds two rows: 14:00 gives (14-8)*2+1 =
    // 13, and 10:30 gives 5+1 = 6.
    return (hour - 8) * 2 + 1 + minute / 30;
}

TEST_F(GlimraWindowTest, StartsWithEveryListedUserAndAsksTheServerForThemAroundToday)
{
    // This line from an earlier run must survive at the head of debug.log; it has no commas, so
    // steps() leaves it out.
    writeFile(path("debug.log"), "from the last run\r\n");
    FakeServer server(alice);
    // alice gets an empty section and bob one 14:00 event on Now's day, the answer to the start's
    // single request.
    const std::string answer =
        resultsOf({{"alice", {}}, {"bob", {eventLine("20240304", "1400", "Planning")}}});
    answerWith(server, answer);

    frmGlimra* w = load();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(gBoolServerAlive);
    EXPECT_TRUE(prompt->records().empty());

    const std::string folder = " glbClientsNetworkDatapath = '" + alice + "'";
    // The start's exact log with no server copy of RESULTS.TXT present; the polled days run from
    // 30 days before Now's 2024-03-04 to 120 days after it, 20240203 to 20240702.
    const std::vector<std::string> expected = {
        "Started GLIMRA" + folder,
        "loaded users." + folder,
        "cmdRefresh GLIMRA" + folder,
        "frmShowUsers - checking for old network copy of RESULTS.TXT .....",
        "frmShowUsers - RESULTS.TXT does NOT exist on server",
        "GLIMRA About to Poll for data from 20240203 to 20240702 for alice, bob, ",
        "GLIMRA returned from Poll - found " + FoundLengthText(answer.size() + 2) + " bytes",
        "Finished Loading form and refreshing." + folder,
    };
    EXPECT_EQ(steps(), expected);
    EXPECT_EQ(debugLog().rfind("from the last run\r\n", 0), 0u);  // never deleted
    // A single request carries those days and both ticked users, each followed by ", ".
    ASSERT_EQ(server.contents.size(), 1u);
    EXPECT_NE(server.contents[0].find("dateStart=20240203\r\ndateEnd=20240702\r\nusers=alice, "
                                      "bob, \r\n"),
              std::string::npos);
    // The answer is kept as the local results, and the caption names their time.
    EXPECT_EQ(readFile(local()), answer);
    EXPECT_EQ(w->windowTitle().toStdString(), LastUpdatedCaption());
    EXPECT_EQ(LastUpdatedCaption().rfind("Daybrook Glimra - last updated : ", 0), 0u);

    // Every user, ticked; the grid drawn from the answer.
    ASSERT_EQ(w->lvUsers->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(w->lvUsers->topLevelItem(i)->checkState(0), Qt::Checked);
    EXPECT_EQ(w->dtPickDate->Value(), Now.date());
    EXPECT_EQ(cell(0, 3), "alice");
    EXPECT_EQ(cell(0, 4), "bob");
    // bob's 14:00 event lands in row 13, column 4.
    EXPECT_NE(cell(rowOf(14, 0), 4).find("Planning"), std::string::npos);
}

TEST_F(GlimraWindowTest, HasGlimrasControlsMenusAndToolTips)
{
    // The network path names a folder that does not exist, so no server answers and the test looks
    // only at the window.
    glbClientsNetworkDatapath = path("no share") + "/";
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "datapath", glbClientsNetworkDatapath));
    frmGlimra* w = load();
    // The window has no Close button, either as a member or as a child widget.
    EXPECT_FALSE(w->cmdClose);
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdClose"));
    EXPECT_EQ(w->cmdRefresh->toolTip(), "Click here to repoll the server to get latest data");
    // Only the third box, for event details, starts ticked.
    const bool ticks[] = {false, false, true, false};
    const char* tips[] = {"Tick to have 'Total' column shaded when any user is busy in that time",
                          "Include the location of the appointment in display",
                          "Show the event details in the display (if user has made it public)",
                          "Include PC Usage events in the Display"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w->chkShow[i]->isChecked(), ticks[i]) << i;
        EXPECT_EQ(w->chkShow[i]->toolTip().toStdString(), tips[i]);
    }
    EXPECT_EQ(w->cmbTimeDay[0]->toolTip(), "Start time to display on the Grid");
    EXPECT_EQ(w->cmbTimeDay[1]->toolTip(), "End Time to display on the Grid");
    // The refresh button sits above the user list, at their designed tops
    // unless the desktop's font pushed them down.
    EXPECT_GE(w->cmdRefresh->y(), twipsToPixels(4200));
    EXPECT_GE(w->lvUsers->y(), w->cmdRefresh->y() + w->cmdRefresh->height());

    const std::vector<std::pair<QMenu*, std::vector<QAction*>>> menus = {
        {w->mnuFile, {w->mnuFileExit}},
        {w->mnuDisplay, {w->mnuDisplayRefresh}},
        {w->mnuHelp, {w->mnuHelpContents, w->mnuHelpAbout}},
    };
    std::vector<std::string> shown;
    // Each top menu is listed, then its items, as "objectName text", so order, names and
    // accelerator ampersands are all checked in one comparison.
    for (QAction* top : w->menuBar()->actions()) {
        shown.push_back(top->objectName().toStdString() + " " + top->text().toStdString());
        for (QAction* item : top->menu()->actions())
            shown.push_back(item->objectName().toStdString() + " " + item->text().toStdString());
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"mnuFile &File", "mnuFileExit E&xit", "mnuDisplay &Display",
                                        "mnuDisplayRefresh &Refresh", "mnuHelp &Help",
                                        "mnuHelpContents &Contents", "mnuHelpAbout &About"}));
}

TEST_F(GlimraWindowTest, WithTheServerDownItShowsTheCachedResultsUntilTheMenuPingsAgain)
{
    const std::string earlier = resultsOf({{"bob", {eventLine("20240304", "1000", "Cached")}}});
    // Runs once with RESULTS.TXT cached and once with only RESULTS_OLD.TXT, and both must be shown
    // alike.
    for (const bool onlyOld : {false, true}) {
        SCOPED_TRACE(onlyOld ? "RESULTS_OLD.TXT alone" : "RESULTS.TXT");
        // All three copies are removed first, so each pass starts from the single cached file it
        // writes.
        std::remove(local().c_str());
        std::remove(old().c_str());
        std::remove(serverResults().c_str());
        writeFile(onlyOld ? old() : local(), earlier);
        prompt->clearRecords();
        gBoolServerAlive = false;  // as a program starts
        // The share cannot be reached at start.
        const std::string share = alice.substr(0, alice.size() - 1);
        const std::string away = share + " away";
        ASSERT_TRUE(QDir().rename(QString::fromStdString(share), QString::fromStdString(away)));

        // With no server the caption stays at "Pinging Server ...", one box reports cached data,
        // the grid shows bob's 10:00 event from it, and the poll log shows an empty byte count.
        frmGlimra* w = load();
        EXPECT_FALSE(gBoolServerAlive);
        EXPECT_EQ(w->windowTitle(), "Daybrook Glimra - Pinging Server ...");
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].text, "Server is not responding - using cached data");
        EXPECT_NE(cell(rowOf(10, 0), 4).find("Cached"), std::string::npos);
        EXPECT_EQ(readFile(local()), earlier);
        EXPECT_NE(debugLog().find("GLIMRA returned from Poll - found  bytes"), std::string::npos);

        // The server is back: the button uses the last check and asks nothing.
        ASSERT_TRUE(QDir().rename(QString::fromStdString(away), QString::fromStdString(share)));
        FakeServer server(alice);
        answerWith(server, resultsOf({{"bob", {eventLine("20240304", "1500", "Fresh")}}}));
        // The button relies on gBoolServerAlive from the start, which is still false, so it sends
        // no request, shows the box a second time and leaves the caption as it was.
        w->cmdRefresh->click();
        EXPECT_TRUE(server.taken.empty());
        EXPECT_EQ(prompt->records().size(), 2u);
        EXPECT_EQ(w->windowTitle(), "Daybrook Glimra - Pinging Server ...");

        // The menu pings first, then asks.
        w->mnuDisplayRefresh->trigger();
        // The menu's ping sets gBoolServerAlive, so one REQUEST.TXT goes out, no further box
        // appears and bob's 15:00 event is drawn.
        EXPECT_TRUE(gBoolServerAlive);
        EXPECT_EQ(server.taken, std::vector<std::string>{"REQUEST.TXT"});
        EXPECT_EQ(prompt->records().size(), 2u);
        EXPECT_EQ(w->windowTitle().toStdString(), LastUpdatedCaption());
        EXPECT_NE(cell(rowOf(15, 0), 4).find("Fresh"), std::string::npos);
        // The window is deleted on each pass so that the next load builds a new one.
        delete window;
        window = nullptr;
    }
}

TEST_F(GlimraWindowTest, AnEmptyAnswerIsNoAnswerAndTheNewerServerCopyStays)
{
    const std::string cached = resultsOf({{"bob", {eventLine("20240304", "1000", "Cached")}}});
    writeFile(local(), cached);
    // The local copy is stamped 07:00 and the server's copy 08:00, so the server's is the newer
    // one.
    setModified(local(), QDateTime(Now.date(), QTime(7, 0)));
    const std::string newer = resultsOf({{"bob", {eventLine("20240304", "1500", "Newer")}}});
    writeFile(serverResults(), newer);
    setModified(serverResults(), QDateTime(Now.date(), QTime(8, 0)));
    noteLastRequest();
    FakeServer server(alice);
    // The server takes the request but answers with an empty file.
    answerWith(server, "");

    frmGlimra* w = load();
    EXPECT_EQ(server.taken, std::vector<std::string>{"REQUEST.TXT"});
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Server is not responding - using cached data");
    // The newer server copy replaces the local one and the former local copy is kept as the old
    // one, yet the grid still shows the cached 10:00 event and not the newer 15:00 one.
    EXPECT_EQ(readFile(local()), newer);
    EXPECT_EQ(readFile(old()), cached);
    EXPECT_EQ(w->windowTitle(), "Daybrook Glimra - Pinging Server ...");
    EXPECT_NE(cell(rowOf(10, 0), 4).find("Cached"), std::string::npos);
    EXPECT_EQ(cell(rowOf(15, 0), 4), "");
}

// The program folder on a full disk: neither the server's copy of this hour
// nor the new answer can be copied in. One box says the disk is full, and
// the results shown at the start (the older copy, standing in for a missing
// one) stay shown, with their time in the caption.
TEST_F(GlimraWindowTest, AnAnswerThatCannotBeCopiedInIsToldOnceAndTheShownResultsStay)
{
    // Only the old copy exists locally; the server's copy is stamped 10:05, within Now's hour of
    // 10:30, which brings up the "Data is fairly recent" question answered Yes below.
    writeFile(old(), resultsOf({{"bob", {eventLine("20240304", "1000", "Earlier")}}}));
    writeFile(serverResults(), resultsOf({{"bob", {eventLine("20240304", "1200", "Taken")}}}));
    setModified(serverResults(), QDateTime(Now.date(), QTime(10, 5)));
    noteLastRequest();
    FakeServer server(alice);
    answerWith(server, resultsOf({{"bob", {eventLine("20240304", "1500", "Fresh")}}}));
    prompt->addAnswer("Yes");  // to asking the server again
    // From here on, writes into the program folder fail as they would on a full disk.
    injectFullFolder(folder());

    frmGlimra* w = load();
    EXPECT_EQ(server.taken, std::vector<std::string>{"REQUEST.TXT"});
    std::vector<std::string> boxes;
    for (const PromptRecord& box : prompt->records()) boxes.push_back(box.title);
    // The two boxes are compared by title, in the order they were shown.
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"Problem writing to Directory", "Data is fairly recent"}));
    EXPECT_EQ(prompt->records()[0].text, "There was an error writing to the directory '" +
                                             folder() +
                                             "/' \r\nThe disk is full (No space left on device).");
    // No local RESULTS.TXT is made, glbResultsFile falls back to the old copy, and the caption
    // names that file's time.
    EXPECT_FALSE(fileExists(local()));
    EXPECT_EQ(glbResultsFile, old());
    EXPECT_NE(cell(rowOf(10, 0), 4).find("Earlier"), std::string::npos);
    EXPECT_EQ(w->windowTitle().toStdString(), LastUpdatedCaption(old()));
    EXPECT_NE(w->windowTitle().toStdString().find(" - last updated : "), std::string::npos);

    // The menu's refresh meets the same full disk: the box has been shown.
    w->mnuDisplayRefresh->trigger();
    EXPECT_EQ(prompt->records().size(), 2u);
    EXPECT_NE(cell(rowOf(10, 0), 4).find("Earlier"), std::string::npos);

    // Room again: the answer is kept and shown.
    injectFullFolder("");
    w->mnuDisplayRefresh->trigger();
    EXPECT_EQ(glbResultsFile, local());
    EXPECT_NE(cell(rowOf(15, 0), 4).find("Fresh"), std::string::npos);
    EXPECT_EQ(w->windowTitle().toStdString(), LastUpdatedCaption());
}

// A refresh that asks the server nothing (its copy is of this minute, or of
// this hour and the user does not want to ask again) shows the local copy,
// and the caption names that copy's time, at the start and after the menu's
// refresh alike.
TEST_F(GlimraWindowTest, ARefreshThatFetchesNothingNamesTheTimeOfTheResultsShown)
{
    // Both copies carry one time: 10:30 is Now's own minute, so nothing is asked, while 10:05
    // falls within Now's hour, so the user is asked and answers No.
    const struct {
        const char* name;
        QTime copies;        // of ours and of the server's
        const char* answer;  // to "Data is fairly recent"; "" when not asked
    } cases[] = {
        {"the server's copy is of this minute", QTime(10, 30), ""},
        {"No to asking the server again", QTime(10, 5), "No"},
    };
    const std::string cached = resultsOf({{"bob", {eventLine("20240304", "1000", "Cached")}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gBoolServerAlive = false;  // as a program starts
        writeFile(local(), cached);
        writeFile(serverResults(), cached);
        const QDateTime copies(Now.date(), c.copies);
        setModified(local(), copies);
        setModified(serverResults(), copies);
        noteLastRequest();
        prompt->clearRecords();
        FakeServer server(alice);
        answerWith(server, resultsOf({{"bob", {eventLine("20240304", "1500", "Fresh")}}}));
        // The caption is expected to show the copies' time in the locale's short format.
        const std::string caption = "Daybrook Glimra - last updated : " +
                                    QLocale().toString(copies, QLocale::ShortFormat).toStdString();

        // The answer is queued before load for the start's refresh and again before the menu's,
        // since each refresh asks anew.
        if (*c.answer) prompt->addAnswer(c.answer);
        frmGlimra* w = load();
        // The start and a later menu refresh must each leave the server untouched, the grid on the
        // cached 10:00 event and the caption on the copies' time; the records are cleared after
        // each.
        for (const char* refresh : {"start", "menu"}) {
            SCOPED_TRACE(refresh);
            if (std::string(refresh) == "menu") {
                if (*c.answer) prompt->addAnswer(c.answer);
                w->mnuDisplayRefresh->trigger();
            }
            if (*c.answer) {
                EXPECT_EQ(prompt->records().at(0).title, "Data is fairly recent");
            }
            EXPECT_TRUE(server.taken.empty());
            EXPECT_EQ(prompt->records().size(), *c.answer ? 1u : 0u);
            EXPECT_EQ(w->windowTitle().toStdString(), caption);
            EXPECT_NE(cell(rowOf(10, 0), 4).find("Cached"), std::string::npos);
            prompt->clearRecords();
        }
        delete window;
        window = nullptr;
    }
}

// The toolbar's search is answered into the same file on the share as the
// diaries. A refresh in the same minute asks for the diaries again and
// shows them, and the caption names the time of their answer.
TEST_F(GlimraWindowTest, ARefreshAfterASearchShowsTheDiariesNotTheSearchsHits)
{
    const std::string standUp = eventLine("20240304", "0900", "Team stand-up", "15");
    const std::string diaries =
        resultsOf({{"alice", {standUp}}, {"bob", {eventLine("20240304", "1100", "Dentist")}}});
    // The search's hits hold only alice's stand-up, so bob's Dentist shows whether the diaries,
    // and not the hits, were drawn.
    const std::string hits = resultsOf({{"alice", {standUp}}, {"bob", {}}});
    FakeServer server(alice);
    answerWith(server, diaries);
    frmGlimra* w = load();
    ASSERT_EQ(server.contents.size(), 1u);

    // From here on, the server answers each request by its kind, with the diaries or with the
    // hits.
    answerByRequest(server, diaries, hits);
    // The toolbar's search for "Team" over all days goes out as the second request and must return
    // something.
    ASSERT_FALSE(ClientDiaryRequest("Team", "alice, bob, ", "20000101", "20991231").empty());
    setModified(serverResults(), Now);  // this minute
    w->mnuDisplayRefresh->trigger();

    EXPECT_TRUE(prompt->records().empty());
    // There are three requests in all, the start's, the search and the refresh's, and the
    // refresh's carries a blank detail line.
    ASSERT_EQ(server.contents.size(), 3u);
    EXPECT_NE(server.contents[2].find("\r\ndetail= \r\n"), std::string::npos);
    EXPECT_EQ(readFile(local()), diaries);
    EXPECT_NE(cell(rowOf(11, 0), 4).find("Dentist"), std::string::npos);
    EXPECT_EQ(w->windowTitle().toStdString(), LastUpdatedCaption());
    // The caption must not show Now's minute, the time stamped on the search's copy just before.
    EXPECT_EQ(
        LastUpdatedCaption().find(QLocale().toString(Now, QLocale::ShortFormat).toStdString()),
        std::string::npos);
}

// Gatherly shares the program folder and the share, and chooses its users
// and days apart. An answer of this minute to its request for fewer users,
// or for days that end before the one chosen here, is not shown: the
// refresh asks for the diaries at once, and shows them.
TEST_F(GlimraWindowTest, ARefreshAfterARequestForOtherUsersOrDaysShowsTheDiariesChosenHere)
{
    const std::string planning = eventLine("20240304", "1400", "Planning");
    const std::string review = eventLine("20240320", "1400", "Review");
    // alice has Planning on 4 March and Review on 20 March, both at 14:00; bob has nothing.
    const std::string diaries = resultsOf({{"alice", {planning, review}}, {"bob", {}}});
    FakeServer server(alice);
    answerWith(server, diaries);
    frmGlimra* w = load();
    ASSERT_EQ(server.contents.size(), 1u);

    // Each case is a Gatherly request that the window must not take as its own: one for bob alone,
    // and one whose days end on 19 March while 20 March is chosen here.
    const struct {
        const char* name;
        QDate chosen;
        const char* event;  // alice's at 14:00 that day
        // Gatherly's request and its answer.
        const char* users;
        const char* dateEnd;
        std::string answer;
    } cases[] = {
        {"bob alone", Now.date(), "Planning", "bob, ", "20240702", resultsOf({{"bob", {}}})},
        {"days up to the day before", QDate(2024, 3, 20), "Review", "alice, bob, ", "20240319",
         resultsOf({{"alice", {planning}}, {"bob", {}}})},
    };
    std::size_t requests = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The date is set and DateClick emitted as a click would, after which alice's event for
        // that day must be in the grid.
        w->dtPickDate->setValue(c.chosen);
        emit w->dtPickDate->DateClick(c.chosen);
        ASSERT_NE(cell(rowOf(14, 0), 3).find(c.event), std::string::npos);

        answerWith(server, c.answer);
        // Gatherly's request is answered with the narrower result, and that copy is then stamped
        // as this minute.
        ASSERT_FALSE(ClientDiaryRequest(" ", c.users, "20240203", c.dateEnd).empty());
        setModified(serverResults(), Now);  // this minute
        // The server goes back to the full diaries for the refresh that follows.
        answerWith(server, diaries);
        w->mnuDisplayRefresh->trigger();

        // Each case adds two requests: Gatherly's, and the refresh's own, which names both users.
        requests += 2;
        ASSERT_EQ(server.contents.size(), requests);
        EXPECT_NE(server.contents.back().find("\r\nusers=alice, bob, \r\n"), std::string::npos);
        EXPECT_TRUE(prompt->records().empty());
        EXPECT_EQ(readFile(local()), diaries);
        EXPECT_NE(cell(rowOf(14, 0), 3).find(c.event), std::string::npos);
        EXPECT_EQ(w->windowTitle().toStdString(), LastUpdatedCaption());
        EXPECT_NE(debugLog().find("frmShowUsers - RESULTS.TXT on server does not cover the users "
                                  "and days shown, so repolling server"),
                  std::string::npos);
        // debug.log is removed so that the next case's log check sees only its own lines.
        std::remove(path("debug.log").c_str());
    }
}

TEST_F(GlimraWindowTest, TheRequestCoversTheDaysAroundTheChosenDate)
{
    FakeServer server(alice);
    answerWith(server, resultsOf({{"alice", {}}}));
    frmGlimra* w = load();
    ASSERT_EQ(server.contents.size(), 1u);

    const QDate chosen(2024, 6, 15);
    w->dtPickDate->setValue(chosen);
    emit w->dtPickDate->DateClick(chosen);
    w->cmdRefresh->click();
    ASSERT_EQ(server.contents.size(), 2u);
    // For 15 June the window runs from 30 days before to 120 days after: 16 May to 13 October, 151
    // days counting both ends.
    const auto [start, end] = GlimraDateWindow(chosen);
    EXPECT_EQ(start, "20240516");
    EXPECT_EQ(end, "20241013");
    EXPECT_EQ(QDate::fromString(QString::fromStdString(start), "yyyyMMdd")
                      .daysTo(QDate::fromString(QString::fromStdString(end), "yyyyMMdd")) +
                  1,
              151);
    EXPECT_NE(server.contents[1].find("dateStart=20240516\r\ndateEnd=20241013\r\n"),
              std::string::npos);
    EXPECT_NE(debugLog().find("GLIMRA About to Poll for data from 20240516 to 20241013 for "
                              "alice, bob, "),
              std::string::npos);
}

// A day or a run chosen past the days of the last request asks the server
// around it, as the refresh does, before the grid is drawn, also when it was
// chosen while a refresh waited; one within them is drawn from the local
// copy without asking.
TEST_F(GlimraWindowTest, ADayPastWhatWasAskedForAsksTheServerAroundItBeforeItIsDrawn)
{
    FakeServer server(alice);
    // alice's 120-minute Offsite on 2 September lies past the start's window of 20240203 to
    // 20240702.
    answerWith(server, resultsOf({{"alice", {eventLine("20240902", "1000", "Offsite", "120")}},
                                  {"bob", {}}}));
    frmGlimra* w = load();
    ASSERT_EQ(server.contents.size(), 1u);
    const QDate sep2(2024, 9, 2);
    // Each expected window runs from 30 days before the first chosen day to 120 days after it: 2
    // September gives 20240803 to 20241231 and 30 July gives 20240630 to 20241127, while 15 June
    // and the run of 2 to 20 September already lie inside a window asked for.
    const struct {
        const char* name;
        QDate first, last;
        const char* asked;  // the days of the request; nullptr for none
    } cases[] = {
        {"a day within them", QDate(2024, 6, 15), QDate(2024, 6, 15), nullptr},
        {"a day past them", sep2, sep2, "20240803 to 20241231"},
        {"a run within the new ones", sep2, QDate(2024, 9, 20), nullptr},
        {"a run reaching before them", QDate(2024, 7, 30), QDate(2024, 8, 5),
         "20240630 to 20241127"},
    };
    std::size_t requests = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path("debug.log").c_str());
        // A run is selected by its first and last days, and DateClick on the first day then starts
        // the update.
        ASSERT_TRUE(w->dtPickDate->setSelRange(c.first, c.last));
        emit w->dtPickDate->DateClick(c.first);
        if (c.asked) {
            ASSERT_EQ(server.contents.size(), ++requests);
            EXPECT_NE(debugLog().find(std::string("GLIMRA About to Poll for data from ") + c.asked +
                                      " for alice, bob, "),
                      std::string::npos);
        }
        // Cases with nothing asked leave the request count unchanged.
        EXPECT_EQ(server.contents.size(), requests);
        EXPECT_EQ(w->shownFirstDay(), c.first);
        EXPECT_TRUE(prompt->records().empty());
    }
    w->dtPickDate->setValue(sep2);
    emit w->dtPickDate->DateClick(sep2);
    // Back on 2 September, inside the second window, the grid is drawn from the local copy with
    // Offsite at 10:00 and no new request.
    EXPECT_EQ(server.contents.size(), requests);
    EXPECT_NE(cell(rowOf(10, 0), 3).find("Offsite"), std::string::npos);

    // A day past them chosen while a refresh waits is asked for once the
    // refresh ends.
    const QDate later(2025, 1, 20);
    const auto answer = server.answer;
    // The wrapped answer picks a day in 2025 while the button's refresh still waits, then answers
    // as before; once that day is shown it picks nothing more.
    server.answer = [&, answer](const std::string& name, const std::string& bytes) {
        if (w->shownFirstDay() != later) {
            EXPECT_TRUE(w->refreshing());
            w->dtPickDate->setValue(later);
            emit w->dtPickDate->DateClick(later);
        }
        answer(name, bytes);
    };
    w->cmdRefresh->click();
    // Two more requests go out: the button's, then one around 20 January 2025, from 20241221 to
    // 20250520.
    ASSERT_EQ(server.contents.size(), requests + 2);
    EXPECT_NE(server.contents.back().find("dateStart=20241221\r\ndateEnd=20250520\r\n"),
              std::string::npos);
    EXPECT_EQ(w->shownFirstDay(), later);
    EXPECT_TRUE(prompt->records().empty());
}

// A day whose request got no answer is not counted as asked for: once the
// server answers again, the next display update on it asks again and shows
// its appointments.
TEST_F(GlimraWindowTest, ADayWhoseRequestGotNoAnswerIsAskedForAgain)
{
    FakeServer server(alice);
    answerWith(server, resultsOf({{"alice", {}}, {"bob", {}}}));
    frmGlimra* w = load();
    ASSERT_EQ(server.contents.size(), 1u);
    const QDate sep2(2024, 9, 2);
    const auto choose = [&](const QDate& day) {
        w->dtPickDate->setValue(day);
        emit w->dtPickDate->DateClick(day);
    };

    // An answer that writes nothing leaves the request unanswered.
    server.answer = [](const std::string&, const std::string&) {};
    choose(sep2);
    // The request for 2 September is still sent and counted, and the cached data is used with one
    // box.
    EXPECT_EQ(server.contents.size(), 2u);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Server is not responding - using cached data");

    answerWith(server, resultsOf({{"alice", {eventLine("20240902", "1000", "Offsite", "120")}},
                                  {"bob", {}}}));
    // Today lies in the start's window, so choosing it sends nothing.
    choose(Now.date());
    EXPECT_EQ(server.contents.size(), 2u);
    choose(sep2);
    // Back on 2 September, the window left unanswered is asked for again.
    ASSERT_EQ(server.contents.size(), 3u);
    EXPECT_NE(server.contents[2].find("dateStart=20240803\r\ndateEnd=20241231\r\n"),
              std::string::npos);
    EXPECT_NE(cell(rowOf(10, 0), 3).find("Offsite"), std::string::npos);
    EXPECT_EQ(prompt->records().size(), 1u);
}

TEST_F(GlimraWindowTest, NoSecondRefreshStartsWhileOneWaits)
{
    FakeServer server(alice);
    server.present = true;  // it answers the ping, never the request
    frmGlimra* w = load();
    ASSERT_EQ(server.taken.size(), 1u);
    // Each ping writes "Hi there server!" into CHAT.TXT; the count taken here is compared at the
    // end.
    const std::size_t pings = count(readFile(alice + "CHAT.TXT"), "Hi there server!");
    bool pressed = false;
    // The timer fires during the click's wait, so both other refresh paths are tried while the
    // first refresh is still running.
    QTimer::singleShot(300, w, [&] {
        EXPECT_TRUE(w->refreshing());
        w->mnuDisplayRefresh->trigger();
        w->cmdRefresh_Click();
        pressed = true;
    });
    w->cmdRefresh->click();
    EXPECT_TRUE(pressed);
    // Only the click's request is added and no ping was written, so neither the menu nor a second
    // press started anything.
    EXPECT_EQ(server.taken.size(), 2u);
    EXPECT_EQ(count(readFile(alice + "CHAT.TXT"), "Hi there server!"), pings);
}

TEST_F(GlimraWindowTest, TheFoundLengthIsGroupedInThousandsAndEmptyForNothing)
{
    const std::pair<std::size_t, const char*> cases[] = {
        {0, ""}, {999, "999"}, {12345, "12,345"}, {1234567, "1,234,567"}};
    // Zero gives an empty text, which is why the offline poll log reads "found  bytes".
    for (const auto& [length, text] : cases) EXPECT_EQ(FoundLengthText(length), text) << length;
}

TEST_F(GlimraWindowTest, TheCloseBoxAndExitSaveThePlaceAndEndTheProgram)
{
    glbClientsNetworkDatapath = path("no share") + "/";
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "datapath", glbClientsNetworkDatapath));
    // The close box and File > Exit must each end the program with code 0 and store the width.
    const std::pair<const char*, std::function<void(frmGlimra*)>> ways[] = {
        {"close box", [](frmGlimra* w) { w->close(); }},
        {"E&xit", [](frmGlimra* w) { w->mnuFileExit->trigger(); }},
    };
    for (const auto& [name, end] : ways) {
        SCOPED_TRACE(name);
        // The stored width is blanked first, so any value found after closing comes from this
        // close.
        EXPECT_TRUE(profileWrite(glbIniFile, "frmGlimra", "Width", ""));
        ender->codes.clear();
        frmGlimra* w = load();
        w->resize(900, 640);
        end(w);
        EXPECT_EQ(ender->codes, std::vector<int>{0});
        // The width is stored in twips, taken from the frame's width with its border.
        EXPECT_EQ(ReadINI(glbIniFile, "frmGlimra", "Width"),
                  std::to_string(pixelsToTwips(w->frameGeometry().width())));
        delete window;
        window = nullptr;
    }
}

TEST_F(GlimraWindowTest, HelpOpensTheUsersPageAndAboutStartsTheVersionReport)
{
    glbClientsNetworkDatapath = path("no share") + "/";
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "datapath", glbClientsNetworkDatapath));
    auto opener = std::make_shared<RecordingDesktopOpen>();
    // The recording opener lists each file asked to be opened.
    setDesktopOpen(opener);
    QDir().mkpath(QString::fromStdString(path("help")));
    writeFile(path("help/help-diary-using.html"), "<html></html>");
    // verscope is an empty, owner-executable script in the program folder, which About is expected
    // to start.
    writeFile(path("verscope"), "#!/bin/sh\n");
    QFile(QString::fromStdString(path("verscope")))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    frmGlimra* w = load();
    prompt->clearRecords();

    w->mnuHelpContents->trigger();
    EXPECT_EQ(opener->opened(), std::vector<std::string>{path("help/help-diary-using.html")});
    w->mnuHelpAbout->trigger();
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, path("verscope"));
    EXPECT_TRUE(prompt->records().empty());
    // The opener is reset so that later tests do not use this one.
    setDesktopOpen(nullptr);
}

TEST_F(GlimraWindowTest, LocalModeSaysSoThenThePingAndTheCachedData)
{
    // The value " 1 ", with its spaces, still turns local mode on.
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "runLocalModeOnly", " 1 "));
    load();
    EXPECT_TRUE(gBoolLocalModeOnly);
    std::vector<std::string> titles;
    for (const PromptRecord& box : prompt->records()) titles.push_back(box.title);
    // Three boxes in order, the third with an empty title, reporting the cached data.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Running Local Mode without Data",
                                        "This Client is set to not scan for a server", ""}));
    EXPECT_EQ(prompt->records()[0].text,
              "The Daybrook Client is set to run in local mode only\r\nso you will not be able to "
              "view any data or make any bookings.\r\n\r\nTurn off the 'Run in Local Mode Only' "
              "checkbox in the Dialcraft\r\nprogram to choose a server to run from.");
    EXPECT_EQ(prompt->records()[2].text, "Server is not responding - using cached data");
}

TEST_F(GlimraWindowTest, AnEmptyNetworkSettingIsReadTwiceAndLoggedAndTheStartGoesOn)
{
    // An empty network datapath is logged as an error, read again and left empty, and the start
    // still loads both users and finishes.
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "datapath", ""));
    frmGlimra* w = load();
    EXPECT_EQ(glbClientsNetworkDatapath, "");
    const std::vector<std::string> s = steps();
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0], "ERROR READING glbClientsNetworkDatapath = ''");
    EXPECT_EQ(s[1], "Started GLIMRA glbClientsNetworkDatapath = ''");
    EXPECT_NE(readFile(programLogPath())
                  .find(",Problem reading Network Datapath from INI file - trying again \r\n"),
              std::string::npos);
    EXPECT_EQ(w->lvUsers->topLevelItemCount(), 2);
    EXPECT_EQ(s.back(), "Finished Loading form and refreshing. glbClientsNetworkDatapath = ''");

    // The menu's check too finds no share, and pings nowhere.
    w->mnuDisplayRefresh->trigger();
    EXPECT_EQ(glbClientsNetworkDatapath, "");
    // With no path, gBoolNetworkPathFound stays false.
    EXPECT_FALSE(gBoolNetworkPathFound);
}

}  // namespace
}  // namespace daybrook::test
