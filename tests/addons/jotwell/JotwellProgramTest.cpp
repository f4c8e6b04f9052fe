// The real jotwell program started from its command line, in a temporary
// program folder of hard links, with scripted boxes and a fixed "now".
#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>
#include <set>

#include "addons/jotwell/modDiaryJotwell.h"
#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

namespace jot = daybrook::modDiaryJotwell;

// Each test gets a temporary program folder holding a hard link to the built jotwell and an empty
// data folder. The program looks for its settings in that folder, as the missing-settings box
// shows, so a test controls it only through the files it writes there.
class JotwellProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        // A hard link only works within one file system, so the build folder and the temporary
        // folder must share one.
        ASSERT_EQ(::link(DAYBROOK_BIN_DIR "/jotwell", at("jotwell").c_str()), 0);
        QDir().mkpath(QString::fromStdString(at("data")));
    }

    std::string at(const std::string& name) const { return folder + "/" + name; }

    void writeSettings(const std::string& name, const std::string& batchMode)
    {
        // The data path ends with a slash, and the Jotwell section is written only when a batch
        // setting is given.
        std::string text = "[Diary]\r\ndataPath=" + at("data") + "/\r\n";
        if (!batchMode.empty()) text += "[Jotwell]\r\nOkToRunBatchMode=" + batchMode + "\r\n";
        writeFile(at(name), text);
    }

    std::unique_ptr<QProcess> start(const QStringList& arguments, const std::string& answers = "")
    {
        // Each box the program shows takes the next line of prompts.txt as its answer and is
        // written to transcript.txt. The fixed now puts every event in D202403.dat at time 1020.
        writeFile(at("prompts.txt"), answers);
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DAYBROOK_TEST_PROMPTS", QString::fromStdString(at("prompts.txt")));
        env.insert("DAYBROOK_TEST_TRANSCRIPT", QString::fromStdString(at("transcript.txt")));
        env.insert("DAYBROOK_TEST_NOW", "20240313 10:20:00");
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        p->setProgram(QString::fromStdString(at("jotwell")));
        p->setArguments(arguments);
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // Runs the program to its end; its exit code.
    int run(const QStringList& arguments, const std::string& answers = "")
    {
        auto p = start(arguments, answers);
        // A program that hangs is killed and counted as a failure with exit code -1, so the test
        // does not wait forever.
        if (!waitForEnd(*p, 60000)) {
            p->kill();
            p->waitForFinished(5000);
            ADD_FAILURE() << "jotwell did not end";
            return -1;
        }
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        return p->exitCode();
    }

    // The events of the month file of 13 March 2024.
    std::vector<EventRecord> events() const
    {
        std::vector<EventRecord> out;
        const std::string text = readFile(at("data/D202403.dat"));
        for (std::string_view line : splitLines(text)) {
            // Skips the month file's leading empty line.
            if (line.empty()) continue;
            out.emplace_back();
            jot::ParseRecordLine(line, out.back());
        }
        return out;
    }

    std::string transcript() const { return readFile(at("transcript.txt")); }

    QTemporaryDir dir;
    std::string folder;
};

TEST_F(JotwellProgramTest, AllowedBatchEntryAddsTheTextAsGivenOnceAMinute)
{
    writeSettings("daybrook.ini", "YES");
    // The text is stored exactly as given, blanks and comma included, with the reference "Batch
    // Entry", the action "Jotwell" and no length. The empty transcript shows that no box appeared.
    EXPECT_EQ(run({"  a, b "}), 0);
    ASSERT_EQ(events().size(), 1u);
    const EventRecord e = events()[0];
    EXPECT_EQ(e.id, "D202403130001");
    EXPECT_EQ(e.DateEvent, "20240313");
    EXPECT_EQ(e.TimeEvent, "1020");
    EXPECT_EQ(e.Reference, "Batch Entry");
    EXPECT_EQ(e.Action, "Jotwell");
    EXPECT_EQ(e.length, "");
    EXPECT_EQ(e.details, "  a, b ");
    EXPECT_EQ(transcript(), "");

    // A second run in the same minute has the same date, time and details, so it is skipped as a
    // duplicate and still exits 0.
    EXPECT_EQ(run({"  a, b "}), 0);  // the same minute: already there
    // Several arguments are one text, joined by one blank.
    EXPECT_EQ(run({"called", "'Jo'", "back"}), 0);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[1].details, "called 'Jo' back");
    EXPECT_EQ(transcript(), "");
    EXPECT_FALSE(fileExists(at("quickadd.dat")));  // batch mode never reads it
}

