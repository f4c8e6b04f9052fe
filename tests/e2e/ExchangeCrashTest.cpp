// A crash in the middle of a booking's hand-over, on either side, strands
// nothing. ann's program is killed between writing ADD.TXT and its marker,
// or the real diary-server is killed between clearing the marker and taking
// the file: either way ADD.TXT is left without its marker, where it would
// keep the name from every later booking of ann. A server then takes it once
// it has stood unchanged for its wait, and the bookings ann makes afterwards
// all reach ben, each once. (A booking whose client died keeps its outbox
// entry, so it goes again: ben may get it twice, which his month absorbs.)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QProcess>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>

#include "common/FaultTable.h"
#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

constexpr int Later = 3;  // bookings ann makes after the crash

class ExchangeCrashTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        root = path("share");
        for (const char* u : {"ann", "ben"}) std::filesystem::create_directories(root + "/" + u);
    }

    void TearDown() override
    {
        for (auto& p : programs) stopProcess(*p);
        stopProcess(server);
        TestEnv::TearDown();
    }

    std::string ann(const std::string& name) const { return root + "/ann/" + name; }

    // The server with a short wait for a file left without its marker.
    void startServer(const QStringList& unmarkedMs = {"1000"})
    {
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(DAYBROOK_BIN_DIR "/diary-server",
                     QStringList{QString::fromStdString(root), "100"} + unmarkedMs);
        ASSERT_TRUE(server.waitForStarted(5000));
    }

    // A run of a user's program, in a program folder of its own, that books
    // `bookings` meetings for ben ("ann booking <program>-<i>"), or takes
    // what comes for ben. The data folder, and the outbox in it, is the
    // user's from one run to the next, as a PC keeps it.
    QProcess& run(const std::string& program, const std::string& user, int bookings,
                  std::size_t expected, const QStringList& more = {})
    {
        const std::string folder = path(program);
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(path("data-" + user));
        writeFile(folder + "/daybrook.ini",
                  "[diary]\r\ndataPath=" + path("data-" + user) + "/\r\n");
        auto& p = *programs.emplace_back(std::make_unique<QProcess>());
        p.setProcessEnvironment(programEnvironment(folder, this->folder()));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(DAYBROOK_TEST_HELPER_DIR "/exchangeclient",
                QStringList{
                    QString::fromStdString(folder), QString::fromStdString(root + "/" + user + "/"),
                    QString::number(bookings), "0", "ben, ", QString::number(expected), "0"} +
                    more);
        EXPECT_TRUE(p.waitForStarted(5000));
        return p;
    }

    // ann books later meetings; ben takes what comes, at least all of them.
    void bookLaterAndTake(std::size_t taken)
    {
        QProcess& bookings = run("later", "ann", Later, 0);
        QProcess& ben = run("ben", "ben", 0, taken);
        finishProcess(bookings, 60000);
        finishProcess(ben, 60000);
    }

    // The bookings ben received, by their details, counted.
    std::map<std::string, int> received() const
    {
        std::map<std::string, int> seen;
        const std::string lines = readFile(path("ben/received.txt"));
        for (std::string_view line : splitLines(lines)) {
            const std::string text(line);
            const auto end = text.rfind('\x1f');
            const auto start = text.rfind('\x1f', end - 1) + 1;
            ++seen[text.substr(start, end - start)];
        }
        return seen;
    }

    std::size_t outboxEntries(const std::string& user) const
    {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& e :
             std::filesystem::directory_iterator(path("data-" + user + "/outbox"), ec))
            n += e.path().filename().string().ends_with(".add");
        return n;
    }

    std::string root;
    QProcess server;
    std::vector<std::unique_ptr<QProcess>> programs;
};

