// The real toolbar program against the real diary server, in a temporary
// program folder; this test process saves diary events as the diary program
// does, from the same program folder.

#include <sys/stat.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <filesystem>

#include "ToolbarEnv.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/modDiary.h"
#include "common/HelperProcess.h"
#include "platform/Ini.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

class TidewireProgramTest : public ToolbarEnv {
protected:
    void SetUp() override
    {
        ToolbarEnv::SetUp();
        share = folder() + "/share/";
        mine = share + "alice/";
        QDir().mkpath(QString::fromStdString(mine));
        linkProgram(DAYBROOK_BIN_DIR "/tidewire", path("tidewire"));
        linkProgram(DAYBROOK_TEST_HELPER_DIR "/sleeper", path("dialcraft"));
        writeFile(path("prompts.txt"), "");
    }
    void TearDown() override
    {
        for (QProcess* p : {&second, &toolbar, &server}) stopProcess(*p);
        ToolbarEnv::TearDown();
    }

    void writeSettings()
    {
        writeFile(glbIniFile, "[diary]\r\ndataPath=" + data + "\r\n[Network]\r\ndatapath=" + mine +
                                  "\r\n[network]\r\nsecurity=1\r\n[display]\r\nwidth=4000\r\n"
                                  "height=2700\r\ntop=300\r\nleft=450\r\n");
    }

    // realBoxes: the program shows its boxes as it does on a desktop, each
    // waiting for a click no test gives.
    void start(QProcess& p, const QString& program, const QStringList& args, bool realBoxes = false)
    {
        QProcessEnvironment env = programEnvironment(folder(), folder());
        if (realBoxes) {
            env.remove("DAYBROOK_TEST_PROMPTS");
            env.remove("DAYBROOK_TEST_TRANSCRIPT");
        }
        env.insert("DAYBROOK_SLEEPER_MARKER", QString::fromStdString(path("dialcraft.ran")));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, args);
        ASSERT_TRUE(p.waitForStarted(5000));
    }
    // The toolbar asks for the server once, as it starts.
    void startServer()
    {
        start(server, DAYBROOK_BIN_DIR "/diary-server", {QString::fromStdString(share), "50"});
        ASSERT_TRUE(serverLookedAt(mine));
    }
    void startToolbar(QProcess& p, bool realBoxes = false)
    {
        start(p, QString::fromStdString(path("tidewire")), {}, realBoxes);
    }

    // The diary program's way to save: the month loaded, an event with a
    // preset text added and saved, its change marker left. The running
    // toolbar may take the marker at once: only the month is checked here.
    void saveAppointment(const std::string& text)
    {
        InitDiaryPaths(glbIniFile);
        glbTimeSlots.StartHour = 8;
        glbTimeSlots.StopHour = 18;
        glbTimeSlots.SlotsPerHour = 2;
        BuildTimeSlots(glbTimeSlots);
        LoadDiaryData(QDate(2000, 1, 1));
        AddEvent(QDate(2000, 1, 1), "1030", text);
        ASSERT_NE(readFile(GetDiaryFileNameForDate(QDate(2000, 1, 1))).find(text),
                  std::string::npos);
    }

    std::string marker() const { return path("D200001.dat.dataChanged"); }
    std::string stored() const { return share + ".diary-server/diaries/alice/D200001.dat"; }
    bool loggedOn() const
    {
        return readFile(mine + "ALIVE.TXT").find("user logged on at ") != std::string::npos;
    }

    std::string share, mine;
    QProcess server, toolbar, second;
};

TEST_F(TidewireProgramTest, AnAppointmentSavedReachesTheServerWithinSecondsFilteredAtTheLevel)
{
    writeSettings();
    startServer();
    startToolbar(toolbar);
    ASSERT_TRUE(waitFor([&] { return loggedOn(); }, 15000));

    saveAppointment("Dentist appointment");
    QElapsedTimer handedOver;
    handedOver.start();
    ASSERT_TRUE(waitFor([&] { return !fileExists(marker()) && fileExists(stored()); }, 20000));
    EXPECT_LT(handedOver.elapsed(), 3000 + LateMs);

    const std::string held = readFile(stored());
    EXPECT_NE(held.find("20000101"), std::string::npos);
    EXPECT_NE(held.find("1030"), std::string::npos);
    EXPECT_EQ(held.find("Dentist"), std::string::npos);  // level 1 shares no details
    EXPECT_TRUE(waitFor(
        [&] { return readFile(data + "messages.log").find(";SV;") != std::string::npos; }, 3000));
    EXPECT_EQ(toolbar.state(), QProcess::Running);
}

