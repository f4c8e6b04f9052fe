// Pulsor's window in this process against a real diary-server on a
// temporary share, the clock standing at 2000-01-01 09:05:07.

#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "common/TestEnv.h"
#include "foundation/modConfig.h"
#include "platform/ProgramInfo.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/modNetworkClient.h"
#include "utilities/pulsor/frmPulsor.h"
#include "utilities/pulsor/modPulsor.h"

namespace daybrook::test {
namespace {

// The stamp every press's start and finish lines begin with, built from the fixed test clock:
// date, weekday and time, then two blanks. The press lines add one more blank before their text.
const std::string Stamp = "2000-01-01 Sat 09:05:07  ";

// Each test runs the window in this process against an empty share. A test that needs a server
// starts it before loading the window.
class PulsorWindowTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        setProgramName("pulsor");
        // Clears the network state and globals an earlier test may have left, so each test starts
        // with no found path and no live server.
        networkClientState().reset();
        glbClientsNetworkDatapath.clear();
        gBoolLocalModeOnly = gBoolNetworkPathFound = gBoolServerAlive = false;
        // The user's folder under the share must exist before the server starts, because
        // startServer waits until the server has looked into it.
        share = folder() + "/share/";
        mine = share + "alice/";
        QDir().mkpath(QString::fromStdString(mine));
        QDir().mkpath(QString::fromStdString(folder() + "/data"));
    }
    void TearDown() override
    {
        // The window is destroyed before the server is stopped. A server still running five
        // seconds after terminate is killed.
        window.reset();
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000)) {
                server.kill();
                server.waitForFinished(2000);
            }
        }
        TestEnv::TearDown();
    }

    void writeSettings(const std::string& network)
    {
        // The diary section is fixed. The network section is passed in whole, so tests can vary
        // how its section and key are spelled.
        writeFile(path("daybrook.ini"), "[diary]\r\ndataPath=" + folder() + "/data/\r\n" + network);
    }

    void startServer()
    {
        server.setProgram(DAYBROOK_BIN_DIR "/diary-server");
        server.setArguments({QString::fromStdString(share), "50"});
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
        // Waits until the server has looked into this user's folder, so a ping cannot come before
        // the server is watching it.
        ASSERT_TRUE(serverLookedAt(mine));
    }

    void load()
    {
        window = std::make_unique<frmPulsor>();
        // Form_Load must succeed and leave only the prompt line in the list before the first
        // press.
        ASSERT_TRUE(window->Form_Load());
        ASSERT_EQ(lines(), std::vector<std::string>{"Click 'Ping Server' to check the status"});
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < window->lstStatus->count(); ++i)
            out.push_back(window->lstStatus->item(i)->text().toStdString());
        return out;
    }

    // The five lines one press appends: a start line, the folder checked, the verdict, a finish
    // line and an empty line.
    static std::vector<std::string> press(const std::string& folder, const std::string& verdict)
    {
        return {Stamp + " STARTED PING ------------", folder, verdict,
                Stamp + " finished ------------", ""};
    }

    std::string share, mine;
    QProcess server;
    std::unique_ptr<frmPulsor> window;
};

TEST_F(PulsorWindowTest, TimeStampIsDateDayAndTimeWithTwoBlanks)
{
    EXPECT_EQ(GetTimeStampText(), Stamp);
    setNow(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 0)));
    EXPECT_EQ(GetTimeStampText(), "2026-12-13 Sun 23:59:00  ");
}

TEST_F(PulsorWindowTest, EachPressListsFiveLinesAndTheServerAnswers)
{
    // The other spelling of section and key, and a folder stored without
    // its separator: the check adds it, so the second press lists it.
    writeSettings("[network]\r\ndataPath=" + share + "alice\r\n");
    startServer();
    load();
    EXPECT_TRUE(window->windowTitle().startsWith("Ping Daybrook Server v"));

    window->cmdPing->click();
    std::vector<std::string> want = {"Click 'Ping Server' to check the status"};
    // The first press lists the folder as stored, without a trailing separator. The check then
    // adds the separator, so the second press lists it with one.
    for (const std::string& line : press(share + "alice", " Server OK")) want.push_back(line);
    EXPECT_EQ(lines(), want);
    EXPECT_TRUE(window->cmdPing->isEnabled());

    window->cmdPing->click();
    for (const std::string& line : press(mine, " Server OK")) want.push_back(line);
    EXPECT_EQ(lines(), want);
}

TEST_F(PulsorWindowTest, NoServerMeansNotRespondingAfterTheWaitWithTheButtonDisabledMeanwhile)
{
    writeSettings("[Network]\r\ndatapath=" + mine + "\r\n");
    load();

    bool enabledMeanwhile = true;
    // This timer can fire only if the event loop keeps running while the ping waits. At one second
    // it samples the button mid-wait.
    QTimer::singleShot(1000, [&] { enabledMeanwhile = window->cmdPing->isEnabled(); });
    QElapsedTimer took;
    took.start();
    window->cmdPing->click();
    // With no server, a press waits at least two seconds but well under eight before giving up.
    EXPECT_GE(took.elapsed(), 2000);
    EXPECT_LT(took.elapsed(), 8000);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(window->cmdPing->isEnabled());
    // Index 3 is the verdict: it follows the prompt line, the start line and the folder line.
    EXPECT_EQ(lines().at(3), " Server not responding");
    EXPECT_EQ(lines().size(), 6u);
}

TEST_F(PulsorWindowTest, AMissingFolderIsLoggedAndTheServerNotResponding)
{
    const std::string gone = share + "nobody/";
    writeSettings("[Network]\r\ndatapath=" + gone + "\r\n");
    startServer();
    load();

    window->cmdPing->click();
    std::vector<std::string> want = {"Click 'Ping Server' to check the status"};
    for (const std::string& line : press(gone, " Server not responding")) want.push_back(line);
    EXPECT_EQ(lines(), want);
    // A folder that does not exist is logged and the client falls back to local mode.
    EXPECT_NE(readFile(path("pulsor.log"))
                  .find("Cant find network datapath " + gone + " - Running Local"),
              std::string::npos);
    EXPECT_FALSE(gBoolNetworkPathFound);
}

TEST_F(PulsorWindowTest, TheListFollowsTheWindowsSizeAndQuitEndsTheProgram)
{
    writeSettings("[Network]\r\ndatapath=" + mine + "\r\n");
    load();
    window->show();
    EXPECT_TRUE(frameCentred(*window));
    // The list starts 112 pixels down and fills the rest of the client area. At 600 by 400 that is
    // 600 wide and 288 high.
    const QRect fitted(0, 112, 600, 400 - 112);
    window->resize(600, 400);
    EXPECT_TRUE(waitFor([&] { return window->lstStatus->geometry() == fitted; }, 5000));
    window->resize(300, 100);  // too small: the list stays as it was
    EXPECT_TRUE(waitFor([&] { return window->height() == 100; }, 5000));
    EXPECT_EQ(window->lstStatus->geometry(), fitted);

    window->Command2->click();
    // Command2 ends the program with exit code 0.
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

}  // namespace
}  // namespace daybrook::test
