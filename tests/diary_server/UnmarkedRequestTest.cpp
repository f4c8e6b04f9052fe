// Request files left without their marker. A client writes ADD.TXT,
// message.txt or _CHANGE_REQUEST.TXT whole and its ".OK" right after, and the
// server clears the ".OK" of a booking file before it takes the file: a crash
// between two such steps leaves the file alone at its name, where it would
// keep every later hand-over of the user waiting. Once it has stood unchanged
// for the server's wait it is taken as if marked, and only its whole lines
// are requests.
#include <QElapsedTimer>
#include <QThread>
#include <functional>

#include "ServerEnv.h"
#include "platform/HandOverMarker.h"

namespace daybrook::test {
namespace {

const std::string BobsBooking = "bob\x1f" + rec("20000105", "0930", "Budget") + "\r\n";
const std::string Message = "bob , \r\n20000101 09:05:07\r\nhi\r\n";
const std::string Change =
    "; 20000101 09:05:07 by PC User alice\r\nOLD " +
    rec("20000105", "0930", "Budget", "Meeting request for bob, ", "alice") + "\r\nNEW " +
    rec("20000106", "1000", "Budget", "Meeting request for bob, ", "alice") + "\r\n";

class UnmarkedRequestTest : public DiaryServerTest {
protected:
    // Polls as the server's wake-ups do for a user with work left, until
    // done() or ten seconds; the time since start when it held.
    std::int64_t pollUntil(const QElapsedTimer& since, const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000) {
            QThread::msleep(20);
            server->pollUsers({}, false);
        }
        return since.elapsed();
    }
};

TEST_F(UnmarkedRequestTest, AFileLeftWithoutItsMarkerIsTakenOnceItStoodUnchangedForTheWait)
{
    server->unmarkedMs = 400;
    QElapsedTimer since;
    since.start();
    put("alice", "ADD.TXT", BobsBooking);
    put("alice", "message.txt", Message);
    put("alice", "_CHANGE_REQUEST.TXT", Change);
    server->poll();
    // Within the wait it may still be a client's between its two steps.
    EXPECT_TRUE(has("alice", "ADD.TXT"));
    EXPECT_TRUE(has("alice", "message.txt"));
    EXPECT_TRUE(has("alice", "_CHANGE_REQUEST.TXT"));
    EXPECT_FALSE(has("bob", "_4CLIENT.ADD"));
    EXPECT_TRUE(server->pendingUsers().count("alice"));

    const auto taken = [&] {
        return has("bob", "_4CLIENT.ADD") && has("bob", "_4CLIENT.MESSAGE") &&
               has("bob", "_4CLIENT.CHANGE");
    };
    EXPECT_GE(pollUntil(since, taken), server->unmarkedMs);
    ASSERT_TRUE(taken());
    EXPECT_EQ(get("bob", "_4CLIENT.ADD"), rec("20000105", "0930", "Budget", "", "alice") + "\r\n");
    EXPECT_EQ(get("bob", "_4CLIENT.MESSAGE"), "20000101 09:05:07\r\nalice\r\nhi\r\n");
    for (const char* name : {"ADD.TXT", "message.txt", "_CHANGE_REQUEST.TXT"}) {
        EXPECT_FALSE(has("alice", name)) << name;
        EXPECT_FALSE(has("alice", std::string(name) + ".OK")) << name;
    }
    EXPECT_EQ(timesLogged(" s without its marker, taken as if marked"), 3);
    for (const char* name : {"ADD.TXT", "message.txt", "_CHANGE_REQUEST.TXT"}) {
        EXPECT_EQ(timesLogged(std::string("alice: ") + name + " stood "), 1) << name;
    }
}

TEST_F(UnmarkedRequestTest, AFileThatChangesIsWaitedForAfreshAndAMarkedOneAtOnce)
{
    server->unmarkedMs = 400;
    put("alice", "message.txt", "bob , \r\n");
    server->poll();
    QThread::msleep(300);
    server->pollUsers({}, false);
    // Still being written: the wait starts again from the change.
    put("alice", "message.txt", Message);
    QElapsedTimer changed;
    changed.start();
    server->pollUsers({}, false);
    EXPECT_GE(pollUntil(changed, [&] { return has("bob", "_4CLIENT.MESSAGE"); }),
              server->unmarkedMs);
    EXPECT_EQ(get("bob", "_4CLIENT.MESSAGE"), "20000101 09:05:07\r\nalice\r\nhi\r\n");

    // Marked, it goes with the next look, whatever the wait.
    server->unmarkedMs = 60000;
    put("alice", "ADD.TXT", BobsBooking);
    put("alice", "ADD.TXT.OK", "done\r\n");
    server->poll();
    EXPECT_TRUE(has("bob", "_4CLIENT.ADD"));
}

// The last line a crash cut off is no request: the lines before it go.
TEST_F(UnmarkedRequestTest, OnlyWholeLinesAreTaken)
{
    server->unmarkedMs = 1000;
    server->settleMs = 100;
    const std::string cutBooking = "carol\x1f" + rec("20000106", "0930", "Cut").substr(0, 20);
    put("alice", "ADD.TXT", BobsBooking + cutBooking);
    put("alice", "message.txt", Message + "more");
    put("alice", "_CHANGE_REQUEST.TXT", Change + "; 20000101 09:05:08 by PC");
    QElapsedTimer since;
    since.start();
    server->poll();
    pollUntil(since, [&] {
        return has("bob", "_4CLIENT.MESSAGE") && has("bob", "_4CLIENT.CHANGE") &&
               logged("ADD.TXT taken ends in a line cut off");
    });
    EXPECT_EQ(get("bob", "_4CLIENT.ADD"), rec("20000105", "0930", "Budget", "", "alice") + "\r\n");
    EXPECT_FALSE(has("carol", "_4CLIENT.ADD"));
    EXPECT_EQ(get("bob", "_4CLIENT.MESSAGE"), "20000101 09:05:07\r\nalice\r\nhi\r\n");
    const std::string change = get("bob", "_4CLIENT.CHANGE");
    EXPECT_EQ(std::count(change.begin(), change.end(), '\n'), 3);
    EXPECT_EQ(timesLogged("alice: ADD.TXT taken ends in a line cut off (" +
                          std::to_string(cutBooking.size()) + " bytes), not passed on"),
              1);
    EXPECT_EQ(timesLogged("alice: message.txt ends in a line cut off (4 bytes), not taken"), 1);
    EXPECT_EQ(timesLogged("alice: _CHANGE_REQUEST.TXT ends in a line cut off (25 bytes), "
                          "not taken"),
              1);
    EXPECT_FALSE(logged("is incomplete"));
}

// A client's marker names the bytes of the file it marks. One written late,
// by a machine that stalled before it while the server took its file and
// another machine claimed the name, names other bytes; one cut short (or
// not yet written) names none: neither marks the file standing there, which
// goes with its own marker, or with the wait for an unmarked file.
TEST_F(UnmarkedRequestTest, AMarkerMarksOnlyTheFileWhoseBytesItNames)
{
    server->unmarkedMs = 60000;
    const struct {
        const char* name;
        const std::string& bytes;
        const char* delivery;
    } files[] = {{"ADD.TXT", BobsBooking, "_4CLIENT.ADD"},
                 {"message.txt", Message, "_4CLIENT.MESSAGE"},
                 {"_CHANGE_REQUEST.TXT", Change, "_4CLIENT.CHANGE"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string ok = std::string(f.name) + ".OK";
        put("alice", f.name, f.bytes);
        for (const std::string& marker : {markerLineFor("another machine's\r\n") + "done\r\n",
                                          markerLineFor(f.bytes).substr(0, 30), std::string()}) {
            put("alice", ok, marker);
            server->poll();
            EXPECT_TRUE(has("alice", f.name));
            EXPECT_FALSE(has("bob", f.delivery));
        }
        put("alice", ok, markerLineFor(f.bytes) + "done\r\n");
        server->poll();
        EXPECT_FALSE(has("alice", f.name));
        EXPECT_FALSE(has("alice", ok));
        EXPECT_TRUE(has("bob", f.delivery));
    }
    EXPECT_EQ(timesLogged("names other bytes than the"), 3);

    // Left so, the file is taken once it stood unmarked, the marker with it.
    server->unmarkedMs = 400;
    put("alice", "message.txt", "bob , \r\n20000101 09:05:08\r\nagain\r\n");
    put("alice", "message.txt.OK", markerLineFor(Message));
    QElapsedTimer since;
    since.start();
    EXPECT_GE(pollUntil(since, [&] { return !has("alice", "message.txt"); }), server->unmarkedMs);
    EXPECT_FALSE(has("alice", "message.txt.OK"));
}

}  // namespace
}  // namespace daybrook::test
