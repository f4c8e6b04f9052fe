/*
 * Checks cDiaryRecord, the object form of an event, against the test clock set to 2000-01-01
 * 09:05. init fills a missing date and time from that clock, and Validation lists what is still
 * missing. The reminder state is compared across times around midnight. FormatAsText writes either
 * the stored record line or a form layout with amounts, and currencyText prints Currency units
 * exactly.
 */
#include <limits>

#include "DiaryStoreEnv.h"
#include "diary_store/cDiaryRecord.h"

namespace daybrook::test {
namespace {

class DiaryRecordObjectTest : public DiaryStoreEnv {};

TEST_F(DiaryRecordObjectTest, InitFillsDateAndTimeFromTheClockAndFilesTheAmount)
{
    cDiaryRecord r;
    // A debit set before init survives an init given an empty amount, while the second record
    // shows that a non-empty amount passed to init lands in the debit.
    r.AmountDebit(Currency::fromUnits(-70000));
    r.init("Board meeting", "", "", "Meeting", Currency{}, "product");
    EXPECT_EQ(r.details(), "Board meeting");
    EXPECT_EQ(r.DateEvent(), "20000101");
    // Empty date and time arguments are filled from the clock as YYYYMMDD and HHMM, dropping the
    // seconds.
    EXPECT_EQ(r.TimeEvent(), "0905");
    EXPECT_EQ(r.Reference(), "Meeting");
    EXPECT_EQ(r.length(), "1");
    EXPECT_EQ(r.AmountCredit(), Currency{});
    EXPECT_EQ(r.AmountDebit(), Currency::fromUnits(-70000));

    cDiaryRecord given;
    given.init("x", "20011205", "1430", "", Currency::fromUnits(-125000), "");
    EXPECT_EQ(given.DateEvent(), "20011205");
    EXPECT_EQ(given.TimeEvent(), "1430");
    EXPECT_EQ(given.AmountDebit(), Currency::fromUnits(-125000));
    EXPECT_FALSE(given.IsPrivate() || given.IsSavedOnClient() || given.IsSavedOnServer() ||
                 given.IsConfirmedSave() || given.IsFileUsage() || given.IsPCUsage());
}

TEST_F(DiaryRecordObjectTest, Validation)
{
    cDiaryRecord r;
    EXPECT_EQ(r.Validation(),
              "- no details have been entered\r\n- no date has been entered\r\n"
              "- no time has been entered\r\n");
    // A single blank counts as details entered. Each missing field adds its own '- ...' line
    // ending in CRLF, in the order details, date, time.
    r.details(" ");
    EXPECT_EQ(r.Validation(), "- no date has been entered\r\n- no time has been entered\r\n");
    r.DateEvent("20011205");
    r.TimeEvent("0900");
    EXPECT_EQ(r.Validation(), "");
}

TEST_F(DiaryRecordObjectTest, ReminderStateAgainstTheClock)
{
    struct Case {
        QTime now;
        std::string date, time;
        int expected;
    };
    // On the same day, an event not yet past gives 1; even at 23:59 an event at 23:59 still
    // counts. Passed events give 3, including yesterday's. Tomorrow at 01:00 gives 2 but tomorrow
    // at 00:00 gives 0, and an empty or unparsable date gives 0.
    const std::vector<Case> cases = {
        {QTime(9, 5), "20000101", "2359", 1},       {QTime(23, 59), "20000101", "2359", 1},
        {QTime(23, 59, 30), "20000101", "2358", 3}, {QTime(9, 5), "20000101", "0904", 3},
        {QTime(9, 5), "19991231", "2359", 3},       {QTime(9, 5), "20000102", "0100", 2},
        {QTime(9, 5), "20000102", "0000", 0},       {QTime(9, 5), "", "1000", 0},
        {QTime(9, 5), "tomorrow", "1000", 0},
    };
    for (const Case& c : cases) {
        setNow(QDateTime(QDate(2000, 1, 1), c.now));
        cDiaryRecord r;
        r.DateEvent(c.date);
        r.TimeEvent(c.time);
        EXPECT_EQ(r.IsThisEventIsReminder(), c.expected) << c.date << " " << c.time;
    }
}

TEST_F(DiaryRecordObjectTest, FormatAsTextWritesTheRecordLineOrTheFormWithAmounts)
{
    cDiaryRecord onlyDate;
    onlyDate.DateEvent("20011205");
    // A record holding only a date formats to an empty string rather than a line of mostly empty
    // fields.
    EXPECT_EQ(onlyDate.FormatAsText("\x1f", true), "");

    cDiaryRecord r;
    r.id("D200112050001");
    r.DateEvent("20011205");
    r.TimeEvent("0900");
    r.Reference("Meeting");
    r.length("60");
    r.ContactID("jsmith");
    r.status("Private");
    r.ActionToPerform("Room 4");
    r.details("Budget");
    // Currency counts ten-thousandths, so 125000 units is 12.5. The record line must equal that of
    // an EventRecord with no amount at all.
    r.AmountDebit(Currency::fromUnits(125000));

    EventRecord same;
    same.id = "D200112050001";
    same.DateEvent = "20011205";
    same.TimeEvent = "0900";
    same.Reference = "Meeting";
    same.length = "60";
    same.ContactID = "jsmith";
    same.status = "Private";
    same.ActionToPerform = "Room 4";
    same.details = "Budget";
    EXPECT_EQ(r.FormatAsText("\x1f", true), FormatRecordLine(same, "\x1f", ""));

    // The form layout orders fields differently from the record line and adds the debit 12.5 and
    // credit 0 between status and the action and details.
    EXPECT_EQ(r.FormatAsText("|", false),
              "D200112050001|20011205|Meeting|0900|60||jsmith||||||Private|12.5|0|Room 4|Budget|");

    // A booking line: a caption cannot bring its own fields or lines along.
    r.details(
        std::string("Budget\x1f"
                    "D200112050002\r\nnext\0",
                    27));
    // The caption holds a separator, a CRLF and a NUL (27 bytes counting the embedded NUL). The
    // line must still have exactly 15 separators and no CR, LF or NUL, so a caption cannot add a
    // field or a record.
    const std::string line = r.FormatAsText("\x1f", true);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\x1f'), 15);
    EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
}

TEST_F(DiaryRecordObjectTest, CurrencyTextIsExact)
{
    // Units are ten-thousandths: -1 prints as -0.0001 and trailing zeros are dropped. Both int64
    // limits print exactly, including the minimum, whose magnitude has no positive int64.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},
        {125000, "12.5"},
        {-1, "-0.0001"},
        {10000, "1"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& [units, text] : cases)
        EXPECT_EQ(currencyText(Currency::fromUnits(units)), text);
}

}  // namespace
}  // namespace daybrook::test
