/*
 * Checks how StartProgram, RunAndWait and resolveProgramFile handle a command. They either hand it
 * to the desktop open action, recorded by RecordingDesktopOpen, or start it as a process. A
 * process is the helper binary "sleeper", which writes its command line as a line to the file
 * named by DAYBROOK_SLEEPER_MARKER, or else goes to a RecordingProgramStarter. For each failure
 * the tests fix the line in the program log and the text of the one prompt box. RunAndWait must
 * keep Qt timers firing while it waits, without keeping the processor busy.
 */
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include "common/RecordingDesktopOpen.h"
#include "common/RecordingProgramStarter.h"
#include "common/TestEnv.h"
#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/DesktopOpen.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

using namespace daybrook;
using namespace daybrook::test;

namespace {

// The helper's folder is fixed when the tests are built, so the binary is found from whatever
// folder the tests run in.
const std::string Sleeper = std::string(DAYBROOK_TEST_HELPER_DIR) + "/sleeper";

// Adds user and system CPU time of this process. For example, 1 s 500000 µs of user time and 0 s
// 250000 µs of system time give 1 + 0.75 = 1.75 seconds.
double cpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

class LauncherTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        // The recorder replaces the desktop open action, so documents and URLs are recorded rather
        // than opened. TearDown puts nullptr back.
        opener = std::make_shared<RecordingDesktopOpen>();
        setDesktopOpen(opener);
        marker = path("started.txt");
        // Each test gets its own marker file in its temporary folder, so lines from one test never
        // show up in another.
        qputenv("DAYBROOK_SLEEPER_MARKER", QByteArray::fromStdString(marker));
    }
    void TearDown() override
    {
        qunsetenv("DAYBROOK_SLEEPER_MARKER");
        setDesktopOpen(nullptr);
        // Clears what setProgramStarter left, so a recording starter from one test is not used by
        // the next.
        programStarterState().reset();
        TestEnv::TearDown();
    }

    // What the started helpers wrote, once some line has come (or 5 s).
    std::string waitForMarker()
    {
        QElapsedTimer t;
        t.start();
        while (!fileExists(marker) && t.elapsed() < 5000) QThread::msleep(20);
        QThread::msleep(50);
        return readFile(marker);
    }

    std::string log() { return readFile(programLogPath()); }

    std::shared_ptr<RecordingDesktopOpen> opener;
    std::string marker;
};

TEST_F(LauncherTest, EmptyCommandDoesNothingAndLogsNothing)
{
    // Level 3 turns logging on. Even so, an empty command must not create the log file.
    glbLogLevel = 3;
    EXPECT_FALSE(StartProgram("", 0));
    RunAndWait("");
    EXPECT_FALSE(fileExists(programLogPath()));
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_TRUE(opener->opened().empty());
}

TEST_F(LauncherTest, OwnProgramFileStartsLowerCaseExecutableInProgramFolder)
{
    // The copy is named "helper", in lower case and without an extension. Asking for helper.EXE in
    // the same folder must run it, while the log keeps the name as it was given.
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(Sleeper), QString::fromStdString(path("helper"))));
    glbLogLevel = 3;
    StartProgram(folder() + "/helper.EXE", 0);
    EXPECT_EQ(waitForMarker(), path("helper") + "\n");
    EXPECT_NE(log().find(",Started Program '" + folder() + "/helper.EXE'\r\n"), std::string::npos);
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_TRUE(opener->opened().empty());
}