TEST_F(TidewireProgramTest, WithTheServerDownAtStartTheMarkerStays)
{
    writeSettings();
    startToolbar(toolbar);
    ASSERT_TRUE(waitFor([&] { return fileExists(path("tidewire.log")); }, 10000));
    saveAppointment("Garage");
    // The poll runs once the start with its presence check is over; it finds
    // the marker with the server down, leaves it and says so once.
    ASSERT_TRUE(waitFor(
        [&] {
            return readFile(path("tidewire.log"))
                       .find("Server not alive - not SaveFileToMyNetworkDatapathForServer") !=
                   std::string::npos;
        },
        20000));
    EXPECT_TRUE(fileExists(marker()));
    EXPECT_FALSE(fileExists(mine + "ALIVE.TXT"));
    EXPECT_EQ(toolbar.state(), QProcess::Running);
}

TEST_F(TidewireProgramTest, ASecondCopyShowsItsBoxAndEnds)
{
    writeSettings();
    startServer();
    startToolbar(toolbar);
    ASSERT_TRUE(waitFor([&] { return loggedOn(); }, 15000));
    startToolbar(second);
    ASSERT_TRUE(endsWithCode(second, 0, 10000));
    EXPECT_NE(readFile(path("transcript.txt")).find("Tidewire is already running "),
              std::string::npos);
    EXPECT_EQ(toolbar.state(), QProcess::Running);
}

TEST_F(TidewireProgramTest, NoSettingsRunsDialcraftWaitsForItAndEnds)
{
    QElapsedTimer t;
    t.start();
    startToolbar(toolbar);
    ASSERT_TRUE(endsWithCode(toolbar, 0, 15000));
    EXPECT_GE(t.elapsed(), 900);  // the stand-in sleeps a second
    EXPECT_NE(readFile(path("dialcraft.ran")).find(path("dialcraft")), std::string::npos);
    EXPECT_NE(readFile(path("transcript.txt")).find("Cant find thefile 'daybrook.ini'"),
              std::string::npos);
}

TEST_F(TidewireProgramTest, TheEndSignalLogsOffAndSavesThePlace)
{
    writeSettings();
    startServer();
    startToolbar(toolbar);
    ASSERT_TRUE(waitFor([&] { return loggedOn(); }, 15000));
    ASSERT_EQ(toolbar.state(), QProcess::Running);
    toolbar.terminate();
    ASSERT_TRUE(endsWithCode(toolbar, 0, 10000));
    EXPECT_NE(readFile(mine + "DEAD.TXT").find("user logged off at "), std::string::npos);
    EXPECT_EQ(ReadINI(glbIniFile, "display", "left"), "450");
    EXPECT_EQ(ReadINI(glbIniFile, "display", "top"), "300");
    EXPECT_EQ(ReadINI(glbIniFile, "display", "width"), "3990");
}

// A log-off with no server and a pipe where the log-off line goes: the
// failed write is logged, no box waits for a click, and the program ends.
TEST_F(TidewireProgramTest, TheEndSignalWithAPipeForTheLogOffLineShowsNoBoxAndEnds)
{
    writeSettings();
    const std::string dead = mine + "DEAD.TXT";
    ASSERT_EQ(::mkfifo(dead.c_str(), 0644), 0);
    startToolbar(toolbar, true);
    // It looks for the server in the network folder: the end on a signal is
    // in place, and the log-off line is due.
    ASSERT_TRUE(waitFor([&] { return fileExists(mine + "CHAT.TXT"); }, 15000));
    toolbar.terminate();
    ASSERT_TRUE(endsWithCode(toolbar, 0, 10000)) << readFile(path("tidewire.log"));
    EXPECT_NE(readFile(path("tidewire.log"))
                  .find("Ending on a signal - a box not shown: An error occurred appending to "
                        "file " +
                        dead),
              std::string::npos)
        << readFile(path("tidewire.log"));
    EXPECT_EQ(ReadINI(glbIniFile, "display", "left"), "450");
}

}  // namespace
}  // namespace daybrook::test
