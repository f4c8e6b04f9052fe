// A meeting booked in Gatherly's window reaches the attendee's diary: the
// booking window runs in this process as alice, a real diary-server serves a
// temporary share, and bob's real Tidewire runs from a program folder of
// its own and puts the meeting into his month.
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "multiuser/frmPlanMeeting.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook::test {
namespace {

const char Sep = '\x1f';

class GatherlyBookingEndToEnd : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        share = path("share") + "/";
        for (const char* u : {"alice", "bob"}) QDir().mkpath(QString::fromStdString(share + u));
        // alice: this process, her program folder the test's own.
        QDir().mkpath(QString::fromStdString(path("data")));
        EXPECT_TRUE(profileWrite(glbIniFile, "diary", "dataPath", path("data") + "/"));
        EXPECT_TRUE(profileWrite(glbIniFile, "Network", "datapath", share + "alice/"));
        writeFile(path("data/USERS.TXT"), "alice\r\nbob\r\n");
        glbClientsNetworkDatapath.clear();
        gBoolLocalModeOnly = gBoolServerAlive = false;
    }

    void TearDown() override
    {
        window.reset();
        for (QProcess* p : {&toolbar, &server}) stopProcess(*p);
        glbClientsNetworkDatapath.clear();
        TestEnv::TearDown();
    }

    void start(QProcess& p, const QString& program, const QStringList& args,
               const std::string& programFolder)
    {
        QProcessEnvironment env = programEnvironment(programFolder, folder());
        // Second 55: the toolbar's once-a-minute poll comes within seconds.
        env.insert("DAYBROOK_TEST_NOW", "20000101 09:05:55");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, args);
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    // bob's Tidewire asks for the server once, as it starts.
    void startServer()
    {
        start(server, DAYBROOK_BIN_DIR "/diary-server", {QString::fromStdString(share), "50"},
              folder());
        ASSERT_TRUE(serverLookedAt(share + "bob"));
    }

    // bob's Tidewire in its own program folder, with its own data folder.
    void startBobsToolbar()
    {
        const std::string bob = path("bob");
        QDir().mkpath(QString::fromStdString(bob + "/data"));
        linkProgram(DAYBROOK_BIN_DIR "/tidewire", bob + "/tidewire");
        writeFile(bob + "/prompts.txt", "");
        writeFile(bob + "/daybrook.ini", "[diary]\r\ndataPath=" + bob +
                                             "/data/\r\n[Network]\r\ndatapath=" + share +
                                             "bob/\r\n[network]\r\nsecurity=3\r\n");
        start(toolbar, QString::fromStdString(bob + "/tidewire"), {}, bob);
    }
    std::string bobsMonth() const { return readFile(path("bob/data/D200001.dat")); }

    // alice books in her booking window, with bob alone ticked.
    void book(const std::string& details)
    {
        window = std::make_unique<frmPlanMeeting>();
        window->Form_Load();
        window->lvUsers->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        window->txtDetails->setPlainText(QString::fromStdString(details));
        ASSERT_TRUE(window->cmdOK_Click())
            << (prompt->records().empty() ? std::string() : prompt->records().back().text);
    }

    std::string share;
    QProcess server, toolbar;
    std::unique_ptr<frmPlanMeeting> window;
};

TEST_F(GatherlyBookingEndToEnd, TheMeetingReachesTheAttendeesMonthOnceWithItsOrganiser)
{
    startServer();
    startBobsToolbar();
    book("Budget review");
    EXPECT_EQ(window->txtUsers->text(), "bob, ");

    ASSERT_TRUE(
        waitFor([&] { return bobsMonth().find("Budget review") != std::string::npos; }, 30000));
    // Taken by the server, delivered, and taken by bob's Tidewire.
    EXPECT_TRUE(waitFor(
        [&] {
            return !fileExists(share + "alice/ADD.TXT") && !fileExists(share + "bob/_4CLIENT.ADD");
        },
        10000));
    const std::string month = bobsMonth();
    std::size_t found = 0;
    std::string meeting;
    for (const std::string_view line : splitLines(month))
        if (line.find("Budget review") != std::string_view::npos) {
            ++found;
            meeting = std::string(line);
        }
    EXPECT_EQ(found, 1u);
    // Its fields: the date, "Meeting", the time, the attendees, the organiser.
    std::vector<std::string> f;
    std::size_t start = 0;
    for (auto at = meeting.find(Sep); at != std::string::npos; at = meeting.find(Sep, start)) {
        f.push_back(meeting.substr(start, at - start));
        start = at + 1;
    }
    ASSERT_GE(f.size(), 15u);
    EXPECT_EQ(f[1], "20000101");
    EXPECT_EQ(f[2], "Meeting");
    EXPECT_EQ(f[3], "0905");
    EXPECT_EQ(f[5], "Meeting request for bob, ");
    EXPECT_EQ(f[6], "alice");
    EXPECT_EQ(toolbar.state(), QProcess::Running);
}

TEST_F(GatherlyBookingEndToEnd, FiftyBookingsInARowArriveOnceInOrder)
{
    startServer();
    std::string delivered;
    // alice's toolbar sends, once a second, what waited behind a booking
    // file the server had not taken yet; bob's client takes each delivery
    // as it comes.
    const auto take = [&] {
        UpdateServerWithChangedFiles(path("data") + "/");
        const std::string file = share + "bob/_4CLIENT.ADD";
        if (!fileExists(file + ".OK")) return;
        delivered += readFile(file);
        // The marker first: once the file goes, the server may deliver the
        // next one with a marker of its own, which must stay.
        std::remove((file + ".OK").c_str());
        std::remove(file.c_str());
    };
    for (int i = 0; i < 50; ++i) {
        book("Booking " + std::to_string(i));
        take();
    }
    ASSERT_TRUE(waitFor(
        [&] {
            take();
            return std::count(delivered.begin(), delivered.end(), '\n') >= 50 &&
                   !fileExists(share + "alice/ADD.TXT");
        },
        30000))
        << delivered;
    std::vector<std::string> details;
    for (const std::string_view line : splitLines(delivered)) {
        const std::string text(line);
        const auto last = text.rfind(Sep, text.size() - 2);
        details.push_back(text.substr(last + 1, text.size() - last - 2));
    }
    ASSERT_EQ(details.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(details[std::size_t(i)], "Booking " + std::to_string(i));
}

}  // namespace
}  // namespace daybrook::test
