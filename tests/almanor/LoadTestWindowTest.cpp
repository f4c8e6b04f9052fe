// The load-test window and its module, with a fake server written in the
// test, and the almanor-loadtest program started for real.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "almanor/frmAlmanorTest.h"
#include "almanor/frmEventSearchClient.h"
#include "almanor/modAlmanor.h"
#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

// Splits a record line on the \x1f character into its fields, keeping empty ones.
std::vector<std::string> fieldsOf(const std::string& line)
{
    // Starting with one empty field means an empty line gives one field and a line ending in the
    // separator gives a trailing empty field, which is why the record test reads the details at
    // size() - 2.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\x1f')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

class LoadTestWindowTest : public TestEnv {
protected:
    // Each test gets fresh server and data folders under the test folder, and a first-copy window
    // pointed at the server folder.
    void SetUp() override
    {
        TestEnv::SetUp();
        net = folder() + "/net/UlvardNet";
        QDir().mkpath(QString::fromStdString(net));
        // The trailing slash matters: the save test joins D200001.DAT straight onto this value.
        glbDiaryDatapath = folder() + "/data/";
        QDir().mkpath(QString::fromStdString(glbDiaryDatapath));
        window = std::make_unique<frmAlmanorTest>();
        // Form_Load runs before the path is typed, so the default path it sets is replaced; false
        // loads the first user, as TheSecondCopyPlaysTheSecondUser shows.
        window->Form_Load(false);
        window->txtNetworkPath->setText(QString::fromStdString(net));
    }
    void TearDown() override
    {
        // The window goes before the global data path is cleared and before the base tear-down
        // runs.
        window.reset();
        glbDiaryDatapath.clear();
        TestEnv::TearDown();
    }
    // Path of a file in the fake server folder.
    std::string at(const std::string& name) const { return net + "/" + name; }
    // Column 1 of each log row holds the message; column 0 holds the time stamp.
    std::vector<std::string> logRows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < window->lvLog->topLevelItemCount(); ++i)
            rows.push_back(window->lvLog->topLevelItem(i)->text(1).toStdString());
        return rows;
    }
    std::string lastRow() const
    {
        const auto rows = logRows();
        // An empty log gives an empty string instead of failing.
        return rows.empty() ? std::string() : rows.back();
    }

    std::string net;
    std::unique_ptr<frmAlmanorTest> window;
};

