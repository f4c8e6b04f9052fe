/*
 * Tests the diary store's record-line code. FormatRecordLine turns an EventRecord into one line of
 * separator-ended fields, ParseRecordLine reads such a line back into a record, and
 * parseRecordsInto reads a whole month's bytes in one pass. The tests cover round trips of random
 * records, the blanking of control bytes inside fields, and short, overlong and damaged lines.
 * They also cover the repair of bad lengths and its logging, and the IsMeeting and IsPCFile
 * checks. The load test builds its expected records line by line with forEachRecordLine,
 * ParseRecordLine, isBlankRecord and holdsWholeRecord, then compares them with the single pass.
 */
#include <algorithm>
#include <random>

#include "DiaryStoreEnv.h"
#include "diary_store/StoreText.h"

namespace daybrook::test {
namespace {

// Uses DiaryStoreEnv's setup unchanged.
class RecordLineTest : public DiaryStoreEnv {};

std::vector<std::string*> fieldsInLineOrder(EventRecord& r)
{
    // Returns pointers to the fifteen text fields in the order a line holds them, so a test can
    // fill each field in place. The pointers are only valid while r lives.
    return {&r.id,         &r.DateEvent, &r.Reference, &r.TimeEvent,       &r.length,
            &r.Action,     &r.ContactID, &r.url,       &r.JobToDoID,       &r.DateRemind,
            &r.TimeRemind, &r.Priority,  &r.status,    &r.ActionToPerform, &r.details};
}

// Any byte but the separator, CR, LF and NUL, high bytes (Windows-1252) included.
std::string randomText(std::mt19937& rng, std::size_t maxLen, bool allowMinus = true)
{
    // The bounds are inclusive, so empty fields are drawn as well.
    std::uniform_int_distribution<std::size_t> len(0, maxLen);
    // Starting at 1 keeps NUL out of the text.
    std::uniform_int_distribution<int> byte(1, 255);
    std::string s(len(rng), ' ');
    for (char& c : s) {
        int b;
        // Draws again until the byte is none of the excluded ones, and also not a minus sign when
        // allowMinus is false.
        do b = byte(rng);
        while (b == 31 || b == '\r' || b == '\n' || (!allowMinus && b == '-'));
        c = static_cast<char>(b);
    }
    return s;
}

TEST_F(RecordLineTest, WriteThenReadGivesTheSameRecordAndLineBytes)
{
    // A fixed seed gives the same records on every run, so a failing record number can be
    // reproduced.
    std::mt19937 rng(20011205);
    int written = 0;
    for (int i = 0; i < 2000; ++i) {
        EventRecord r;
        // Every tenth record gets fields of at most three bytes, which makes empty fields, and so
        // blank records, common.
        for (std::string* f : fieldsInLineOrder(r)) *f = randomText(rng, i % 10 == 0 ? 3 : 40);
        // A length of up to three characters that is not negative survives.
        r.length = randomText(rng, 3, false);

        // Uses \x1f as the separator and an empty line ending, so the line holds only the fields.
        const std::string line = FormatRecordLine(r, "\x1f", "");
        // A blank record formats to an empty string, so there is nothing to read back.
        if (isBlankRecord(r)) {
            EXPECT_EQ(line, "");
            continue;
        }
        ++written;
        // Each of the fifteen fields is followed by its own separator, giving exactly 15 whatever
        // the field bytes were.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\x1f'), 15);
        EventRecord back;
        // A stale value in details shows that parsing overwrites every field instead of keeping
        // earlier contents.
        back.details = "left over";
        ParseRecordLine(line, back);
        ASSERT_EQ(back, r) << "record " << i;
        // Formatting the parsed record must give back the exact bytes, not just an equal record.
        EXPECT_EQ(FormatRecordLine(back, "\x1f", ""), line);
    }
    // Guards against a generator that makes mostly blank records, which would leave the round trip
    // barely tested.
    EXPECT_GT(written, 1500);
}

TEST_F(RecordLineTest, ControlCharactersInsideFieldsCannotAddFieldsOrLines)
{
    EventRecord r;
    r.id = "D200112050001";
    r.DateEvent = "20011205";
    r.Reference = std::string("Meet\x1fing\n", 9);
    // The explicit length of 33 keeps the embedded NUL and the tail after it, where the char*
    // constructor would stop at the NUL.
    r.details = std::string(
        "caption\x1f"
        "evil\r\nD200112050002\x1f\0tail",
        33);

    const std::string line = FormatRecordLine(r, "\x1f", "");
    EXPECT_EQ(std::count(line.begin(), line.end(), '\x1f'), 15);
    // A three-byte string, so that NUL is among the bytes searched for.
    EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos);