TEST_F(ExchangeCrashTest, AClientKilledBetweenItsTwoStepsStrandsNoLaterBooking)
{
    QProcess& dying = run("crashed", "ann", 1, 0, {"dies"});
    ASSERT_TRUE(endsOnSignal(dying, SIGKILL, 30000)) << "it did not die";
    ASSERT_TRUE(fileExists(ann("ADD.TXT")));
    ASSERT_FALSE(fileExists(ann("ADD.TXT.OK")));
    // Not confirmed as handed over: the booking waits in the outbox still.
    EXPECT_EQ(outboxEntries("ann"), 1u);

    startServer();
    bookLaterAndTake(1 + Later);
    const auto got = received();
    for (int i = 0; i < Later; ++i) {
        const std::string later = "ann booking later-" + std::to_string(i);
        EXPECT_EQ(got.count(later) ? got.at(later) : 0, 1) << later;
    }
    const auto crashed = got.find("ann booking crashed-0");
    ASSERT_NE(crashed, got.end());
    EXPECT_LE(crashed->second, 2);
    EXPECT_EQ(got.size(), std::size_t(1 + Later));
    EXPECT_FALSE(fileExists(ann("ADD.TXT")));
}

TEST_F(ExchangeCrashTest, AServerKilledBetweenItsTwoStepsStrandsNoLaterBooking)
{
    // Handed over while no server runs.
    finishProcess(run("before", "ann", 1, 0), 60000);
    ASSERT_TRUE(fileExists(ann("ADD.TXT.OK")));
    {
        // The server clears the marker, then waits for this lock to take the
        // file, which an older client of its machine holds while it appends:
        // it is killed while it waits.
        const int held =
            ::open(FileLock::lockFileFor(ann("ADD.TXT")).c_str(), O_RDONLY | O_CREAT, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        startServer({"60000"});
        const bool cleared = waitFor([&] { return !fileExists(ann("ADD.TXT.OK")); }, 30000);
        server.kill();
        server.waitForFinished(5000);
        ::close(held);
        ASSERT_TRUE(cleared);
    }
    ASSERT_TRUE(fileExists(ann("ADD.TXT")));
    ASSERT_FALSE(fileExists(ann("ADD.TXT.OK")));

    startServer();
    bookLaterAndTake(1 + Later);
    // The first booking was handed over whole before the crash, its outbox
    // entry gone: it comes once, as do the later ones.
    std::map<std::string, int> due{{"ann booking before-0", 1}};
    for (int i = 0; i < Later; ++i) due["ann booking later-" + std::to_string(i)] = 1;
    EXPECT_EQ(received(), due);
    EXPECT_FALSE(fileExists(ann("ADD.TXT")));
}

// Killed while it writes the marker, the client leaves no temporary file in
// ann's folder, only the marker cut short; that names no file, so ADD.TXT
// is taken once it has stood unmarked, and what comes later goes.
TEST_F(ExchangeCrashTest, AClientKilledWhileWritingItsMarkerLeavesNoTemporaryFile)
{
    QProcess& dying = run("crashed", "ann", 1, 0, {"dies-marking"});
    ASSERT_TRUE(endsOnSignal(dying, SIGKILL, 30000)) << "it did not die";
    ASSERT_TRUE(fileExists(ann("ADD.TXT")));
    EXPECT_EQ(outboxEntries("ann"), 1u);
    EXPECT_EQ(leftoverTemps(root + "/ann"), std::vector<std::string>{});

    startServer();
    bookLaterAndTake(1 + Later);
    // The one whose marker was cut short went again: it may come twice.
    auto got = received();
    const int crashed = got["ann booking crashed-0"];
    EXPECT_TRUE(crashed == 1 || crashed == 2) << crashed;
    got.erase("ann booking crashed-0");
    std::map<std::string, int> due;
    for (int i = 0; i < Later; ++i) due["ann booking later-" + std::to_string(i)] = 1;
    EXPECT_EQ(got, due);
    EXPECT_FALSE(fileExists(ann("ADD.TXT")));
    EXPECT_EQ(leftoverTemps(root + "/ann"), std::vector<std::string>{});
}

}  // namespace
}  // namespace daybrook::test