TEST_F(LoadTestWindowTest, EachButtonAppendsItsRequestAfterDeletingTheConfirmation)
{
    struct Case {
        int index;
        const char* file;
        const char* line;
        const char* logged;
    };
    // Toolbar indices 0, 1 and 4 are the buttons that only append one request line.
    const Case cases[] = {
        {0, "alive.u01", "Im alive\r\n", "alive"},
        {1, "dead.u01", "I've logged off \r\n", "dead"},
        {4, "chat.u01", "Hi there\r\n", "chat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A leftover confirmation from the server, which each click must delete before it appends.
        writeFile(at("SERVER.FIN"), "");
        window->cmdToolbar[c.index]->click();
        // Two clicks show the request file is appended to, not rewritten: it ends up holding the
        // line twice.
        window->cmdToolbar[c.index]->click();
        EXPECT_EQ(readFile(at(c.file)), std::string(c.line) + c.line);
        EXPECT_FALSE(fileExists(at("SERVER.FIN")));
        EXPECT_EQ(lastRow(), c.logged);
    }
    // The clicks leave the typed path with a trailing slash added.
    EXPECT_EQ(window->txtNetworkPath->text().toStdString(), net + "/");
    // The time column is in yyyyMMdd hh:mm:ss form.
    EXPECT_EQ(window->lvLog->topLevelItem(0)->text(0), "20000101 09:05:07");
}

TEST_F(LoadTestWindowTest, FindEventsWaitsForACompleteReplyAndTimesOutWithoutOne)
{
    // The find request button 2 writes: a comment line, a [find] section, and the text and date
    // range to search.
    const std::string request =
        ";this file indicates that the user01 wants to find some text\r\n[find]\r\n"
        "details = scrivlet\r\ndatestart = 20010101\r\ndateEnd = 20011231\r\n";
    // No server; a stale results file from before is deleted first.
    writeFile(at("RESULTS.u01"), "old\r\nABCDEFGH");
    QElapsedTimer t;
    t.start();
    // The click blocks until a reply or the time-out; with no server it returns after about three
    // seconds, LateMs widening the upper bound.
    window->cmdToolbar[2]->click();
    EXPECT_GE(t.elapsed(), 2900);
    EXPECT_LE(t.elapsed(), 4000 + LateMs);
    EXPECT_EQ(logRows(), (std::vector<std::string>{"requesting data from server .....",
                                                   "....Server timed out...."}));
    EXPECT_EQ(readFile(at("find.u01")), request);

    // A server answering after a moment: the reply is logged and its file goes.
    QTimer::singleShot(300, [&] {
        // This timer can only fire because the window keeps processing events while it waits; the
        // results end with the same tail as the stale file above, which makes this reply count as
        // complete.
        writeFile(at("RESULTS.u01"), "first line\r\nlastABCDEFGH");
        writeFile(at("SERVER.FIN"), "");
    });
    window->cmdToolbar[2]->click();
    // The whole reply follows the prefix, with a line break added at its end.
    EXPECT_EQ(lastRow(), "Got reply from server - first line\r\nlastABCDEFGH\r\n");
    EXPECT_FALSE(fileExists(at("RESULTS.u01")));

    // A results file that never gets its end marker ends at the time-out.
    QTimer::singleShot(300, [&] {
        // Without that tail the reply is not accepted even though SERVER.FIN appears, so the click
        // waits out its time-out.
        writeFile(at("RESULTS.u01"), "half an answer");
        writeFile(at("SERVER.FIN"), "");
    });
    t.restart();
    window->cmdToolbar[2]->click();
    EXPECT_EQ(lastRow(), "....Server timed out....");
    EXPECT_LE(t.elapsed(), 4000 + LateMs);
}

TEST_F(LoadTestWindowTest, SaveDataRewritesTheMonthAndRefusesTheDiarysOwnFolder)
{
    window->txtNumRecords->setText("3");
    writeFile(at("D200001.DAT"), "old month\r\n");
    // Button 3 is Save Data: it writes txtNumRecords random records into D200001.DAT in the server
    // folder, replacing what was there.
    window->cmdToolbar[3]->click();
    const std::string saved = readFile(at("D200001.DAT"));
    const auto lines = splitLines(saved);
    ASSERT_EQ(lines.size(), 3u);
    // rfind(prefix, 0) == 0 tests that a string starts with the prefix; field 2 is the record's
    // text.
    EXPECT_EQ(fieldsOf(std::string(lines[0])).at(2).rfind("Test Record #", 0), 0u);
    EXPECT_EQ(lastRow(), "saved 3 records");

    // Zero records still rewrites the month, leaving it empty.
    window->txtNumRecords->setText("0");
    window->cmdToolbar[3]->click();
    EXPECT_EQ(readFile(at("D200001.DAT")), "");

    // The configured data folder, however it is written, is never replaced.
    const std::string month = glbDiaryDatapath + "D200001.DAT";
    writeFile(month, "my real diary\r\n");
    // The exact data path, a spelling through .. that resolves to it, and its parent folder are
    // all refused.
    for (const std::string& typed : {glbDiaryDatapath, folder() + "/data/../data", folder()}) {
        SCOPED_TRACE(typed);
        window->txtNetworkPath->setText(QString::fromStdString(typed));
        window->cmdToolbar[3]->click();
        EXPECT_EQ(readFile(month), "my real diary\r\n");
        EXPECT_EQ(lastRow().rfind("Save Data refused: ", 0), 0u) << lastRow();
    }
    // Refusing the parent also means no month file was written there.
    EXPECT_FALSE(fileExists(folder() + "/D200001.DAT"));

    // A folder that cannot hold files: the error line names the button.
    writeFile(folder() + "/plain", "");
    // A plain file stands where a folder would be, so writing under it fails.
    window->txtNetworkPath->setText(QString::fromStdString(folder() + "/plain/sub"));
    window->cmdToolbar[0]->click();
    EXPECT_EQ(lastRow().rfind("An error occurred when clicking button #I'm Alive (logon) Err=", 0),
              0u)
        << lastRow();
}

TEST_F(LoadTestWindowTest, TheTimerSavesDataAtItsIntervalWhileTicked)
{
    // The text sets the timer interval in milliseconds; the non-numeric text after it leaves 100
    // in force, as the checks below show.
    window->txtMSecIntervals->setText("100");
    window->txtMSecIntervals->setText("abc");
    window->txtNumRecords->setText("1");
    // Ticking starts the timer and turns the log background red; each tick saves one record.
    window->chkAuto->click();
    EXPECT_TRUE(window->timerAuto->isActive());
    EXPECT_EQ(window->timerAuto->interval(), 100);
    EXPECT_EQ(window->lvLog->palette().color(QPalette::Base), QColor(255, 0, 0));
    // Waits up to ten seconds for the first tick's save.
    EXPECT_TRUE(waitFor([&] { return fileExists(at("D200001.DAT")); }, 10000));
    // An interval of 0 stops the timer; a valid one restarts it while the box stays ticked.
    window->txtMSecIntervals->setText("0");
    EXPECT_FALSE(window->timerAuto->isActive());
    window->txtMSecIntervals->setText("200");
    EXPECT_TRUE(window->timerAuto->isActive());
    window->chkAuto->click();
    EXPECT_FALSE(window->timerAuto->isActive());
    EXPECT_EQ(window->lvLog->palette().color(QPalette::Base), QColor(255, 255, 255));
    // Command1 empties the log.
    window->Command1->click();
    EXPECT_EQ(window->lvLog->topLevelItemCount(), 0);
}

TEST_F(LoadTestWindowTest, TheSecondCopyPlaysTheSecondUser)
{
    // Without Form_Load a window already holds the first user and its path under the home folder.
    EXPECT_EQ(frmAlmanorTest().txtUser->text(), "Ulvard");
    EXPECT_EQ(frmAlmanorTest().txtNetworkPath->text().toStdString(),
              homeFolder() + "/_netdata/users/UlvardNet");
    frmAlmanorTest second;
    // true makes this window the second copy, with the second user and path.
    second.Form_Load(true);
    EXPECT_EQ(second.txtUser->text(), "Velsa");
    EXPECT_EQ(second.txtNetworkPath->text().toStdString(),
              homeFolder() + "/_netdata/users/VelsaNet");
    // The search client opens modeless and is closed again before the window exits.
    window->mnuScreensSearchNetwork->trigger();
    EXPECT_TRUE(theEventSearchClient().isVisible());
    EXPECT_FALSE(theEventSearchClient().isModal());
    theEventSearchClient().cmbCancel_Click();
    window->mnuFileExit->trigger();
    // Exit records exit code 0 in ender, exactly once.
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

TEST(RandomTestRecord, FollowsItsDrawsAndTheClock)
{
    struct Case {
        int n, h, m;
        QDate today;
        const char* date;
        const char* time;
        const char* details;
    };
    // The last two n = 10 rows differ only in the year: a 20-day step from Feb 10 gives 20250302
    // over a 28-day February and 20240301 over a 29-day one.
    const Case cases[] = {
        {0, 0, 0, QDate(2025, 3, 15), "20250226", "0000", "Meeting with staff about parking"},
        {1, 1, 5, QDate(2025, 3, 15), "20250228", "0105", "Ring Kessan"},
        {2, 1, 30, QDate(2025, 3, 15), "20250301", "0130", "Lunch Meeting with boss"},
        {10, 22, 57, QDate(2025, 3, 15), "20250330", "2257", "work on car"},
        {10, 22, 57, QDate(2025, 2, 10), "20250302", "2257", "work on car"},
        {10, 22, 57, QDate(2024, 2, 10), "20240301", "2257", "work on car"},
        {6, 0, 0, QDate(2025, 1, 9), "20250104", "0000", "Pick up kids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // testRecordFor takes the three draws and the clock directly, so each row fixes the whole
        // output.
        const auto f = fieldsOf(
            modAlmanor::testRecordFor(c.n, c.h, c.m, QDateTime(c.today, QTime(10, 30, 20)), true));
        ASSERT_GE(f.size(), 5u);
        EXPECT_EQ(f[1], c.date);
        // The text field keeps a trailing space after the number.
        EXPECT_EQ(f[2], "Test Record #" + std::to_string(c.n) + " ");
        // The time field is hhmm, built from the h and m draws.
        EXPECT_EQ(f[3], c.time);
        EXPECT_EQ(f.at(f.size() - 2), c.details);  // each field ends with the separator
    }
}

class RandomTestRecordClock : public TestEnv {};

TEST_F(RandomTestRecordClock, DrawsStayInRangeAndAFixedClockRepeatsTheSequence)
{
    const QDateTime start(QDate(2025, 3, 15), QTime(10, 30, 20));
    // Steps the test clock one millisecond at a time to get 300 different draws from
    // MakeRandomTestRecord.
    for (int i = 0; i < 300; ++i) {
        setNow(start.addMSecs(i));
        const auto f = fieldsOf(modAlmanor::MakeRandomTestRecord(true));
        // substr(13) skips "Test Record #"; stoi ignores the trailing space.
        const int n = std::stoi(f.at(2).substr(13));
        EXPECT_TRUE(n >= 0 && n <= 10) << n;
        const int h = std::stoi(f.at(3).substr(0, 2)), m = std::stoi(f.at(3).substr(2));
        EXPECT_TRUE(h >= 0 && h <= 22 && m >= 0 && m <= 57) << f.at(3);
    }
    // The draws follow only the clock: set back to start, the same two records come again, even
    // after a draw at another second in between.
    setNow(start);
    const std::string first = modAlmanor::MakeRandomTestRecord(true);
    const std::string second = modAlmanor::MakeRandomTestRecord(true);
    setNow(start.addSecs(1));
    modAlmanor::MakeRandomTestRecord(true);
    setNow(start);
    EXPECT_EQ(modAlmanor::MakeRandomTestRecord(true), first);
    EXPECT_EQ(modAlmanor::MakeRandomTestRecord(true), second);
}

}  // namespace
}  // namespace daybrook::test
