#include <QApplication>
#include <QDir>
#include <QLabel>
#include <filesystem>

#include "RawmillEnv.h"
#include "common/FaultTable.h"
#include "datatools/rawmill/frmAboutUtil.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

namespace fs = std::filesystem;

class RawmillBatchTest : public RawmillEnv {
protected:
    bool run(std::int16_t minimum = 1)
    {
        return StartRawmill(std::to_string(minimum) + " " + rawLog + " ");
    }
    std::string log() const { return readFile(path("rawmill.log")); }
    bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }
    std::string archive() const { return readFile(path("diary_logged.old")); }
    static std::size_t count(const std::string& text, const std::string& part)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

    const std::string header = " \r\n" + std::string(42, '-') + "\r\nRAWMILL.EXE " +
                               GetVersionText() +
                               " started processing following entries at 1-Jan-2000 09:05:07\r\n" +
                               std::string(42, '-') + "\r\n";
};

TEST_F(RawmillBatchTest, TheLogBecomesEventsItsLinesGoToTheArchiveAndItGoes)
{
    const std::string spaced = folder() + "/p q/";
    QDir().mkpath(QString::fromStdString(spaced));
    rawLog = spaced + "diary.raw";
    const std::string lines = rawLines({"A", "A", "A", "B", "B"});
    writeFile(rawLog, lines + "\r\n   \r\n");

    EXPECT_FALSE(run(2));

    EXPECT_EQ(monthEvents("202603"),
              (std::vector<std::string>{"A|3|20260302 0903", "B|2|20260302 0904"}));
    EXPECT_EQ(archive(), header + lines);
    EXPECT_FALSE(fileExists(rawLog));
    EXPECT_FALSE(fileExists(rawLog + ".work"));
    EXPECT_TRUE(logHas(",rawmill,jsmith,DESK1,Started RAWMILL.EXE" + GetVersionText() + "\r\n"));
    // The trace lines are for debug mode only.
    EXPECT_FALSE(logHas("Calculating Events from"));

    // The same lines again add nothing; their archive copy is new.
    writeFile(rawLog, lines);
    run(2);
    EXPECT_EQ(monthEvents("202603").size(), 2u);
    EXPECT_EQ(archive(), header + lines + header + lines);
}

TEST_F(RawmillBatchTest, ArchiveAndLogStartAfreshPastOneHundredThousandBytes)
{
    struct Case {
        const char* file;
        std::size_t size;
        bool kept;
    };
    const Case cases[] = {{"diary_logged.old", 100000, true},
                          {"diary_logged.old", 100001, false},
                          {"rawmill.log", 100000, true},
                          {"rawmill.log", 100001, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(c.size));
        const std::string old(c.size, 'x');
        writeFile(path(c.file), old);
        writeFile(rawLog, rawLines({"A"}));
        run();
        const std::string now = readFile(path(c.file));
        EXPECT_EQ(now.compare(0, old.size(), old) == 0, c.kept);
        std::remove(path(c.file).c_str());
    }
}

TEST_F(RawmillBatchTest, DebugModeWritesTheRecordLinesAndTouchesNoMonth)
{
    writeSettings("[general]\r\nDEBUG=4\r\n");
    const std::string lines = rawLines({"A", "A", "B"});
    writeFile(rawLog, lines);

    run();

    const std::vector<EventRecord> events = groupRawLines(lines, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(readFile(path("debug_events.txt")), FormatRecordLine(events[0], "\x1f", "") + "\r\n" +
                                                      FormatRecordLine(events[1], "\x1f", "") +
                                                      "\r\n");
    EXPECT_EQ(readFile(path("debug_events.txt")).front(), '\x1f');
    EXPECT_FALSE(fileExists(data + "D202603.dat"));
    EXPECT_EQ(archive(), header + lines);
    EXPECT_FALSE(fileExists(rawLog));
    EXPECT_TRUE(logHas(",jsmith,DESK1,Calculating Events from '" + rawLog +
                       "' and outputting to '" + path("diary_logged.old") + "'\r\n"));
}

TEST_F(RawmillBatchTest, AMissingLogIsSaidInDebugModeAndNothingIsArchived)
{
    writeSettings("[general]\r\nDEBUG=4\r\n");
    run();
    EXPECT_TRUE(logHas("Input file '" + rawLog + "' does not exist.  Exiting RAWMILL.EXE"));
    EXPECT_FALSE(fileExists(path("diary_logged.old")));
}

TEST_F(RawmillBatchTest, AMinimumBeyondSixteenBitsWritesTheErrorReportAndKeepsTheLog)
{
    const std::string lines = rawLines({"A"});
    writeFile(rawLog, lines);

    EXPECT_FALSE(StartRawmill("99999 " + rawLog));

    const std::string dashes(36, '-');
    EXPECT_TRUE(logHas("," + dashes + "\r\n"));
    EXPECT_TRUE(logHas(",ERROR in RAWMILL.EXE" + GetVersionText() + "\r\n"));
    EXPECT_TRUE(logHas(",Err#6 = Overflow\r\n"));
    EXPECT_TRUE(logHas(",Input file = " + rawLog + "\r\n"));
    EXPECT_TRUE(logHas(",Output file = \r\n"));
    EXPECT_EQ(count(log(), dashes), 2u);
    EXPECT_EQ(readFile(rawLog), lines);
    EXPECT_FALSE(fileExists(path("diary_logged.old")));
}

TEST_F(RawmillBatchTest, WithoutACommandLineTheUtilityWindowShowsAndNoBatchRuns)
{
    writeFile(rawLog, rawLines({"A"}));
    EXPECT_TRUE(StartRawmill(""));
    EXPECT_FALSE(logHas("Started RAWMILL.EXE"));
    EXPECT_TRUE(fileExists(rawLog));
    frmAboutUtil* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<frmAboutUtil*>(w); about && about->isVisible())
            shown = about;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(fromTyped(shown->lblDataPath->text()), "Datapath = " + data);
    shown->close();
}