    EventRecord back;
    ParseRecordLine(line, back);
    // Each separator, CR, LF or NUL in a field becomes exactly one blank: "Meet\x1fing\n" reads
    // back as "Meet ing ".
    EXPECT_EQ(back.Reference, "Meet ing ");
    EXPECT_EQ(back.details, "caption evil  D200112050002  tail");
}

TEST_F(RecordLineTest, BlankRecordsHaveNoLine)
{
    // With level 3 the missing-id message below is expected in the log.
    glbLogLevel = 3;
    EventRecord onlyDate;
    onlyDate.DateEvent = "20011205";
    onlyDate.length = "30";
    // An id made only of blanks counts as no id: the record gets no line, and the log names its
    // date.
    onlyDate.id = "   ";
    EXPECT_EQ(FormatRecordLine(onlyDate, "\x1f", ""), "");
    EXPECT_NE(logText().find("This record does not have an id - 20011205  "), std::string::npos);

    EventRecord noId;
    noId.details = "text";
    // A record with text but no id still gets a line. The third argument is appended as the line
    // ending, here "#".
    const std::string line = FormatRecordLine(noId, "\x1f", "#");
    EXPECT_EQ(line, lineOf({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "text"}) + "#");

    // The empty first line of a month file reads as an all-empty record.
    EventRecord fromEmpty;
    // A stale id checks that an empty line resets every field to its default.
    fromEmpty.id = "old";
    ParseRecordLine("", fromEmpty);
    EXPECT_EQ(fromEmpty, EventRecord{});
}

TEST_F(RecordLineTest, ShortLongAndDamagedLines)
{
    struct Case {
        std::string line;
        std::string id, length, action, actionToPerform, details;
    };
    const std::string sep = "\x1f";
    // The first fourteen fields, each with its separator, so that only details is left for a case
    // to vary.
    const std::string fourteen = "D1" + sep + "20011205" + sep + "Ref" + sep + "0900" + sep + "45" +
                                 sep + "Act" + sep + "c" + sep + "u" + sep + "j" + sep + "dr" +
                                 sep + "tr" + sep + "1" + sep + "s" + sep + "Loc" + sep;
    // Fields the line does not reach read as empty. Details counts only when a separator ends it,
    // so "text" without one gives "". Anything after the fifteenth separator is ignored.
    const std::vector<Case> cases = {
        {"", "", "", "", "", ""},
        {"no separator at all", "", "", "", "", ""},
        {"D1" + sep + "20011205" + sep + "Ref" + sep + "0900" + sep + "45" + sep, "D1", "45", "",
         "", ""},
        {fourteen, "D1", "45", "Act", "Loc", ""},
        {fourteen + "text" + sep + "after the last" + sep + "ignored", "D1", "45", "Act", "Loc",
         "text"},
        {fourteen + "text", "D1", "45", "Act", "Loc", ""},
    };
    for (const Case& c : cases) {
        EventRecord r;
        // A stale status must be cleared when the line stops before that field.
        r.status = "stale";
        ParseRecordLine(c.line, r);
        EXPECT_EQ(r.id, c.id) << c.line;
        EXPECT_EQ(r.length, c.length) << c.line;
        EXPECT_EQ(r.Action, c.action) << c.line;
        EXPECT_EQ(r.ActionToPerform, c.actionToPerform) << c.line;
        EXPECT_EQ(r.details, c.details) << c.line;
        // Status is only checked in cases where the line ends before Action; in the fourteen-field
        // cases it reads "s".
        if (c.action.empty()) {
            EXPECT_EQ(r.status, "") << c.line;
        }
    }

    // A line far beyond 32,767 characters is read whole.
    const std::string longDetails(100000, 'x');
    EventRecord big;
    ParseRecordLine(fourteen + longDetails + sep, big);
    EXPECT_EQ(big.details, longDetails);
}

// The load's one pass over a month's bytes reads what its readers read line
// by line: each whole record of a line, a line of joined records as its
// records, and of the lines that read as blank records only the first.
// Bytes of line ends, separators, identifiers and text in every order, at
// every place in the blocks the pass looks at.
TEST_F(RecordLineTest, TheLoadReadsTheRecordsEveryReaderReadsLineByLine)
{
    std::mt19937 rng(1103);
    const std::string record = lineOf({"D200112050001", "20011205", "Ref", "0900", "30", "", "", "",
                                       "", "", "", "", "", "", "details"});
    // Pieces 0 to 8 mix line ends, separators, an id with its separator, text and nothing. Picks 9
    // to 11 append a whole record, so about a quarter of the picks are records.
    const char* const pieces[] = {"\r",    "\n", "\r\n", "\x1f",  "D200112050002\x1f",
                                  "text ", " ",  "",     "\r\r\n"};
    for (int round = 0; round < 400; ++round) {
        std::string text;
        // The target size is (round % 200) * 3, from 0 to 597 bytes, so rounds 0 and 200 test
        // empty input.
        while (text.size() < std::size_t(round % 200) * 3) {
            const unsigned pick = rng() % 12;
            text += pick < 9 ? std::string(pieces[pick]) : record;
        }
        // Exactly the bytes' size, so that a sanitizer sees any load past their end.
        const std::vector<char> block(text.begin(), text.end());
        const std::string_view bytes(block.data(), block.size());

        std::vector<EventRecord> expected;
        bool blank = false;
        // The expected reading parses each line alone, keeps the first blank record only once, and
        // keeps a non-blank record only when holdsWholeRecord accepts its line.
        forEachRecordLine(bytes, [&](std::string_view line) {
            EventRecord r;
            ParseRecordLine(line, r);
            if (isBlankRecord(r)) {
                if (!blank) expected.push_back(r);
                blank = true;
            } else if (holdsWholeRecord(line)) {
                expected.push_back(r);
            }
        });
        std::vector<EventRecord> loaded(3);  // a reload overwrites what stands
        loaded[0].details = "left over";
        // Loads from index 0 over the preset entries. Trimming to the returned count drops any
        // presets the load did not reach.
        const std::size_t count = parseRecordsInto(loaded, 0, bytes);
        loaded.resize(count);
        ASSERT_EQ(loaded, expected) << "round " << round;
    }
}

TEST_F(RecordLineTest, LengthRepair)
{
    struct Case {
        std::string length, expected;
        bool logged;
    };
    // "-15" and " -1" become 30 without a log entry, while "1000" and "abcd" become 30 and are
    // logged. "120", an empty length, "abc" and "-" are kept as they are.
    const std::vector<Case> cases = {
        {"-15", "30", false},  {" -1", "30", false}, {"1000", "30", true},  {"abcd", "30", true},
        {"120", "120", false}, {"", "", false},      {"abc", "abc", false}, {"-", "-", false},
    };
    for (const Case& c : cases) {
        const std::string before = logText();
        EventRecord r;
        ParseRecordLine(lineOf({"D200112050001", "20011205", "Ref", "0930", c.length, "", "", "",
                                "", "", "", "", "", "", "the details"}),
                        r);
        EXPECT_EQ(r.length, c.expected) << c.length;
        // A case counts as logged when the log grew during its parse.
        const bool logged = logText().size() > before.size();
        EXPECT_EQ(logged, c.logged) << c.length;
    }
    // The repair's log entry carries the record's date and time, then its details on their own
    // line.
    EXPECT_NE(logText().find(",Event on 20011205 at 0930 has an invalid length - changing to 30 "
                             "minute default\r\nthe details\r\n"),
              std::string::npos);
}

TEST_F(RecordLineTest, MeetingAndPCFileAreCaseSensitivePrefixTests)
{
    struct Case {
        std::string reference, action;
        bool meeting, pcFile;
    };
    // "Meetings" counts as a meeting, while "meeting" and "Meetin" do not. PCFile in either field
    // counts, but "pcfile" together with an Action of "PCFile " with a trailing blank does not.
    const std::vector<Case> cases = {
        {"Meeting with the board", "", true, false},
        {"", "Meeting", true, false},
        {"Meetings", "", true, false},
        {"meeting", "Meetin", false, false},
        {"PCFile", "", false, true},
        {"", "PCFile", false, true},
        {"pcfile", "PCFile ", false, false},
    };
    for (const Case& c : cases) {
        EventRecord r;
        r.Reference = c.reference;
        r.Action = c.action;
        EXPECT_EQ(IsMeeting(r), c.meeting) << c.reference << "|" << c.action;
        EXPECT_EQ(IsPCFile(r), c.pcFile) << c.reference << "|" << c.action;
    }
}

}  // namespace
}  // namespace daybrook::test
