/*
 * Drives an in-process DiaryServer through single polls over the folders of alice, bob and carol,
 * writing what clients would write and checking what they would find. A parameterised table covers
 * faults: slow answers, data files without their OK marker and the reverse, and malformed change
 * groups, messages, bookings and requests. Further tests follow a diary hand-over into storage and
 * search, messages queued behind a recipient's untaken file, a change from someone outside the
 * meeting, the user list with folders that are not served, files claimed by a stopped run, and the
 * name and header helpers. Each check rests on the files left behind and on the lines the server
 * logged.
 */
#include <QDir>
#include <QFile>
#include <QThread>
#include <functional>

#include "ServerEnv.h"
#include "diary_server/ServerText.h"

namespace daybrook::test {
namespace {

// Each case sets up the users' folders, may switch on a fault, polls, and
// checks what the clients would find.
struct FaultCase {
    // Used both as the test's name suffix and by PrintTo.
    const char* name;
    // Set on the server's faults before setup runs, so the case's first poll already sees it.
    int answerDelayMs;
    std::function<void(DiaryServerTest&)> setup;
    std::function<void(DiaryServerTest&)> check;
};

// Lets gtest print a case by its name alone instead of the raw bytes of a struct holding
// std::function members.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiaryServerFaults : public DiaryServerTest,
                          public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DiaryServerFaults, AnswersWhatItCanAndClearsWhatItCannot)
{
    const FaultCase& c = GetParam();
    // Order matters: the delay, then setup, one poll, then check, which may poll again itself.
    server->faults.answerDelayMs = c.answerDelayMs;
    c.setup(*this);
    server->poll();
    c.check(*this);
}

const FaultCase faultCases[] = {
    {"PresenceAnsweredKeepAliveNot", 0,
     [](DiaryServerTest& t) {
         t.put("alice", "CHAT.TXT", Ping);
         // Bob's CHAT.TXT holds a timestamp line, not the ping text, so it gets no answer.
         t.put("bob", "CHAT.TXT", "20000101 09:05:07\r\n");
     },
     [](DiaryServerTest& t) {
         EXPECT_TRUE(t.has("alice", "CHAT.TXT.OK"));
         EXPECT_FALSE(t.has("bob", "CHAT.TXT.OK"));
     }},
    {"SlowAnswerComesAfterItsDelay", 300,
     [](DiaryServerTest& t) { t.put("alice", "CHAT.TXT", Ping); },
     [](DiaryServerTest& t) {
         EXPECT_FALSE(t.has("alice", "CHAT.TXT.OK"));
         // 350 ms leaves 50 ms beyond the 300 ms delay before the second poll must answer.
         QThread::msleep(350);
         t.server->poll();
         EXPECT_TRUE(t.has("alice", "CHAT.TXT.OK"));
     }},
    {"FileWithoutItsOkIsNotTaken", 0,
     [](DiaryServerTest& t) {
         // Without their .OK markers these files must stay where they are, with nothing delivered
         // and no receipt written.
         t.put("alice", "message.txt", "bob , \r\n20000101 09:05:07\r\nhi\r\n");
         t.put("alice", "D200001.dat_NET", rec("20000105", "0930", "x") + "\r\n");
     },
     [](DiaryServerTest& t) {
         EXPECT_TRUE(t.has("alice", "message.txt"));
         EXPECT_TRUE(t.has("alice", "D200001.dat_NET"));
         EXPECT_FALSE(t.has("bob", "_4CLIENT.MESSAGE"));
         EXPECT_FALSE(t.has("alice", "SERVER.FIN"));
     }},
    {"OkWithoutItsFileIsCleared", 0,
     [](DiaryServerTest& t) {
         // Markers whose data file is absent are removed and logged.
         t.put("alice", "message.txt.OK", "Finished writing request to server\r\n");
         t.put("alice", "ADD.TXT.OK", "done\r\n");
     },
     [](DiaryServerTest& t) {
         EXPECT_FALSE(t.has("alice", "message.txt.OK"));
         EXPECT_FALSE(t.has("alice", "ADD.TXT.OK"));
         EXPECT_TRUE(t.logged("message.txt.OK without its file, cleared"));
     }},
    {"MalformedChangeGroupsAreSkipped", 0,
     [](DiaryServerTest& t) {
         const std::string old =
             rec("20000105", "0930", "Budget", "Meeting request for bob, carol, ", "alice");
         const std::string good =
             "; 20000101 09:05:07 by PC User someone\r\nOLD " + old + "\r\nNEW " +
             rec("20000106", "1000", "Budget", "Meeting request for bob, carol, ", "alice") +
             "\r\n";
         // A line before any group header ("starts no group"), a group with unreadable OLD and NEW
         // ("is malformed"), the good group, then a group with OLD but no NEW ("is incomplete").
         t.put("alice", "_CHANGE_REQUEST.TXT",
               "stray line\r\n; 20000101 09:05:07 by PC User x\r\nOLD broken\r\nNEW broken\r\n" +
                   good + "; 20000101 09:05:07 by PC User x\r\nOLD " + old + "\r\n");
         t.put("alice", "_CHANGE_REQUEST.TXT.OK", "ok\r\n");
     },
     [](DiaryServerTest& t) {
         // Only the well-formed group goes out, its first line naming the
         // folder's user, not the one the file claimed.
         const std::string got = t.get("bob", "_4CLIENT.CHANGE");
         EXPECT_EQ(got.rfind("; 20000101 09:05:07 alice\r\nOLD ", 0), 0u) << got;
         // Three line ends: the header line, OLD and NEW of the single good group.
         EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 3);
         EXPECT_EQ(t.get("carol", "_4CLIENT.CHANGE"), got);
         EXPECT_FALSE(t.has("alice", "_4CLIENT.CHANGE"));
         EXPECT_FALSE(t.has("alice", "SERVER.FIN"));  // a change request is not confirmed
         EXPECT_TRUE(t.logged("starts no group"));
         EXPECT_TRUE(t.logged("is malformed"));
         EXPECT_TRUE(t.logged("is incomplete"));
     }},
    {"MalformedMessagesAndBookingsAreSkipped", 0,
     [](DiaryServerTest& t) {
         t.put("alice", "message.txt", "bob , \r\n20000101 09:05:07\r\n");
         t.put("alice", "message.txt.OK", "x\r\n");
         // The first booking has too few fields, the second names the unknown user nobody, and
         // only the third, for carol with the contact mallory, is well formed.
         t.put("alice", "ADD.TXT",
               "bob\x1f"
               "too\x1f"
               "few\x1f\r\nnobody\x1f" +
                   rec("20000105", "0930", "x") + "\r\ncarol\x1f" +
                   rec("20000105", "0930", "Budget", "", "mallory") + "\r\n");
         t.put("alice", "ADD.TXT.OK", "done\r\n");
         // No [search] section line, so the request cannot be read.
         t.put("alice", "REQUEST.TXT", "detail=x\r\n");
         t.put("alice", "REQUEST.TXT.OK", "x\r\n");
     },
     [](DiaryServerTest& t) {
         EXPECT_FALSE(t.has("bob", "_4CLIENT.MESSAGE"));
         EXPECT_FALSE(t.has("bob", "_4CLIENT.ADD"));
         // The organiser is the folder the booking came from.
         EXPECT_EQ(t.get("carol", "_4CLIENT.ADD"),
                   rec("20000105", "0930", "Budget", "", "alice") + "\r\n");
         EXPECT_TRUE(t.logged("names unknown user nobody"));
         // A request the server cannot read is still answered, empty.
         EXPECT_EQ(t.get("alice", "RESULTS.TXT"), "");
         EXPECT_TRUE(t.has("alice", "RESULTS.TXT.OK"));
         EXPECT_FALSE(t.has("alice", "REQUEST.TXT"));
     }},
};

