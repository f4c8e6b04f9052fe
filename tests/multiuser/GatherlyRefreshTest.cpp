#include <optional>

#include "multiuser/ShowUsersEnv.h"

namespace daybrook::test {
namespace {

// Gatherly's refresh with the server's presence as the case says, for a
// window showing the days given, or for none.
class SetPresence : public ResultsRefreshSteps {
public:
    explicit SetPresence(bool alive, std::optional<DayRange> shown = std::nullopt)
        : alive_(alive), shown_(shown)
    {
    }
    void checkPresence() override { gBoolServerAlive = alive_; }
    std::optional<DayRange> daysShown() const override { return shown_; }

private:
    bool alive_;
    std::optional<DayRange> shown_;
};

class GatherlyRefreshTest : public ShowUsersEnv {};

TEST_F(GatherlyRefreshTest, ServerCopyAndQuestionDecideWhetherToAskTheServer)
{
    const std::string Local = "LOCAL\r\n", Older = "OLDER\r\n", OnServer = "ON SERVER\r\n",
                      Answer = "ANSWER\r\n";
    const QDateTime thisMinute(Now.date(), QTime(10, 30, 0));
    const QDateTime thisHour(Now.date(), QTime(10, 5, 9));
    const QDateTime earlierHour(Now.date(), QTime(8, 0, 0));
    const QDateTime earlier(Now.date(), QTime(7, 0, 0));
    const std::string checking =
        "frmShowUsers - checking for old network copy of RESULTS.TXT .....";
    const std::string noDiary =
        "frmShowUsers - RESULTS.TXT on server answers no diary request, so repolling server";
    const std::string notCovered =
        "frmShowUsers - RESULTS.TXT on server does not cover the users and days shown, so "
        "repolling server";
    const std::string Diary = " ";
    // The rest of the last request, where it was asked.
    struct Noted {
        const char* dateStart;
        const char* dateEnd;
        const char* users;
    };
    // alice and bob are ticked (glbAttendeeList).
    const DayRange fourToSix{QDate(2024, 3, 4), QDate(2024, 3, 6)};
    const struct Case {
        const char* name;
        bool alive;
        std::optional<QDateTime> serverTime;  // no server copy when none
        std::optional<std::string> asked;     // the last request's search text; no note when none
        std::optional<QDateTime> localTime;   // no local copy when none
        const char* reply;                    // to "Data is fairly recent"; "" when not asked
        bool answers;                         // the server answers a request
        std::vector<std::string> debug;       // debug.log, line by line
        bool requested;
        bool redraw;
        std::string local, old;  // afterwards; "" for a missing file
        bool takenLine;          // "Found a later copy" in svr_search.log
        Noted noted = {"20240203", "20240702", "alice, bob, "};
        std::optional<DayRange> shown = std::nullopt;  // none: steps of no window
    } cases[] = {
        {"a diary answer of this minute, however late: taken, no request",
         true,
         thisMinute,
         Diary,
         earlier,
         "",
         true,
         {checking, "frmShowUsers - RESULTS.TXT is THIS minute, so not repolling server"},
         false,
         true,
         OnServer,
         Local,
         true},
        {"a diary answer of this hour, No: taken, shown",
         true,
         thisHour,
         Diary,
         earlier,
         "No",
         true,
         {checking},
         false,
         true,
         OnServer,
         Local,
         true},
        {"this hour, Yes: taken, then asked",
         true,
         thisHour,
         Diary,
         earlier,
         "Yes",
         true,
         {checking},
         true,
         true,
         Answer,
         OnServer,
         true},
        {"same as the local copy, earlier hour: asked without a question",
         true,
         earlierHour,
         Diary,
         earlierHour,
         "",
         true,
         {checking, "frmShowUsers - RESULTS.TXT exists on server, but it is the same date"},
         true,
         true,
         Answer,
         Local,
         false},
        {"no server copy: asked",
         true,
         std::nullopt,
         Diary,
         earlier,
         "",
         true,
         {checking, "frmShowUsers - RESULTS.TXT does NOT exist on server"},
         true,
         true,
         Answer,
         Local,
         false},
        {"server down: local copy kept",
         false,
         earlierHour,
         Diary,
         earlier,
         "",
         false,
         {},
         false,
         false,
         Local,
         Older,
         false},
        {"server down, no local copy: the older one stands in",
         false,
         std::nullopt,
         Diary,
         std::nullopt,
         "",
         false,
         {},
         false,
         false,
         Older,
         Older,
         false},
        {"newer copy taken, then no answer: it stays",
         true,
         earlierHour,
         Diary,
         earlier,
         "",
         false,
         {checking},
         true,
         false,
         OnServer,
         Local,
         true},
        {"a search's answer of this minute: asked again, no question",
         true,
         thisMinute,
         "Dentist",
         earlier,
         "",
         true,
         {checking, noDiary},
         true,
         true,
         Answer,
         Local,
         false},
        {"a search's answer of this hour: asked again, no question",
         true,
         thisHour,
         "Team",
         earlier,
         "",
         true,
         {checking, noDiary},
         true,
         true,
         Answer,
         Local,
         false},
        {"a search's answer, then no answer: the local copy stays",
         true,
         thisHour,
         "Budget",
         earlier,
         "",
         false,
         {checking, noDiary},
         true,
         false,
         Local,
         Older,
         false},
        {"a copy no request was noted for: asked again",
         true,
         thisMinute,
         std::nullopt,
         earlier,
         "",
         true,
         {checking, noDiary},
         true,
         true,
         Answer,
         Local,
         false},
        {"a search for nothing is a search too",
         true,
         thisMinute,
         "",
         earlier,
         "",
         true,
         {checking, noDiary},
         true,
         true,
         Answer,
         Local,
         false},
        {"a diary answer of this minute without a ticked user: asked again, no question",
         true,
         thisMinute,
         Diary,
         earlier,
         "",
         true,
         {checking, notCovered},
         true,
         true,
         Answer,
         Local,
         false,
         {"20240203", "20240702", "bob, "}},
        {"a diary answer of this hour a day short of the days shown: asked again, no question",
         true,
         thisHour,
         Diary,
         earlier,
         "",
         true,
         {checking, notCovered},
         true,
         true,
         Answer,
         Local,
         false,
         {"20240304", "20240305", "alice, bob, "},
         fourToSix},
        {"a diary answer of this minute for exactly the days shown and more users: taken",
         true,
         thisMinute,
         Diary,
         earlier,
         "",
         true,
         {checking, "frmShowUsers - RESULTS.TXT is THIS minute, so not repolling server"},
         false,
         true,
         OnServer,
         Local,
         true,
         {"20240304", "20240306", " carol,BOB , Alice, "},
         fourToSix},
        {"ours is the server's, without a ticked user: asked again",
         true,
         thisMinute,
         Diary,
         thisMinute,
         "",
         true,
         {checking, notCovered},
         true,
         true,
         Answer,
         Local,
         false,
         {"20240203", "20240702", "alice, "}},
        {"a noted request whose first day is no date: asked again",
         true,
         thisHour,
         Diary,
         earlier,
         "",
         true,
         {checking, notCovered},
         true,
         true,
         Answer,
         Local,
         false,
         {"20240231", "20240702", "alice, bob, "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& f :
             {local(), old(), serverResults(), alice + LastRequestName, path("debug.log"),
              path("svr_search.log"), path("svr_err.log")})
            std::remove(f.c_str());
        prompt->clearRecords();
        if (*c.reply) prompt->addAnswer(c.reply);
        writeFile(old(), Older);
        if (c.localTime) {
            writeFile(local(), Local);
            setModified(local(), *c.localTime);
        }
        if (c.serverTime) {
            writeFile(serverResults(), OnServer);
            setModified(serverResults(), *c.serverTime);
        }
        if (c.asked) noteLastRequest(*c.asked, c.noted.dateStart, c.noted.dateEnd, c.noted.users);
        FakeServer server(alice);
        server.answer = [&](const std::string&, const std::string&) {
            if (!c.answers) return;
            writeFile(serverResults(), Answer);
            writeFile(serverResults() + ".OK", "done\r\n");
        };

        SetPresence steps(c.alive, c.shown);
        EXPECT_EQ(RefreshResults(steps), c.redraw);

        std::vector<std::string> debug;
        const std::string debugText = debugLog();
        for (std::string_view line : splitLines(debugText))
            if (!line.empty()) {
                // After the date, time, user and computer.
                std::size_t at = 0;
                for (int field = 0; field < 4; ++field) at = line.find(',', at) + 1;
                debug.push_back(std::string(line.substr(at)));
            }
        EXPECT_EQ(debug, c.debug);
        EXPECT_EQ(server.taken.size(), c.requested ? 1u : 0u);
        EXPECT_EQ(readFile(local()), c.local);
        EXPECT_EQ(readFile(old()), c.old);
        EXPECT_EQ(glbResultsFile, local());
        const std::string taken =
            "Found a later copy of RESULTS.TXT on network datapath - may mean the timeout is "
            "too short\r\n";
        for (const char* log : {"svr_search.log", "svr_err.log"})
            EXPECT_EQ(readFile(path(log)).find(taken) != std::string::npos, c.takenLine) << log;

        std::vector<std::string> boxes;
        for (const PromptRecord& box : prompt->records()) boxes.push_back(box.title);
        std::vector<std::string> expected;
        if (*c.reply) expected.push_back("Data is fairly recent");
        if (!c.redraw) expected.push_back("");
        EXPECT_EQ(boxes, expected);
    }
}

// What the local results were given for is the request noted beside them
// when their answer was copied in, and it goes along with them from one
// local copy to the other. Where nothing tells (no note, one that names other
// bytes, or another request on the share before the copy was noted), they
// hold the usual days for any user.
TEST_F(GatherlyRefreshTest, TheRequestALocalCopyAnswersIsNotedBesideIt)
{
    const DayRange aug1{QDate(2024, 8, 1), QDate(2024, 8, 1)};
    const DayRange mar5{QDate(2024, 3, 5), QDate(2024, 3, 5)};
    const std::string both = "alice, bob, ", withCarol = "alice, bob, carol, ";
    FakeServer server(alice);
    std::function<void()> meanwhile;
    server.answer = [&](const std::string&, const std::string& request) {
        writeFile(serverResults(), "ANSWER TO\r\n" + request);
        writeFile(serverResults() + ".OK", "done\r\n");
        if (meanwhile) meanwhile();
    };
    const auto refresh = [&](const DayRange& shown, bool answers) {
        const auto answer = server.answer;
        if (!answers) server.answer = [](const std::string&, const std::string&) {};
        SetPresence steps(true, shown);
        RefreshResults(steps);
        server.answer = answer;
    };
    const auto asked = [](const DayRange& days, const std::string& users) {
        return resultsAskedFor(days, users);
    };

    // From before notes were kept: the usual days for any user.
    writeFile(local(), "LOCAL\r\n");
    EXPECT_FALSE(asked(aug1, both));
    EXPECT_TRUE(asked(mar5, withCarol));

    refresh(aug1, true);
    EXPECT_TRUE(asked(aug1, both));
    EXPECT_FALSE(asked(mar5, withCarol));
    EXPECT_FALSE(asked({QDate(2024, 8, 2), QDate(2024, 8, 2)}, both));

    // A newer answer for the usual days: the older copy keeps its note.
    refresh(mar5, true);
    EXPECT_FALSE(asked(aug1, both));
    std::remove(local().c_str());
    glbResultsFile = old();
    EXPECT_TRUE(asked(aug1, both));
    // No answer with no local copy: the older one comes back, and its note.
    glbResultsFile = local();
    std::remove(serverResults().c_str());
    refresh(mar5, false);
    EXPECT_EQ(glbResultsFile, local());
    EXPECT_TRUE(asked(aug1, both));

    // Another program put other results there.
    writeFile(local(), "OTHER\r\n");
    EXPECT_FALSE(asked(aug1, both));
    EXPECT_TRUE(asked(mar5, withCarol));

    // Another request on the share before the answer was copied in.
    meanwhile = [this] { noteLastRequest(" ", "20240203", "20240801", "carol, "); };
    refresh(aug1, true);
    EXPECT_NE(readFile(local()).find("ANSWER TO"), std::string::npos);
    EXPECT_FALSE(asked(aug1, both));
    EXPECT_TRUE(asked(mar5, withCarol));
}

TEST_F(GatherlyRefreshTest, RequestAsksForTheAttendeesAroundTodayAndTheQuestionNamesTheTime)
{
    writeFile(serverResults(), "ON SERVER\r\n");
    setModified(serverResults(), QDateTime(Now.date(), QTime(10, 5, 9)));
    noteLastRequest(" ", "20240203", "20240702", "bob, carol, ");
    prompt->addAnswer("Yes");
    FakeServer server(alice);
    server.answer = [&](const std::string&, const std::string&) {
        writeFile(serverResults(), "ANSWER\r\n");
        writeFile(serverResults() + ".OK", "done\r\n");
    };
    glbAttendeeList = "bob, carol, ";
    SetPresence steps(true);
    EXPECT_TRUE(RefreshResults(steps));

    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.buttons, PromptButtons::YesNo);
    EXPECT_EQ(box.text,
              "The Data was last retrieved from the server on\r\n4-Mar-2024 at 10:05:09\r\n\r\n"
              "Do you want to repoll the server to get the latest data ?");
    ASSERT_EQ(server.contents.size(), 1u);
    // 30 days back over the leap day, 120 ahead.
    EXPECT_EQ(server.contents[0],
              "[search]\r\ndetail= \r\ndateStart=20240203\r\ndateEnd=20240702\r\n"
              "users=bob, carol, \r\n\r\n\r\n");
    // And noted as asked, so a late answer to it is known for the diaries.
    EXPECT_EQ(readFile(alice + LastRequestName), server.contents[0]);
    // Every line through the log format with date, time, user and computer.
    EXPECT_EQ(debugLog(),
              "20240304,10:30:00,jsmith,DESK1,frmShowUsers - checking for old network "
              "copy of RESULTS.TXT .....\r\n");
}

TEST_F(GatherlyRefreshTest, ServerAnswerFileSetAsideWhenItIsNoPlainFile)
{
    // A link on the share is never followed into the local copy.
    writeFile(path("elsewhere.txt"), "NOT RESULTS\r\n");
    ASSERT_TRUE(QFile::link(QString::fromStdString(path("elsewhere.txt")),
                            QString::fromStdString(serverResults())));
    noteLastRequest();
    writeFile(local(), "LOCAL\r\n");
    setModified(local(), QDateTime(Now.date(), QTime(7, 0)));
    FakeServer server(alice);
    SetPresence steps(true);
    RefreshResults(steps);
    EXPECT_EQ(readFile(local()), "LOCAL\r\n");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(serverResults() + ".bad")).isSymLink());
}

