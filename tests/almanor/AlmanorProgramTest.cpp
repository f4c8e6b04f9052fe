// The real almanor program, started in a temporary program folder of hard
// links, with scripted boxes, and the sleeper standing in for Dialcraft.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/HeldLock.h"
#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "dialcraft/modDefaultSettings.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

// Polls done every 25 ms and returns false once more than ms milliseconds have passed. done is
// checked before the clock, so a condition that turns true on the last poll still counts. A 15000
// ms limit allows about 600 polls.
bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(25);
    }
    return true;
}

class AlmanorProgramTest : public ::testing::Test {
protected:
    // The program finds the hard links in the temporary folder as its own program folder. The
    // prompts file starts empty, so no scripted box has an answer unless a test writes one.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        link(DAYBROOK_BIN_DIR "/almanor", "almanor");
        link(DAYBROOK_TEST_HELPER_DIR "/sleeper", "dialcraft");
        QDir().mkpath(QString::fromStdString(at("data")));
        writeFile(at("prompts.txt"), "");
    }
    // Kills whatever is still running and waits up to 5 s for each. The members are destroyed
    // after this, processes before dir, so no child is left running when the temporary folder
    // goes.
    void TearDown() override
    {
        for (auto& p : processes) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(5000);
        }
    }

    std::string at(const std::string& name) const { return folder + "/" + name; }

    void link(const char* from, const char* name)
    {
        // ::link makes a hard link, which fails if the name already exists or the source is on
        // another file system. The source path is printed on failure.
        ASSERT_EQ(::link(from, at(name).c_str()), 0) << from;
    }

    // The settings a new installation gets, with the data folder beside.
    void writeSettings()
    {
        // Points the global program folder and ini file at the temporary folder only while the
        // defaults are written, then restores both. The test process's own globals are therefore
        // left as they were. dataPath gets a trailing slash.
        const std::string savedFolder = programFolder();
        const std::string savedIni = glbIniFile;
        setProgramFolder(folder);
        glbIniFile = at("daybrook.ini");
        CreateDefaultIni();
        glbForceIniWrite = false;
        EXPECT_TRUE(WriteINI("diary", "dataPath", at("data") + "/", glbIniFile));
        glbIniFile = savedIni;
        setProgramFolder(savedFolder);
    }

    // Each process is owned through a unique_ptr in processes. The returned reference stays valid
    // when the vector grows and lives until the fixture is destroyed. The fixed time 20240313
    // 10:20:00 is why the program displays 13-Mar-2024.
    QProcess& start(const QStringList& arguments, const std::string& program = "almanor")
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DAYBROOK_TEST_PROMPTS", QString::fromStdString(at("prompts.txt")));
        env.insert("DAYBROOK_TEST_TRANSCRIPT", QString::fromStdString(at("transcript.txt")));
        env.insert("DAYBROOK_SLEEPER_MARKER", QString::fromStdString(at("dialcraft.started")));
        env.insert("DAYBROOK_TEST_NOW", "20240313 10:20:00");
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        p->setProgram(QString::fromStdString(at(program)));
        p->setArguments(arguments);
        p->start();
        EXPECT_TRUE(p->waitForStarted(5000));
        processes.push_back(std::move(p));
        return *processes.back();
    }

    std::string log() const { return readFile(at("almanor.log")); }

    bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }

    // The main window's load ends by looking at the size of the log: over
    // 10,000 bytes it says so in a line of level 0, which then shows that
    // the whole load, the first redisplay included, is over.
    static constexpr const char* LoadedLine = "Logfile getting big - turned on delete menu item";
    // Each line is 55 bytes, and the loop stops at the first size over 10000. That gives 182
    // lines, or 10010 bytes, so the first load already logs LoadedLine.
    void fillLog()
    {
        std::string lines;
        while (lines.size() <= 10000)
            lines += "20240101,00:00:00,almanor,jsmith,DESK1,an earlier run\r\n";
        writeFile(at("almanor.log"), lines);
    }
    // Counts each occurrence of LoadedLine by restarting the search one byte past the last hit.
    // Every finished load since the fill adds one, so the count is the number of loads so far.
    std::size_t loads() const
    {
        const std::string text = log();
        std::size_t count = 0;
        for (auto at = text.find(LoadedLine); at != std::string::npos;
             at = text.find(LoadedLine, at + 1))
            ++count;
        return count;
    }

    QTemporaryDir dir;
    std::string folder;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(AlmanorProgramTest, NoSettingsFileStartsDialcraftAndEnds)
{
    // Without a settings file the program is expected to start dialcraft and end with code 0 on
    // its own.
    QProcess& p = start({});
    ASSERT_TRUE(endsWithCode(p, 0, 15000));
    EXPECT_TRUE(logHas("starting Dialcraft.exe to create it: " + at("Daybrook.ini")));
    // The stand-in creates its file before it writes it: wait for the text.
    ASSERT_TRUE(waitUntil(
        [&] {
            return readFile(at("dialcraft.started")).find(at("dialcraft")) != std::string::npos;
        },
        15000))
        << readFile(at("dialcraft.started"));
    // No box, and nothing of the diary was read.
    EXPECT_EQ(readFile(at("transcript.txt")), "");
    // The program itself wrote no settings file in the folder.
    EXPECT_FALSE(fileExists(at("daybrook.ini")));
}