// Each instance is named after its case, e.g.
// Table/DiaryServerFaults.AnswersWhatItCanAndClearsWhatItCannot/SlowAnswerComesAfterItsDelay.
INSTANTIATE_TEST_SUITE_P(Table, DiaryServerFaults, ::testing::ValuesIn(faultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiaryServerTest, HandOverIsStoredConfirmedAndFoundBySearch)
{
    // Two records and one unreadable line, which gives the logged count of 1 skipped.
    put("alice", "D200001.dat_NET",
        rec("20000105", "0930", "Budget review") + "\r\n" + rec("20000210", "1000", "Other") +
            "\r\nnot a record\r\n");
    put("alice", "D200001.dat_NET.OK", "this was saved by the client on 2000-01-01 09:05:07\r\n");
    server->poll();
    EXPECT_FALSE(has("alice", "D200001.dat_NET"));
    EXPECT_FALSE(has("alice", "D200001.dat_NET.OK"));
    EXPECT_TRUE(has("alice", "SERVER.FIN"));
    EXPECT_TRUE(logged("1 malformed lines skipped"));

    // The lower-case detail budget must match "Budget review", the date range leaves out 20000210,
    // and the unknown user ghost adds no results section.
    put("bob", "REQUEST.TXT",
        "[search]\r\ndetail=budget\r\ndateStart=20000101\r\ndateEnd=20000131\r\n"
        "users=alice, ghost, \r\n\r\n");
    put("bob", "REQUEST.TXT.OK", "Finished writing request to server\r\n");
    server->poll();
    EXPECT_EQ(get("bob", "RESULTS.TXT"), ";Results for user.alice (1 events)\r\n" +
                                             rec("20000105", "0930", "Budget review") + "\r\n");
    EXPECT_TRUE(has("bob", "RESULTS.TXT.OK"));
    EXPECT_FALSE(has("bob", "REQUEST.TXT.OK"));

    // A later hand-over of the same month replaces the stored one, whatever
    // the case of its name.
    put("alice", "D200001.DAT_NET", "");
    put("alice", "D200001.DAT_NET.OK", "x\r\n");
    server->poll();
    put("bob", "REQUEST.TXT", "[search]\r\ndetail=\r\nusers=alice,\r\n");
    put("bob", "REQUEST.TXT.OK", "x\r\n");
    server->poll();
    EXPECT_EQ(get("bob", "RESULTS.TXT"), ";Results for user.alice (0 events)\r\n");
}

TEST_F(DiaryServerTest, DeliveriesQueueBehindAFileNotYetTaken)
{
    // Each send hands over one message to bob and carol and polls once.
    auto send = [&](const std::string& text) {
        put("alice", "message.txt", "bob, carol , \r\n20000101 09:05:07\r\n" + text + "\r\n");
        put("alice", "message.txt.OK", "x\r\n");
        server->poll();
    };
    send("one");
    // Delivered form: the timestamp, then the sender taken from the folder, then the text.
    const std::string first = "20000101 09:05:07\r\nalice\r\none\r\n";
    EXPECT_EQ(get("bob", "_4CLIENT.MESSAGE"), first);
    EXPECT_TRUE(has("bob", "_4CLIENT.MESSAGE.OK"));

    // Bob has not taken his file: the next messages wait, his file is untouched.
    send("two");
    send("three");
    EXPECT_EQ(get("bob", "_4CLIENT.MESSAGE"), first);

    // Bob takes the file but a stale marker stays behind; the queue follows
    // in one file, in order, and the marker is renewed.
    std::remove(at("bob", "_4CLIENT.MESSAGE").c_str());
    server->poll();
    EXPECT_EQ(get("bob", "_4CLIENT.MESSAGE"),
              "20000101 09:05:07\r\nalice\r\ntwo\r\n20000101 09:05:07\r\nalice\r\nthree\r\n");
    EXPECT_TRUE(has("bob", "_4CLIENT.MESSAGE.OK"));
}

TEST_F(DiaryServerTest, ChangeFromSomeoneOutsideTheMeetingGoesNowhere)
{
    // Carol organises and bob attends; the change arrives from alice's folder, who is neither.
    const std::string meeting =
        rec("20000105", "0930", "Budget", "Meeting request for bob, ", "carol");
    put("alice", "_CHANGE_REQUEST.TXT",
        "; 20000101 09:05:07 by PC User carol\r\nOLD " + meeting + "\r\nNEW " + meeting + "\r\n");
    put("alice", "_CHANGE_REQUEST.TXT.OK", "x\r\n");
    server->poll();
    EXPECT_FALSE(has("bob", "_4CLIENT.CHANGE"));
    EXPECT_FALSE(has("carol", "_4CLIENT.CHANGE"));
    EXPECT_TRUE(logged("neither organise nor attend"));
}

TEST_F(DiaryServerTest, UserListStoreAndOddFolders)
{
    // A name with a blank, one with a semicolon and a symbolic link: three folders that are not
    // served.
    QDir().mkpath(QString::fromStdString(joinPath(root, "two words")));
    QDir().mkpath(QString::fromStdString(joinPath(root, "semi;colon")));
    // A linked folder would have the server write outside its root.
    QDir().mkpath(QString::fromStdString(path("elsewhere")));
    QFile::link(QString::fromStdString(path("elsewhere")),
                QString::fromStdString(joinPath(root, "linked")));
    put("alice", "CHAT.TXT", Ping);
    server->poll();
    // Two polls, yet the count below must stay at 3, one per folder.
    server->poll();
    // Served users in order; only alice, who pinged, is logged on.
    EXPECT_EQ(get("bob", "USERS.TXT"), "alice,LOGGED ON\r\nbob,OFFLINE\r\ncarol,OFFLINE\r\n");
    EXPECT_FALSE(has("two words", "USERS.TXT"));
    EXPECT_FALSE(fileExists(path("elsewhere/USERS.TXT")));
    // One line per folder that is not served, not one per poll.
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("not served") != l.npos; }),
              3);
    EXPECT_TRUE(has("carol", "common_locations.txt"));

    // A log-off after the last sign of life makes the user offline.
    put("alice", "DEAD.TXT", "20000101,09:10:00,alice,logged off\r\n");
    server->poll();
    // rfind(..., 0) == 0 tests that USERS.TXT starts with alice's offline line.
    EXPECT_EQ(get("bob", "USERS.TXT").rfind("alice,OFFLINE\r\n", 0), 0u);
}