TEST_F(RawmillBatchTest, ALinkInPlaceOfTheLogIsSetAsideUnread)
{
    const std::string elsewhere = path("elsewhere.txt");
    writeFile(elsewhere, rawLines({"A"}));
    fs::create_symlink(elsewhere, rawLog);

    run();

    EXPECT_FALSE(fileExists(data + "D202603.dat"));
    EXPECT_EQ(readFile(elsewhere), rawLines({"A"}));
    EXPECT_TRUE(fs::is_symlink(rawLog + ".work.bad"));
    EXPECT_TRUE(logHas("is not a plain file"));
}

// Whatever step fails, the lines and events not yet safe stay in the work
// file, and the next run (the log having grown meanwhile) adds each event
// once and archives every line.
TEST_F(RawmillBatchTest, AFailedStepKeepsTheWorkFileAndTheNextRunAddsEachEventOnce)
{
    const std::string first = rawLines({"A", "A", "B", "B"});
    const std::string later =
        rawLines({"C", "C"}, QDateTime(QDate(2026, 4, 1), QTime(8, 0)));  // another month
    // A log that was never taken goes on with the later lines, and its last
    // run with them.
    const std::vector<std::string> march = {"A|2|20260302 0902", "B|2|20260302 0903"};
    const std::vector<std::string> april = {"C|2|20260401 0801"};
    const std::vector<std::string> marchUntaken = {"A|2|20260302 0902"};
    const std::vector<std::string> aprilUntaken = {"B|2|20260401 0800", "C|2|20260401 0801"};
    auto setup = [&] {
        for (const char* month : {"D202603.dat", "D202604.dat"})
            std::remove((data + month).c_str());
        for (const char* name : {"diary_logged.old", "rawmill.log", "diary.raw.work"})
            std::remove(path(name).c_str());
        writeFile(rawLog, first);
    };
    const std::vector<Fault> faults = faultsOf(setup, [&] { run(); });
    ASSERT_GE(faults.size(), 4u);

    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name());
        setup();
        {
            ArmedFault armed(f);
            run();
        }
        // Nothing is lost: each line is in the archive or still waiting.
        const bool waiting = fileExists(rawLog) || fileExists(rawLog + ".work");
        if (!waiting) {
            EXPECT_EQ(monthEvents("202603"), march);
            EXPECT_NE(archive().find(first), std::string::npos);
        }
        if (fileExists(rawLog + ".work")) {
            EXPECT_TRUE(logHas("Kept '" + rawLog + ".work' for the next run"));
        }
        const bool taken = !fileExists(rawLog);
        appendToFile(rawLog, later);
        run();
        EXPECT_EQ(monthEvents("202603"), taken ? march : marchUntaken);
        EXPECT_EQ(monthEvents("202604"), taken ? april : aprilUntaken);
        EXPECT_NE(archive().find(first), std::string::npos);
        EXPECT_NE(archive().find(later), std::string::npos);
        EXPECT_FALSE(fileExists(rawLog));
        EXPECT_FALSE(fileExists(rawLog + ".work"));
    }
}

// A damaged or foreign raw log can neither make a month too large for its
// readers nor file an event into the memory dump: a caption counts for the
// 229 characters Tidewire logs at most (never splitting a character), and a
// line dated outside the years the diary handles is skipped with a log line.
TEST_F(RawmillBatchTest, AHugeCaptionIsCutAndALineOfYearOneIsSkipped)
{
    const std::string kept = std::string(228, 'a') + "\xc3\xbc";  // 229 characters
    {
        std::string bytes = "20260302,09:00:00,jsmith,";
        bytes.reserve(71'000'000);
        bytes += kept;
        bytes.append(70'000'000, 'x');
        bytes += "\r\n00010105,09:01:00,jsmith,Year one\r\n";
        writeFile(rawLog, bytes);
    }

    EXPECT_FALSE(run(1));

    EXPECT_EQ(monthEvents("202603"), (std::vector<std::string>{kept + "|1|20260302 0900"}));
    EXPECT_FALSE(fileExists(data + "D000101.dat"));
    EXPECT_TRUE(logHas(
        "Skipped 1 raw line(s) dated outside the years 1900 to 2999, the first dated 00010105"));
    EXPECT_FALSE(fileExists(rawLog));
    // The archive holds the log as it came; it goes before the test ends.
    std::remove(path("diary_logged.old").c_str());
}

}  // namespace
}  // namespace daybrook::test