// A file in the program folder, written with either separator, loses its .exe in any case and is
// lowered. A bare name is taken as being in the program folder. A path elsewhere comes back
// unchanged.
TEST_F(LauncherTest, ResolvesProgramFilesByFolder)
{
    const std::string pf = programFolder();
    const struct {
        std::string file;
        std::string expected;
    } cases[] = {
        {pf + "/Dialcraft.exe", pf + "/dialcraft"},
        {pf + "\\Verscope.EXE", pf + "/verscope"},
        {"Jotwell.exe", pf + "/jotwell"},
        {"/opt/other/Tool.exe", "/opt/other/Tool.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveProgramFile(c.file), c.expected) << c.file;
}

TEST_F(LauncherTest, FailedStartsAreLoggedAndShown)
{
    // The file exists but lacks the execute bit, which gives the "Access denied" case below.
    writeFile(path("notrunnable"), "text");  // no execute permission

    // Each row gives the command, the log text that follows ",DESK1,", and the box text. A missing
    // file puts its path under the text, a missing folder does not, and NotRunnable.Exe finds the
    // file "notrunnable" without regard to case or extension.
    const struct {
        std::string command;
        std::string logLine;
        std::string message;
    } cases[] = {
        {path("missing.doc"), "Failed to ShellExecute '" + path("missing.doc") + "'",
         "File not found\r\n" + path("missing.doc")},
        {path("nofolder/x.doc"), "Failed to ShellExecute '" + path("nofolder/x.doc") + "'",
         "Path not found"},
        // A program followed by arguments goes the "Open" way and is no file.
        {path("notrunnable.exe") + " -s",
         "Failed to ShellExecute '" + path("notrunnable.exe") + " -s'",
         "File not found\r\n" + path("notrunnable.exe") + " -s"},
        {path("absent.exe"), "Failed to start Program '" + path("absent.exe") + "'",
         "File not found\r\n" + path("absent.exe")},
        {path("NotRunnable.Exe"), "Failed to start Program '" + path("NotRunnable.Exe") + "'",
         "Access denied"},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that the count of 1 belongs to that row alone.
        prompt->clearRecords();
        EXPECT_FALSE(StartProgram(c.command, 0)) << c.command;
        EXPECT_NE(log().find(",DESK1," + c.logLine + "\r\n"), std::string::npos) << c.command;
        ASSERT_EQ(prompt->records().size(), 1u) << c.command;
        EXPECT_EQ(prompt->records()[0].text, c.message);
        EXPECT_EQ(prompt->records()[0].icon, PromptIcon::None);
        EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
    }
    // None of the failing commands reached the open action.
    EXPECT_TRUE(opener->opened().empty());
}

TEST_F(LauncherTest, DocumentsAndUrlsGoToTheOpenAction)
{
    writeFile(path("Notes.TXT"), "text");
    glbLogLevel = 3;
    // The open action gets the name as it is on disk (Notes.TXT), while the log keeps the name as
    // asked.
    EXPECT_TRUE(StartProgram(path("notes.txt"), 0));  // found without regard to case
    EXPECT_TRUE(StartProgram("https://example.org/help", 0));
    ASSERT_EQ(opener->opened().size(), 2u);
    EXPECT_EQ(opener->opened()[0], path("Notes.TXT"));
    EXPECT_EQ(opener->opened()[1], "https://example.org/help");
    EXPECT_NE(log().find(",Successfully ShellExecute '" + path("notes.txt") + "'\r\n"),
              std::string::npos);
    EXPECT_TRUE(prompt->records().empty());

    // A recorder built with false refuses every open, so StartProgram gives false and shows the
    // box.
    setDesktopOpen(std::make_shared<RecordingDesktopOpen>(false));
    EXPECT_FALSE(StartProgram(path("notes.txt"), 0));
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "No association for file extension");
}

TEST_F(LauncherTest, ExecutableBinariesAndScriptsRunButExecutableDocumentsOpen)
{
    // The starter records each start instead of launching a process, and it can be told to fail.
    auto starter = std::make_shared<RecordingProgramStarter>();
    setProgramStarter(starter);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Sleeper), QString::fromStdString(path("tool"))));
    writeFile(path("script"), "#!/bin/sh\nexit 0\n");
    // On a share mounted with every file executable a document has the bit too.
    writeFile(path("report.txt"), "plain text\n");
    writeFile(path("unmarked"), "#!/bin/sh\n");  // a script without the bit is a document
    // Owner read, write and execute. The file "unmarked" is left without them.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const char* name : {"tool", "script", "report.txt"})
        ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path(name)), all));

    const struct {
        std::string name;
        bool runs;
    } cases[] = {{"tool", true}, {"script", true}, {"report.txt", false}, {"unmarked", false}};
    for (const auto& c : cases) {
        starter->starts.clear();
        // The recorder keeps what it opened across the rows, so each row compares against the
        // count before it.
        const std::size_t openedBefore = opener->opened().size();
        EXPECT_TRUE(StartProgram(path(c.name), 0)) << c.name;
        if (c.runs) {
            ASSERT_EQ(starter->starts.size(), 1u) << c.name;
            EXPECT_EQ(starter->starts[0].program, path(c.name));
            EXPECT_TRUE(starter->starts[0].arguments.empty());
            EXPECT_EQ(opener->opened().size(), openedBefore) << c.name;
        } else {
            EXPECT_TRUE(starter->starts.empty()) << c.name;
            ASSERT_EQ(opener->opened().size(), openedBefore + 1) << c.name;
            EXPECT_EQ(opener->opened().back(), path(c.name));
        }
    }
    EXPECT_TRUE(prompt->records().empty());

    // A program the system would not start: no process, the box, false.
    starter->succeed = false;
    EXPECT_FALSE(StartProgram(path("tool"), 0));
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Invalid EXE file or error in EXE image");
}