TEST_F(GatherlyRefreshTest, SmallReckoningsOfTheWindow)
{
    const std::pair<std::int32_t, QTime> times[] = {
        {1400, QTime(14, 0)}, {930, QTime(9, 30)}, {30, QTime(0, 30)},
        {0, QTime(0, 0)},     {5, QTime(0, 5)},    {2359, QTime(23, 59)},
    };
    for (const auto& [data, time] : times) EXPECT_EQ(slotTimeOfRowData(data), time) << data;
    EXPECT_FALSE(slotTimeOfRowData(-5).isValid());

    // Three days of 4 slots: rows 1-4 and day row 5 the first day, 6-10 the
    // second, 11-15 the third; the totals row counts with the last.
    const QDate first(2024, 3, 4);
    const std::pair<int, int> rows[] = {{1, 0}, {5, 0}, {6, 1}, {11, 2}, {15, 2}, {16, 2}, {0, 0}};
    for (const auto& [row, day] : rows)
        EXPECT_EQ(dayOfGridRow(first, 3, row, 4), first.addDays(day)) << row;
    EXPECT_EQ(dayOfGridRow(first, 1, 11, 4), first);

    // Of the same grid, the time rows alone; a midnight slot's 0 does not
    // tell them from the others.
    const std::pair<int, bool> kinds[] = {{-1, false}, {0, false},  {1, true},   {4, true},
                                          {5, false},  {6, true},   {10, false}, {14, true},
                                          {15, false}, {16, false}, {17, false}};
    for (const auto& [row, time] : kinds) EXPECT_EQ(isTimeSlotRow(3, row, 4), time) << row;
    EXPECT_TRUE(isTimeSlotRow(1, 4, 4));
    EXPECT_FALSE(isTimeSlotRow(1, 5, 4));
    EXPECT_FALSE(isTimeSlotRow(1, 1, 0));

    // 16-bit widths no more: a grid of 45,000 twips shares it too.
    EXPECT_EQ(sharedColumnWidth(45000, 700, 600, 5), std::optional<int>(14517));
    EXPECT_EQ(sharedColumnWidth(3000, 700, 600, 4), std::optional<int>(775));
    EXPECT_EQ(sharedColumnWidth(1451, 700, 600, 3), std::optional<int>(1));
    EXPECT_EQ(sharedColumnWidth(1000, 700, 600, 3), std::nullopt);
    EXPECT_EQ(sharedColumnWidth(3000, 700, 600, 2), std::nullopt);
    // Halves to even.
    EXPECT_EQ(sharedColumnWidth(1455, 700, 600, 4), std::optional<int>(2));
    EXPECT_EQ(sharedColumnWidth(1457, 700, 600, 4), std::optional<int>(4));
}

}  // namespace
}  // namespace daybrook::test
