// The real glimra, headless in a temporary program folder as alice, against
// the real diary-server serving a temporary share on which bob's month is
// stored.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"
#include "platform/TextConv.h"
#include "views/ViewsEnv.h"

namespace daybrook::test {
namespace {

// Fixture that runs the built glimra and diary-server as separate processes over a temporary
// folder, so the test judges them only by their files, logs and exit codes.
class GlimraProgramTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        // Glimra is started from this link, so the temporary folder is its program folder:
        // RESULTS.TXT, glimra.log and debug.log are read from there later.
        linkProgram(DAYBROOK_BIN_DIR "/glimra", path("glimra"));
        share = path("share");
        for (const char* user : {"alice", "bob"})
            QDir().mkpath(QString::fromStdString(joinPath(share, user)));
        QDir().mkpath(QString::fromStdString(path("data")));
        // The ini points the diary data at data/ and the network path at alice's folder on the
        // share, and the log lines checked below quote that network path with its closing slash.
        writeFile(glbIniFile, "[diary]\r\ndataPath=" + path("data") +
                                  "/\r\n[network]\r\ndataPath=" + share + "/alice/\r\n" +
                                  FactoryColourSection);
        // The user list as the toolbar copied it from the share.
        writeFile(path("data/users.txt"), "alice\r\nbob\r\n");
    }

    void TearDown() override
    {
        // Either process may still be running if an assertion ended the test early, so each
        // running one is killed and awaited for up to 5 s before the base TearDown runs.
        for (QProcess* p : {&first, &server}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(5000);
        }
        // storeForBob sets these process-wide diary globals, and clearing them keeps the next test
        // from filing into this test's folders.
        glbDiaryDatapath.clear();
        glbCurrentDiaryFile.clear();
        TestEnv::TearDown();
    }

    // bob's month in the server's store, as his client filed it.
    void storeForBob()
    {
        const std::string store = joinPath(share, ".diary-server/diaries/bob");
        QDir().mkpath(QString::fromStdString(store));
        // AddDiaryRecords files into glbDiaryDatapath and glbCurrentDiaryFile, so both are aimed
        // at bob's store first; the file is the one for March 2024, the event's month.
        glbDiaryDatapath = store + "/";
        glbCurrentDiaryFile = GetDiaryFileNameForDate(QDate(2024, 3, 4));
        std::vector<EventRecord> events = {eventOf("20240304", "1000", "Quarterly numbers", "60")};
        // Exactly one record must be written, or the server has nothing of bob's to return.
        ASSERT_EQ(AddDiaryRecords(events), 1);
        glbDiaryDatapath.clear();
    }

    void startGlimra(QProcess& p, const std::string& transcript)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window open with no display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Message boxes are written to this transcript: the first run's must stay empty, and the
        // second run's must begin with the box's line.
        env.insert("DAYBROOK_TEST_TRANSCRIPT", QString::fromStdString(path(transcript)));
        // A fixed clock of 2024-03-04 10:30 makes the polled days 20240203 to 20240702, as checked
        // below.
        env.insert("DAYBROOK_TEST_NOW", "20240304 10:30:00");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(folder()));
        p.setProgram(QString::fromStdString(path("glimra")));
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    std::string share;
    QProcess server;
    QProcess first;
};

TEST_F(GlimraProgramTest, ShowsEveryUsersAppointmentsFromTheServerAndRunsOnce)
{
    storeForBob();
    server.setProgram(DAYBROOK_BIN_DIR "/diary-server");
    server.setArguments({QString::fromStdString(share), "50"});
    server.start();
    ASSERT_TRUE(server.waitForStarted(5000));
    // Glimra asks for the server once, as it starts.
    ASSERT_TRUE(serverLookedAt(share + "/alice"));

    startGlimra(first, "first.txt");
    const std::string debug = path("debug.log");
    // Loading ends with this line; up to 90 s is allowed, and on a timeout the whole log is
    // printed.
    ASSERT_TRUE(waitFor(
        [&] {
            return readFile(debug).find("Finished Loading form and refreshing.") !=
                   std::string::npos;
        },
        90000))
        << readFile(debug);

    const std::string log = readFile(debug);
    const std::string folderText = " glbClientsNetworkDatapath = '" + share + "/alice/'";
    std::size_t at = 0;
    // Each step is searched from the end of the previous match, so the steps must appear in this
    // order, though other lines may come between them.
    for (const std::string& step : {
             "Started GLIMRA" + folderText,
             "loaded users." + folderText,
             "cmdRefresh GLIMRA" + folderText,
             std::string(
                 "GLIMRA About to Poll for data from 20240203 to 20240702 for alice, bob, "),
             std::string("GLIMRA returned from Poll - found "),
             "Finished Loading form and refreshing." + folderText,
         }) {
        const std::size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << log;
        at = found + step.size();
    }
    // The answer on the share must carry bob's appointment from storeForBob and his section
    // heading, and the program folder's RESULTS.TXT must hold the same bytes.
    const std::string answer = readFile(share + "/alice/RESULTS.TXT");
    EXPECT_NE(answer.find("Quarterly numbers"), std::string::npos);
    EXPECT_NE(answer.find(";Results for user.bob"), std::string::npos);
    EXPECT_EQ(readFile(path("RESULTS.TXT")), answer);
    EXPECT_EQ(readFile(path("first.txt")), "");

    // A second start says so and ends; the first goes on.
    QProcess second;
    startGlimra(second, "second.txt");
    // The second instance must end on its own with code 0 within 60 s, after logging and showing
    // that one is already running.
    ASSERT_TRUE(endsWithCode(second, 0, 60000));
    EXPECT_NE(
        readFile(path("glimra.log")).find(",Glimra.exe started again when its already running\r\n"),
        std::string::npos);
    // rfind from position 0 can only match at the start, so this checks that the transcript begins
    // with the box.
    EXPECT_EQ(readFile(path("second.txt"))
                  .rfind("msgbox|Glimra|Glimra program is already running.|OK|information|", 0),
              0u)
        << readFile(path("second.txt"));
    EXPECT_EQ(first.state(), QProcess::Running);
}

}  // namespace
}  // namespace daybrook::test