TEST_F(LauncherTest, RunAndWaitKeepsTimersRunningWithoutUsingTheProcessor)
{
    // A program that ends once the file it names exists (or after 60 s, so
    // that a broken wait fails the test rather than hanging it).
    const std::string waiter = path("waiter");
    // Loops until the file named by its first argument exists, or at most 3000 × 0.02 s = 60 s.
    writeFile(waiter,
              "#!/bin/sh\n"
              "i=0\n"
              "while [ ! -e \"$1\" ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n");
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(waiter),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const std::string innerGo = path("inner.go");
    const std::string outerGo = path("outer.go");
    // The outer program is let go on the 21st handled call, which is 20 calls after the first.
    const int ticksToRelease = 20;

    int ticks = 0;
    int skipped = 0;
    bool busy = false;
    bool innerWaitedForItsEnd = false;
    // One handler serves two timers, as the toolbar's timers share their
    // work. It waits for a program of its own on its first call; a call
    // that comes meanwhile finds it busy and lets that program end. Once
    // enough calls have come after it, the outer program may end.
    auto handler = [&] {
        // A call that comes while the first call is still inside RunAndWait finds busy set. It
        // counts itself as skipped and creates inner.go, which lets the inner program end.
        BusyGuard guard(busy);
        if (guard.busy()) {
            ++skipped;
            writeFile(innerGo, "");
            return;
        }
        if (++ticks == 1) {
            RunAndWait(waiter + " " + innerGo);
            // True only if RunAndWait returned after inner.go existed, that is, after the inner
            // program had ended.
            innerWaitedForItsEnd = fileExists(innerGo);
        } else if (ticks == 1 + ticksToRelease) {
            writeFile(outerGo, "");
        }
    };
    QTimer poll;
    QTimer other;
    // Both timers run every 50 ms. They can fire only if RunAndWait keeps handling events while it
    // waits.
    for (QTimer* t : {&poll, &other}) {
        t->setInterval(50);
        QObject::connect(t, &QTimer::timeout, handler);
        t->start();
    }

    const double cpuBefore = cpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    // The test body itself waits here. The timers' calls end this wait through outer.go, so a
    // RunAndWait that blocked events would only end after 60 s.
    RunAndWait(waiter + " " + outerGo);
    const double seconds = double(elapsed.elapsed()) / 1000;
    const double cpu = cpuSeconds() - cpuBefore;
    const bool outerWaitedForItsEnd = fileExists(outerGo);

    EXPECT_TRUE(innerWaitedForItsEnd);
    EXPECT_TRUE(outerWaitedForItsEnd);
    // At least one skipped call shows that a timer fired during the inner wait, reaching the
    // handler a second time.
    EXPECT_GE(skipped, 1);
    EXPECT_GE(ticks, 1 + ticksToRelease);
    // A wait that spun would take one processor for the whole wait, however
    // long a busy machine made it.
    EXPECT_LT(cpu, 0.25 * seconds) << "the wait must not spin (" << seconds << " s waited)";
}

TEST_F(LauncherTest, RunAndWaitFindsAProgramWhosePathHoldsBlanks)
{
    // A program folder such as "My Programs", named in a command line
    // without quotes, as the callers build it.
    const std::string spaced = path("My Programs");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(spaced)));
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(Sleeper), QString::fromStdString(spaced + "/sleeper")));
    // The program is found although its path holds a blank and is not quoted, both with arguments
    // and without. The helper's lines show that it ran twice, in that order.
    RunAndWait(spaced + "/sleeper 50 with args");
    RunAndWait(spaced + "/sleeper");
    EXPECT_EQ(readFile(marker), spaced + "/sleeper 50 with args\n" + spaced + "/sleeper\n");
    // Logging is at its default level, so nothing is written to the log.
    EXPECT_FALSE(fileExists(programLogPath()));
}

TEST_F(LauncherTest, RunAndWaitOfMissingProgramReturnsAtOnce)
{
    QElapsedTimer elapsed;
    elapsed.start();
    RunAndWait(path("nothere") + " arg");
    // A missing program must not be waited for. LateMs allows for a slow machine.
    EXPECT_LT(elapsed.elapsed(), 1000 + LateMs);
    // The log says why, as no box does.
    EXPECT_NE(
        log().find(",Failed to start Program '" + path("nothere") + " arg': no such file\r\n"),
        std::string::npos);
    // A failed RunAndWait shows no box.
    EXPECT_TRUE(prompt->records().empty());
}

}  // namespace
