/*
 * Checks how Rawmill turns a raw log into usage events: groupRawLines joins runs of one caption
 * and keeps only runs at least the minimum long, BuildUsageRecord fills an event from a run's
 * ending line, and parseRawmillCommandLine splits the minimum from the log path. Log text comes
 * from rawLines in RawmillEnv, so each test line falls one minute after the last.
 */
#include "RawmillEnv.h"

namespace daybrook::test {
namespace {

using RawmillGroupingTest = RawmillEnv;

std::vector<std::string> repeat(const std::string& caption, int times)
{
    return std::vector<std::string>(static_cast<std::size_t>(times), caption);
}

// Joins two caption lists, so a case can put one closing line after a long repeat.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs of the same caption become events stamped with the line that ends
// them; the lines start at 2026-03-02 09:00, one a minute.
TEST_F(RawmillGroupingTest, RunsOfOneCaptionBecomeEventsStampedWithTheLineThatEndsThem)
{
    struct Case {
        const char* what;
        std::vector<std::string> captions;
        std::int64_t minimum;
        std::vector<std::string> events;
    };
    const std::string day = "20260302 ";
    // In the first case the A run ends at the B line, the fourth line, 09:03. The B run ends with
    // the log and takes the last line's time, 09:04. With minimum 3 the two-line B run is dropped.
    // Damaged raw lines use no minute, so the third A is at 09:02 and the run stays three long.
    const Case cases[] = {
        {"two runs, minimum 2",
         {"A", "A", "A", "B", "B"},
         2,
         {"A|3|" + day + "0903", "B|2|" + day + "0904"}},
        {"two runs, minimum 3", {"A", "A", "A", "B", "B"}, 3, {"A|3|" + day + "0903"}},
        {"one line", {"A"}, 1, {"A|1|" + day + "0900"}},
        {"shutdown marker counts the run again",
         {"A", "A", "!#!SHUTDOWN!#!", "A", "B"},
         1,
         {"A|2|" + day + "0904", "B|1|" + day + "0904"}},
        {"commas in the caption",
         {"Inbox, Mail", "Inbox, Mail"},
         1,
         {"Inbox, Mail|2|" + day + "0901"}},
        {"case and trailing blanks make runs of their own",
         {"Budget", "budget", "budget ", " budget "},
         1,
         {"Budget|1|" + day + "0901", "budget|1|" + day + "0902", "budget|1|" + day + "0903",
          "budget|1|" + day + "0903"}},
        {"a hundred minutes",
         repeat("A", 100) + std::vector<std::string>{"B"},
         100,
         {"A|100|" + day + "1040"}},
        {"a run over 999 minutes is cut at 999",
         repeat("A", 1500) + std::vector<std::string>{"B"},
         2,
         {"A|999|" + day + "0900", "A|501|20260303 1000"}},
        {"999 + 1 lines at the end of the log",
         repeat("A", 1000),
         1,
         {"A|999|" + day + "0900", "A|1|20260303 0139"}},
        {"damaged lines take no part",
         {"A", "A", "raw:garbage", "raw:2026030,09:02:00,jsmith,B", "raw:20260302,9:02,jsmith,B",
          "raw:20261302,09:02:00,jsmith,B", "raw:20260302,09:02:00,jsmith", "raw:", "raw:   ", "A",
          "B"},
         1,
         {"A|3|" + day + "0903", "B|1|" + day + "0903"}},
        {"a damaged first line", {"raw:,09:00:00,jsmith,X", "A"}, 1, {"A|1|" + day + "0900"}},
        {"an empty log, minimum 0", {}, 0, {}},
        {"only damaged lines, minimum 0", {"raw:", "raw:,,,"}, 0, {}},
        {"minimum 0 records every run",
         {"A", "B"},
         0,
         {"A|1|" + day + "0901", "B|1|" + day + "0901"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(summaries(groupRawLines(rawLines(c.captions), c.minimum)), c.events);
    }
}

TEST_F(RawmillGroupingTest, AUsageEventCarriesTheEndingLinesDateTimeAndUser)
{
    // The blanks around the caption are trimmed but the \x1f stays, "14:07:00" becomes 1407 and
    // the user goes to ContactID.
    const RawUsageLine end{"20260302", "14:07:00", "Smith  J", "  Report, draft 2\x1f "};
    const EventRecord r = BuildUsageRecord(end, 120);
    EventRecord expected;
    expected.DateEvent = "20260302";
    expected.Reference = "PCFile";
    expected.TimeEvent = "1407";
    expected.details = "Report, draft 2\x1f";
    expected.length = "120";
    expected.Action = "Usage";
    expected.ContactID = "Smith  J";
    EXPECT_EQ(r, expected);
    // The record writer blanks the separator, so the caption adds no field.
    EventRecord read;
    ParseRecordLine(FormatRecordLine(r, "\x1f", ""), read);
    EXPECT_EQ(read.details, "Report, draft 2 ");
    EXPECT_EQ(read.Action, "Usage");
}

TEST_F(RawmillGroupingTest, TheCommandLineIsTheMinimumABlankAndThePath)
{
    struct Case {
        std::string line;
        std::optional<std::int16_t> minimum;
        std::string path;
    };
    // A leading number is the minimum and is cut to a whole number, so 2.5 gives 2. Text that is
    // not a number, or no number, gives 0. 99999 is past the int16 range and gives no minimum. The
    // trailing blank is trimmed from the path.
    const Case cases[] = {
        {"5 /p q/diary.raw ", 5, "/p q/diary.raw"},
        {"/p/diary.raw", 0, "/p/diary.raw"},
        {"abc /p/diary.raw", 0, "/p/diary.raw"},
        {"2.5 /p/diary.raw", 2, "/p/diary.raw"},
        {"32767 /p/diary.raw", 32767, "/p/diary.raw"},
        {"99999 /p/diary.raw", std::nullopt, "/p/diary.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RawmillCommandLine parsed = parseRawmillCommandLine(c.line);
        EXPECT_EQ(parsed.minimum, c.minimum);
        EXPECT_EQ(parsed.rawLog, c.path);
    }
}

}  // namespace
}  // namespace daybrook::test