TEST_F(AlmanorProgramTest, OneCopyAtATimeAndTheEndSignalKeepsThePlace)
{
    writeSettings();
    fillLog();
    // The argument 3 is the log level; at this level the MonthView1_DateClick trace line is
    // written.
    QProcess& first = start({"3"});
    ASSERT_TRUE(waitUntil([&] { return loads() == 1; }, 20000)) << log();
    EXPECT_TRUE(logHas("MonthView1_DateClick,  now displaying 13-Mar-2024"));
    const std::string logBefore = log();

    // The second copy must end with code 0, show the already-running box, and leave the log
    // exactly as the first copy left it.
    QProcess& second = start({"3"});
    ASSERT_TRUE(endsWithCode(second, 0, 15000));
    EXPECT_NE(readFile(at("transcript.txt")).find("Corvane Softwares Diary is already running"),
              std::string::npos);
    EXPECT_EQ(log(), logBefore);
    ASSERT_EQ(first.state(), QProcess::Running);

    // The window's size is stored only when the program ends: empty while it runs, set after
    // terminate's SIGTERM.
    EXPECT_EQ(ReadINI(at("daybrook.ini"), "ClientMain", "SizeHoriz"), "");
    first.terminate();
    ASSERT_TRUE(endsWithCode(first, 0, 15000));
    EXPECT_NE(ReadINI(at("daybrook.ini"), "ClientMain", "SizeHoriz"), "");
    EXPECT_NE(ReadINI(at("daybrook.ini"), "ClientMain", "width"), "");
    // The lock went with the program: it starts again, and loads.
    QProcess& again = start({});
    ASSERT_TRUE(waitUntil([&] { return loads() == 2; }, 20000)) << log();
    EXPECT_EQ(again.state(), QProcess::Running);
}

// A log-off while the main window's load saves the data folder it asked for
// and waits for the settings file, which another program holds: the save is
// done once the file is free, and the program ends then, the window's
// stored place kept.
TEST_F(AlmanorProgramTest, ALogOffDuringASaveWaitingForItsLockEndsOnceTheSaveIsDone)
{
    // A stored window place and an empty dataPath make the load ask for the data folder. The
    // scripted answer is the data folder itself.
    writeSettings();
    const std::string ini = at("daybrook.ini");
    const char* keys[] = {"left", "top", "width", "height"};
    const char* place[] = {"990", "990", "9225", "6840"};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(WriteINI("ClientMain", keys[i], place[i], ini));
    ASSERT_TRUE(WriteINI("diary", "dataPath", "", ini));
    const std::string answer = at("data") + "/";
    writeFile(at("prompts.txt"), answer + "\n");

    // The test holds the settings file's lock, so the program's save of the answer has to wait.
    // The optional lets the lock be released mid-test with reset.
    std::optional<HeldLock> held(std::in_place, ini);
    ASSERT_TRUE(held->held());
    QProcess& p = start({});
    ASSERT_TRUE(waitUntil(
        [&] {
            return readFile(at("transcript.txt"))
                       .find("inputbox|Corvane Softwares Diary - Path for Datafiles|") !=
                   std::string::npos;
        },
        20000))
        << log();
    // The end signal arrives while the save waits. The program must log that it defers and keep
    // running.
    p.terminate();
    EXPECT_TRUE(waitUntil(
        [&] {
            return logHas(
                "A signal to end the program waits for the step under way: the "
                "program ends once it is done");
        },
        20000))
        << log();
    EXPECT_EQ(p.state(), QProcess::Running);
    // Releasing the lock lets the save finish; only then may the program end.
    held.reset();

    ASSERT_TRUE(endsWithCode(p, 0, 20000)) << log();
    EXPECT_EQ(ReadINI(ini, "diary", "dataPath"), answer);
    // The four place values must come back unchanged, because the window never reached its place
    // and nothing overwrote them.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadINI(ini, "ClientMain", keys[i]), place[i]) << keys[i];
    EXPECT_TRUE(logHas("The main window was closed before it stood at its place")) << log();
}

TEST_F(AlmanorProgramTest, ANonNumericLevelWritesNoTraceLines)
{
    writeSettings();
    fillLog();
    // A level that is not a number drops the trace lines, which the check against
    // MonthView1_DateClick below confirms.
    QProcess& p = start({"abc"});
    // Level-0 lines are still written: the load's last one shows it is over.
    ASSERT_TRUE(waitUntil([&] { return loads() == 1; }, 20000)) << log();
    ASSERT_EQ(p.state(), QProcess::Running);
    p.terminate();
    ASSERT_TRUE(endsWithCode(p, 0, 15000));
    // The end signal still stores the window size at this level.
    EXPECT_NE(ReadINI(at("daybrook.ini"), "ClientMain", "SizeHoriz"), "");
    EXPECT_FALSE(logHas("MonthView1_DateClick"));
    EXPECT_FALSE(logHas("Warning - failed to read INI"));
}

TEST_F(AlmanorProgramTest, TheLoadTestProgramOpensItsWindowForEachCopy)
{
    writeSettings();
    link(DAYBROOK_BIN_DIR "/almanor-loadtest", "almanor-loadtest");
    // Counts the start lines in the load-test program's own log, one for each copy that opened its
    // window.
    const auto started = [&] {
        const std::string text = readFile(at("almanor-loadtest.log"));
        std::size_t count = 0;
        for (std::size_t at = text.find("Started the diary client"); at != std::string::npos;
             at = text.find("Started the diary client", at + 1))
            ++count;
        return count;
    };
    QProcess& first = start({"--folder", QString::fromStdString(at("net")), "--user", "Tamsin"},
                            "almanor-loadtest");
    ASSERT_TRUE(waitUntil([&] { return started() == 1; }, 15000));
    // The second copy starts without arguments while the first is still running.
    QProcess& second = start({}, "almanor-loadtest");
    ASSERT_TRUE(waitUntil([&] { return started() == 2; }, 15000));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(second.state(), QProcess::Running);
    // An empty transcript means neither copy showed a box, so the load-test program does not
    // refuse a second copy.
    EXPECT_EQ(readFile(at("transcript.txt")), "");
}

}  // namespace
}  // namespace daybrook::test
