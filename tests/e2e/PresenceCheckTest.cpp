#include <QDir>
#include <QProcess>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

// Programs of one user asking a real diary-server whether it is there while
// another program of the user sends its keep-alive, or asks at the same
// moment: each a process of its own with a program folder of its own, as
// Glimra or Pulsor beside Tidewire.
class PresenceCheckTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        share = path("share");
        QDir().mkpath(QString::fromStdString(joinPath(share, "alice")));
        server.setProgram(DAYBROOK_BIN_DIR "/diary-server");
        server.setArguments({QString::fromStdString(share)});
        // To a file: a pipe nobody reads while the checks run would fill up
        // and hold the server.
        server.setStandardErrorFile(QString::fromStdString(path("server.log")));
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
        // Answers come once it serves: a check before would find no server.
        ASSERT_TRUE(serverLookedAt(joinPath(share, "alice"))) << readFile(path("server.log"));
    }

    void TearDown() override
    {
        for (auto& p : programs) stopProcess(*p);
        stopProcess(server);
        TestEnv::TearDown();
    }

    QProcess& start(const std::string& name, const QStringList& arguments)
    {
        const std::string program = path("prog-" + name);
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(path("data-" + name));
        writeFile(program + "/daybrook.ini",
                  "[diary]\r\ndataPath=" + path("data-" + name) + "/\r\n");
        auto& p = *programs.emplace_back(std::make_unique<QProcess>());
        p.setProcessEnvironment(programEnvironment(program, folder()));
        p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        p.start(DAYBROOK_TEST_HELPER_DIR "/presenceclient",
                QStringList{QString::fromStdString(program),
                            QString::fromStdString(joinPath(share, "alice") + "/")} +
                    arguments);
        EXPECT_TRUE(p.waitForStarted(5000));
        return p;
    }

    std::string share;
    QProcess server;
    std::vector<std::unique_ptr<QProcess>> programs;
};

struct Neighbours {
    const char* name;
    const char* keepAlive;  // nullptr: none
    int checkers;
    int checks;
};

void PrintTo(const Neighbours& n, std::ostream* os)
{
    *os << n.name;
}

class PresenceCheckBeside : public PresenceCheckTest,
                            public ::testing::WithParamInterface<Neighbours> {};

// Every check is answered: none is taken for a silent server because
// another program of the user replaced its ping or deleted its answer,
// whether that is the keep-alive of an open chat window, the once-a-minute
// keep-alive at the worst moment of a check, or a second check made at the
// same time.
TEST_P(PresenceCheckBeside, EveryCheckIsAnswered)
{
    const Neighbours& n = GetParam();
    if (n.keepAlive) start("keep", {n.keepAlive});
    // Two checkers begin each check together.
    const std::string meeting = path("meeting");
    std::filesystem::create_directories(meeting);
    QStringList arguments{"check", QString::number(n.checks)};
    if (n.checkers > 1) arguments << QString::fromStdString(meeting) << QString::number(n.checkers);
    std::vector<QProcess*> checkers;
    for (int i = 0; i < n.checkers; ++i)
        checkers.push_back(&start("check" + std::to_string(i), arguments));
    for (QProcess* p : checkers) finishProcess(*p, 240000);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, PresenceCheckBeside,
    ::testing::Values(Neighbours{"ChatKeepAliveEverySecond", "chat", 1, 150},
                      Neighbours{"MinuteKeepAliveAtTheWorstMoment", "minute", 1, 60},
                      Neighbours{"TwoChecksAtOnce", nullptr, 2, 150},
                      Neighbours{"TwoChecksAtOnceBesideTheChatKeepAlive", "chat", 2, 100}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace daybrook::test
