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
    std::string waitingFile() const { return rawLog + ".waiting"; }
    static std::vector<std::string> nonEmptyLines(const std::string& text)
    {
        std::vector<std::string> out;
        forEachLine(text, [&](std::string_view line) {
            if (!line.empty()) out.emplace_back(line);
        });
        return out;
    }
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
// file or wait beside it, and the next run (the log having grown meanwhile)
// adds each event once and archives every line.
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
        for (const char* name :
             {"diary_logged.old", "rawmill.log", "diary.raw.work", "diary.raw.waiting"})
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
        // Nothing is lost: each line is in the archive or still waiting,
        // each event in its month or waiting.
        const bool waiting = fileExists(rawLog) || fileExists(rawLog + ".work");
        if (!waiting) {
            EXPECT_EQ(monthEvents("202603").size() + nonEmptyLines(readFile(waitingFile())).size(),
                      march.size());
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
        EXPECT_FALSE(fileExists(waitingFile()));
        EXPECT_EQ(count(archive(), first), 1u);
    }
}

// One month file at the readers' cap keeps no other month from its usage:
// that month's events wait beside the raw log, told in one log line a run,
// the lines go to the archive once, and the events are filed once the
// month has room.
TEST_F(RawmillBatchTest, AFullMonthWaitsWhileTheOtherMonthsAreFiled)
{
    const std::string march = data + "D202603.dat";
    {
        EventRecord big;
        big.id = BuildIDFromKey(QDate(2026, 3, 1), 1);
        big.DateEvent = "20260301";
        big.Reference = "Note";
        big.TimeEvent = "0800";
        big.length = "30";
        const std::size_t bare = FormatRecordLine(big, "\x1f", "").size();
        big.details.assign(MonthFileCap - 40 - bare - 2, 'x');
        writeFile(march, FormatRecordLine(big, "\x1f", "") + "\r\n");
    }
    const std::string full = readFile(march);
    const std::string fullLine =
        "The month file '" + march + "' is full - 2 usage event(s) for it wait until it has room";
    const std::vector<std::string> marchEvents = {"A|2|20260302 0902", "B|2|20260302 0904"};
    auto waitingEvents = [&] {
        std::vector<std::string> out;
        for (const std::string& line : nonEmptyLines(readFile(waitingFile()))) {
            EventRecord r;
            ParseRecordLine(line, r);
            out.push_back(summary(r));
        }
        return out;
    };

    const std::string first = rawLines({"A", "A", "B", "B", "A", "A"}) +
                              rawLines({"C", "C", "D"}, QDateTime(QDate(2026, 4, 1), QTime(8, 0)));
    writeFile(rawLog, first);
    run(2);
    EXPECT_EQ(monthEvents("202604"),
              (std::vector<std::string>{"A|2|20260401 0800", "C|2|20260401 0802"}));
    EXPECT_TRUE(readFile(march) == full);
    EXPECT_EQ(waitingEvents(), marchEvents);
    EXPECT_EQ(count(log(), fullLine), 1u);
    EXPECT_FALSE(fileExists(rawLog));
    EXPECT_FALSE(fileExists(rawLog + ".work"));
    EXPECT_EQ(count(archive(), first), 1u);

    // The next log is taken and filed while the month is still full.
    const std::string later = rawLines({"E", "E", "F"}, QDateTime(QDate(2026, 4, 2), QTime(10, 0)));
    writeFile(rawLog, later);
    run(2);
    EXPECT_EQ(
        monthEvents("202604"),
        (std::vector<std::string>{"A|2|20260401 0800", "C|2|20260401 0802", "E|2|20260402 1002"}));
    EXPECT_EQ(waitingEvents(), marchEvents);
    EXPECT_EQ(count(log(), fullLine), 2u);
    EXPECT_FALSE(fileExists(rawLog + ".work"));
    EXPECT_EQ(count(archive(), first), 1u);
    EXPECT_EQ(count(archive(), later), 1u);

    // Room made in the month: its events are filed, once.
    writeFile(march, "\r\n");
    run(2);
    EXPECT_EQ(monthEvents("202603"), marchEvents);
    EXPECT_FALSE(fileExists(waitingFile()));
    run(2);
    EXPECT_EQ(monthEvents("202603"), marchEvents);
    EXPECT_EQ(count(log(), fullLine), 2u);
}

// The batch run, which nobody watches, shows no box for a full disk: it
// says so in its log and leaves the raw log, the work file and the waiting
// events as they are for a run that has room, and the data folder stays.
// So it does where the program folder's lock cannot be made for want of
// room: that is no other copy running.
TEST_F(RawmillBatchTest, AFullDiskShowsNoBoxAndKeepsTheWork)
{
    const std::string raw = rawLines({"A", "A", "B"});
    const std::string work = rawLines({"C", "C"}, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    const std::string waiting =
        FormatRecordLine(BuildUsageRecord({"20260301", "07:00:00", "jsmith", "W"}, 2), "\x1f", "") +
        "\r\n";
    writeFile(rawLog, raw);
    writeFile(rawLog + ".work", work);
    writeFile(waitingFile(), waiting);
    const std::string settings = readFile(path("daybrook.ini"));

    const struct {
        int nthWrite;
        std::string logLine;
    } cases[] = {
        // The lock's process number is the run's first write.
        {1, "The program folder '" + folder() +
                "' cannot be written: the disk is full (No space left on device) - '" + rawLog +
                "' left for a run that has room\r\n"},
        // The data folder's write test comes next.
        {2, "The data folder '" + data +
                "' cannot be written: the disk is full (No space left on device) - '" + rawLog +
                "' left for a run that has room\r\n"},
    };
    for (const auto& c : cases) {
        injectWriteFailure(c.nthWrite);
        EXPECT_FALSE(run());
        injectWriteFailure(0);

        EXPECT_TRUE(prompt->records().empty());
        EXPECT_TRUE(logHas(c.logLine)) << c.logLine;
        EXPECT_FALSE(logHas("already running"));
        EXPECT_EQ(readFile(rawLog), raw);
        EXPECT_EQ(readFile(rawLog + ".work"), work);
        EXPECT_EQ(readFile(waitingFile()), waiting);
        EXPECT_EQ(readFile(path("daybrook.ini")), settings);
        EXPECT_FALSE(fileExists(data + "D202603.dat"));
        EXPECT_FALSE(fileExists(path("diary_logged.old")));
    }

    // With room again the next run does it all.
    run();
    EXPECT_EQ(monthEvents("202603"),
              (std::vector<std::string>{"W|2|20260301 0700", "C|2|20260301 0801",
                                        "A|2|20260302 0902", "B|1|20260302 0902"}));
    EXPECT_FALSE(fileExists(waitingFile()));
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