TEST_F(DiaryServerTest, ClaimedFilesOfAStoppedRunAreFinishedAtStart)
{
    // Files left in the store's incoming folder, as by a run stopped after claiming them from
    // alice.
    const std::string incoming = joinPath(server->storeFolder(), "incoming/alice");
    QDir().mkpath(QString::fromStdString(incoming));
    writeFile(joinPath(incoming, "message.txt"), "bob , \r\n20000101 09:05:07\r\nlate\r\n");
    writeFile(joinPath(incoming, "D200001.dat_NET"), rec("20000105", "0930", "x") + "\r\n");

    DiaryServer again(root, [this](const std::string& l) { logLines.push_back(l); });
    ASSERT_TRUE(again.start());
    again.poll();
    EXPECT_EQ(get("bob", "_4CLIENT.MESSAGE"), "20000101 09:05:07\r\nalice\r\nlate\r\n");
    // An old hand-over is stored, but a receipt now would confirm some other send.
    EXPECT_FALSE(has("alice", "SERVER.FIN"));
    // The stored copy drops the _NET suffix from the handed-over name.
    EXPECT_TRUE(fileExists(joinPath(server->storeFolder(), "diaries/alice/D200001.dat")));
}

TEST(ServerText, NamesAndHeaders)
{
    using namespace server;
    // Names are trimmed, empty entries dropped, and a repeat differing only in case ("velsa")
    // dropped, keeping the first spelling.
    EXPECT_EQ(splitNames(" Velsa,, Tavo , velsa, "), (std::vector<std::string>{"Velsa", "Tavo"}));
    for (const char* bad : {"", ".hidden", "a b", "a,b", "a;b", "a/b", "a\\b", ".."})
        EXPECT_FALSE(isServedUserName(bad)) << bad;
    // An apostrophe and a dot are allowed in a served name.
    EXPECT_TRUE(isServedUserName("o'neil.j"));
    // The client reads the user after the first "." up to the next blank.
    const std::string header = resultsHeader("j.smith", 3);
    const std::string afterDot = header.substr(header.find('.') + 1);
    // A name with its own dot survives: after the first '.' the header reads "j.smith" up to the
    // blank before the count.
    EXPECT_EQ(afterDot.substr(0, afterDot.find(' ')), "j.smith");
}

}  // namespace
}  // namespace daybrook::test
