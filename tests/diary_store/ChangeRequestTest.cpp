/*
 * Checks that each WriteChangeRequest call appends one group to _CHANGE_REQUEST.TXT. A group is a
 * '; ' header line with the clock's date, time and user, then an OLD and a NEW record line, each
 * ended by CRLF.
 */
#include "DiaryStoreEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

using ChangeRequestTest = DiaryStoreEnv;

TEST_F(ChangeRequestTest, EachChangeAddsOneGroupAndACancellationHasNoDateOrTime)
{
    EventRecord meeting;
    meeting.id = "D200112050001";
    meeting.DateEvent = "20011205";
    meeting.Reference = "Meeting with sales";
    meeting.TimeEvent = "0930";
    meeting.length = "60";
    meeting.details = "Quarterly figures";
    EventRecord moved = meeting;
    moved.TimeEvent = "1030";
    EventRecord cancelled = meeting;
    cancelled.DateEvent.clear();
    cancelled.TimeEvent.clear();

    WriteChangeRequest(meeting, moved);
    // The first group carries the environment's starting clock, 09:05:07. The second group's
    // 09:06:00 stamp comes only from moving the clock here.
    setNow(QDateTime(QDate(2000, 1, 1), QTime(9, 6, 0)));
    WriteChangeRequest(moved, cancelled);

    // Record lines use the 0x1F field separator with an empty line end, so the test adds the CRLF
    // and OLD/NEW prefixes itself.
    auto line = [](const EventRecord& r) { return FormatRecordLine(r, "\x1f", ""); };
    EXPECT_EQ(readFile(path("_CHANGE_REQUEST.TXT")),
              "; 20000101 09:05:07 by PC User jsmith\r\nOLD " + line(meeting) + "\r\nNEW " +
                  line(moved) + "\r\n; 20000101 09:06:00 by PC User jsmith\r\nOLD " + line(moved) +
                  "\r\nNEW " + line(cancelled) + "\r\n");
    // With date and time cleared, fields 2 and 4 become empty slots, so their separators stand
    // side by side. All 15 fields still end in a separator.
    EXPECT_EQ(line(cancelled),
              "D200112050001\x1f\x1fMeeting with sales\x1f\x1f"
              "60\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1f\x1fQuarterly figures\x1f");
}

}  // namespace
}  // namespace daybrook::test