TEST_F(JotwellProgramTest, AnyOtherSettingAsksFirstAndTheAnswerDecides)
{
    // The setting must be exactly "YES"; the lower-case "yes" still asks.
    writeSettings("daybrook.ini", "yes");
    const std::string ini = readFile(at("daybrook.ini"));
    // Cancel adds nothing and leaves the settings file unchanged.
    EXPECT_EQ(run({"first"}, "Cancel\n"), 0);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(readFile(at("daybrook.ini")), ini);
    EXPECT_EQ(transcript(),
              "msgbox|Adding Batch Diary Entry for the First Time|You have started the Jotwell "
              "command line information.This is the default way to add 'batch' events to the "
              "diary without user intervention.You are adding 'first' as an event to the diary "
              "database.\\r\\n    Press YES to add this record and allow further Batch entries "
              "without prompting\\r\\n    Press NO to add this entry, but continue to prompt me "
              "when other Batch entries are added\\r\\n    Press CANCEL to forget the whole "
              "thing|YesNoCancel|none|Cancel\n");

    // No adds the event but keeps asking, so the settings file stays as it was.
    EXPECT_EQ(run({"second"}, "No\n"), 0);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].details, "second");
    EXPECT_EQ(readFile(at("daybrook.ini")), ini);

    // Yes adds the event and writes YES, so the fourth run shows no box.
    EXPECT_EQ(run({"third"}, "Yes\n"), 0);
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(ReadINI(at("daybrook.ini"), "Jotwell", "OkToRunBatchMode"), "YES");
    // Asked no more.
    const std::string asked = transcript();
    EXPECT_EQ(run({"fourth"}), 0);
    EXPECT_EQ(events().size(), 3u);
    EXPECT_EQ(transcript(), asked);
}

TEST_F(JotwellProgramTest, DiaryIniServesWhenDaybrookIniIsMissing)
{
    // Without daybrook.ini the program reads diary.ini and writes the batch setting back into it,
    // not into a new daybrook.ini.
    writeSettings("diary.ini", "");
    EXPECT_EQ(run({"from diary.ini"}, "Yes\n"), 0);
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(ReadINI(at("diary.ini"), "Jotwell", "OkToRunBatchMode"), "YES");
    EXPECT_FALSE(fileExists(at("daybrook.ini")));
}

TEST_F(JotwellProgramTest, NoSettingsFileOrNoDataFolderShowsWhyAndAddsNothing)
{
    // With no settings file the program exits with an error after one box and makes no file of its
    // own.
    EXPECT_NE(run({"lost"}), 0);
    EXPECT_EQ(transcript(), "msgbox||Cant find INI file in " + folder +
                                "\\r\\nYou should run this program from the directory where "
                                "Corvane Softwares Diary is installed|OK|none|OK|default\n");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // program, prompts, transcript

    writeSettings("daybrook.ini", "YES");
    // With the data folder gone, the add fails, the box and the log entry report it, and the
    // folder is not made again.
    QDir(QString::fromStdString(at("data"))).removeRecursively();
    writeFile(at("transcript.txt"), "");
    EXPECT_NE(run({"nowhere"}), 0);
    EXPECT_NE(transcript().find("AddDiaryRecord:- error occurred saving to '"), std::string::npos);
    // Logged at the level the program runs at.
    EXPECT_NE(readFile(at("jotwell.log")).find(",AddDiaryRecord:- error occurred saving to '"),
              std::string::npos);
    EXPECT_FALSE(folderExists(at("data")));
}

TEST_F(JotwellProgramTest, TwentyBatchEntriesAtOnceAreTwentyEventsWithTwentyIdentifiers)
{
    writeSettings("daybrook.ini", "YES");
    std::vector<std::unique_ptr<QProcess>> running;
    // All 20 processes run at once against the same month file.
    for (int i = 0; i < 20; ++i) running.push_back(start({QString("entry %1").arg(i)}));
    for (auto& p : running) ASSERT_TRUE(endsWithCode(*p, 0, 120000));
    const auto all = events();
    ASSERT_EQ(all.size(), 20u);
    std::set<std::string> ids, details;
    for (const EventRecord& e : all) {
        ids.insert(e.id);
        details.insert(e.details);
    }
    // Twenty distinct identifiers and details mean that no event was lost or numbered twice.
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(details.size(), 20u);
}

}  // namespace
}  // namespace daybrook::test
