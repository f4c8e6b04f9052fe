// Bookings appended while the server takes ADD.TXT away. An older client
// of the server's own machine appends under the file's lock, which the
// server takes too, so every line reaches its attendee once, in the order it
// was booked; a client of another machine, which sees no such lock, loses
// nothing either.
#include <fcntl.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <filesystem>

#include "ServerEnv.h"
#include "common/HelperProcess.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

TEST_F(DiaryServerTest, BookingsAppendedWhileTheServerClaimsArriveOnceInOrder)
{
    constexpr int Count = 300;
    QProcess appender;
    appender.start(
        QStringLiteral(DAYBROOK_TEST_HELPER_DIR "/bookingappender"),
        {QString::fromStdString(joinPath(root, "alice")), "bob", QString::number(Count), "500"});
    ASSERT_TRUE(appender.waitForStarted());

    // Bob's Tidewire takes each delivery as it comes.
    std::string delivered;
    auto take = [&] {
        if (!has("bob", "_4CLIENT.ADD")) return;
        delivered += get("bob", "_4CLIENT.ADD");
        std::remove(at("bob", "_4CLIENT.ADD").c_str());
        std::remove(at("bob", "_4CLIENT.ADD.OK").c_str());
    };
    QElapsedTimer running;
    running.start();
    while (appender.state() != QProcess::NotRunning && running.elapsed() < 60000) {
        server->poll();
        take();
        appender.waitForFinished(1);
    }
    finishProcess(appender);
    for (int i = 0; i < 10 && (has("alice", "ADD.TXT") || has("alice", "ADD.TXT.OK")); ++i) {
        server->poll();
        take();
    }
    server->poll();
    take();

    std::vector<std::string> details;
    for (const std::string_view line : splitLines(delivered)) {
        const std::string text(line);
        details.push_back(text.substr(text.rfind('\x1f', text.size() - 2) + 1,
                                      text.size() - text.rfind('\x1f', text.size() - 2) - 2));
    }
    ASSERT_EQ(details.size(), static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) EXPECT_EQ(details[i], "Booking " + std::to_string(i));
    EXPECT_FALSE(has("alice", "ADD.TXT"));
    EXPECT_FALSE(has("alice", "ADD.TXT.OK"));
}

// Names of the booking files the server keeps taken in a user's folder.
std::vector<std::string> takenIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".ADD.TXT.", 0) == 0) names.push_back(name);
    }
    return names;
}

// A client of another machine sees no lock of the server's: it may have
// opened ADD.TXT for its append before the server took the file, and write
// after the server read it. What it writes is passed on all the same, and
// the file goes only once it has not changed for the settle time.
TEST_F(DiaryServerTest, LinesWrittenIntoATakenBookingFileArriveAndItGoesOnceSettled)
{
    server->settleMs = 300;
    const std::string first = "bob\x1f" + rec("20000105", "0930", "First") + "\r\n";
    const std::string late = "bob\x1f" + rec("20000106", "0930", "Late") + "\r\n";
    put("alice", "ADD.TXT", first);
    const int appending = ::open(at("alice", "ADD.TXT").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    put("alice", "ADD.TXT.OK", "done\r\n");
    server->poll();
    EXPECT_FALSE(has("alice", "ADD.TXT"));
    EXPECT_EQ(get("bob", "_4CLIENT.ADD"), rec("20000105", "0930", "First", "", "alice") + "\r\n");

    ASSERT_EQ(::write(appending, late.data(), late.size()), ssize_t(late.size()));
    ::close(appending);
    // The server dates the change when it next looks, after this.
    QElapsedTimer settling;
    settling.start();
    std::remove(at("bob", "_4CLIENT.ADD").c_str());
    std::remove(at("bob", "_4CLIENT.ADD.OK").c_str());
    server->poll();
    EXPECT_EQ(get("bob", "_4CLIENT.ADD"), rec("20000106", "0930", "Late", "", "alice") + "\r\n");
    EXPECT_EQ(takenIn(at("alice", "")).size(), 1u);
    EXPECT_TRUE(server->pendingUsers().count("alice"));

    while (!takenIn(at("alice", "")).empty() && settling.elapsed() < 10000) {
        QThread::msleep(50);
        server->pollUsers({}, false);
    }
    EXPECT_GE(settling.elapsed(), 300);
    EXPECT_TRUE(takenIn(at("alice", "")).empty());
}

TEST_F(DiaryServerTest, AServerStartedAfreshPassesOnWhatATakenBookingFileHoldsBeyondItsCount)
{
    const std::string done = "bob\x1f" + rec("20000105", "0930", "Done") + "\r\n";
    const std::string added = "bob\x1f" + rec("20000106", "0930", "Added") + "\r\n";
    const std::string unread = "carol\x1f" + rec("20000107", "0930", "Unread") + "\r\n";
    put("alice", ".ADD.TXT.100-1." + std::to_string(done.size()), done + added);
    put("alice", ".ADD.TXT.100-2", unread);
    put("alice", ".ADD.TXT.not-ours", unread);
    server = std::make_unique<DiaryServer>(root,
                                           [this](const std::string& l) { logLines.push_back(l); });
    server->settleMs = 0;
    ASSERT_TRUE(server->start());
    server->poll();
    EXPECT_EQ(get("bob", "_4CLIENT.ADD"), rec("20000106", "0930", "Added", "", "alice") + "\r\n");
    EXPECT_EQ(get("carol", "_4CLIENT.ADD"),
              rec("20000107", "0930", "Unread", "", "alice") + "\r\n");
    server->poll();
    EXPECT_EQ(takenIn(at("alice", "")), std::vector<std::string>{".ADD.TXT.not-ours"});
}

// More than the cap written into a taken booking file at once is never
// read: the file is kept beside the user's others as ADD.TXT.bad, as any
// file over its cap is, and what it held before was passed on.
TEST_F(DiaryServerTest, ABookingFileThatGrewPastItsCapAtOnceIsSetAside)
{
    const std::string first = "bob\x1f" + rec("20000105", "0930", "First") + "\r\n";
    put("alice", "ADD.TXT", first);
    const int appending = ::open(at("alice", "ADD.TXT").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    put("alice", "ADD.TXT.OK", "done\r\n");
    server->poll();
    EXPECT_EQ(get("bob", "_4CLIENT.ADD"), rec("20000105", "0930", "First", "", "alice") + "\r\n");

    const std::string flood(RequestFileCap + 1, 'x');
    ASSERT_EQ(::write(appending, flood.data(), flood.size()), ssize_t(flood.size()));
    ::close(appending);
    server->poll();
    EXPECT_EQ(timesLogged("alice: ADD.TXT taken grew by more than 1048576 bytes at once, set "
                          "aside as ADD.TXT.bad"),
              1);
    EXPECT_EQ(get("alice", "ADD.TXT.bad"), first + flood);
    server->poll();
    EXPECT_TRUE(takenIn(at("alice", "")).empty());
    EXPECT_EQ(get("alice", "ADD.TXT.bad"), first + flood);
}

}  // namespace
}  // namespace daybrook::test
