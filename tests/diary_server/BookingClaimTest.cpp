// A client appending bookings while the server takes ADD.TXT away: the
// server claims the file under the lock the appends take, so every line
// reaches its attendee once, in the order it was booked.
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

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

}  // namespace
}  // namespace daybrook::test
