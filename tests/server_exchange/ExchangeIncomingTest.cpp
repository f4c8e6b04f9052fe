/*
 * Checks what one call of CheckIncomingFiles does with the "_4CLIENT.*" files the server puts in
 * alice's folder, each counted as complete once its ".OK" marker stands. Change groups are a ";
 * stamp requester" line followed by OLD and NEW record lines. In the first three tests the toolbar
 * only records calls. BookingAndChangeTest files bookings through a real store into month files
 * "D<yyyymm>.dat", so the tests can read back where a meeting ended up. A change whose meeting is
 * not in the diary yet is kept under takenFile's hidden name for later polls, and is renamed
 * ".bad" after three.
 */
#include <memory>

#include "platform/Files.h"
#include "platform/TextConv.h"
#include "server_exchange/ExchangeEnv.h"
#include "server_exchange/StoreToolbar.h"

namespace daybrook::test {
namespace {

class ExchangeIncomingTest : public ExchangeEnv {
protected:
    // A change group as the server delivers it.
    static std::string group(const std::string& requester, const std::string& oldLine,
                             const std::string& newLine)
    {
        // Example: group("bob", a, b) gives "; 20000101 09:00:00 bob\r\nOLD a\r\nNEW b\r\n". The
        // requester on the first line is the one the tests expect to be checked against the
        // meeting's organiser and attendees.
        return "; 20000101 09:00:00 " + requester + "\r\nOLD " + oldLine + "\r\nNEW " + newLine +
               "\r\n";
    }
    static std::string cancelled(std::string line)
    {
        // Date and time are the second and fourth fields.
        EventRecord r;
        ParseRecordLine(line, r);
        r.DateEvent.clear();
        r.TimeEvent.clear();
        // The fields are joined again with char 31, the separator lineOf uses, so the cancelled
        // line differs from the original only in the emptied date and time.
        return FormatRecordLine(r, std::string(1, '\x1f'), "");
    }
};

TEST_F(ExchangeIncomingTest, ChangesActOnlyOnMeetingsTheRequesterOrganisesOrAttends)
{
    // bob organises Budget and alice and carol attend it. Lunch is carol's and alice attends it.
    // The dentist entry belongs to alice alone and has no meeting request.
    const std::string budget = meetingLine("20000110", "0930", "Budget", "bob", "alice, carol, ");
    const std::string lunch = meetingLine("20000112", "1200", "Lunch", "carol", "alice, ");
    const std::string dentist = lineOf({"D200001110001", "20000111", "Health", "1000", "60", "",
                                        "alice", "", "", "", "", "", "", "", "Dentist"});
    writeFile(data + "D200001.dat", "\r\n" + budget + "\r\n" + lunch + "\r\n" + dentist + "\r\n");
    // The same Budget meeting moved from 10 January to 15 February, so it has to leave one month
    // file and enter another.
    const std::string moved = meetingLine("20000215", "1000", "Budget", "bob", "alice, carol, ");
    // bob claims the dentist is his meeting: the diary's own line decides.
    const std::string forged =
        lineOf({"D200001110001", "20000111", "Meeting", "1000", "60", "Meeting request for alice, ",
                "bob", "", "", "", "", "", "", "", "Dentist"});
    // Six groups in order: bob's move, which acts; bob's cancellations of the dentist and of
    // Lunch, which name no meeting bob is in and so wait; two moves whose NEW date is empty or
    // 20000231, which are skipped; and carol's cancellation of Budget, which acts because she
    // attends it.
    writeFile(alice + "_4CLIENT.CHANGE",
              group("bob", budget, moved) + group("bob", forged, cancelled(forged)) +
                  group("bob", lunch, cancelled(lunch)) +
                  group("bob", budget, meetingLine("", "1000", "Budget", "bob", "alice, carol, ")) +
                  group("bob", budget,
                        meetingLine("20000231", "1000", "Budget", "bob", "alice, carol, ")) +
                  group("carol", budget, cancelled(budget)));
    // The marker is written after the file it vouches for, as the server does, so the poll never
    // reads a half-written file.
    writeFile(alice + "_4CLIENT.CHANGE.OK", "done\r\n");

    CheckIncomingFiles();
    // Only two of the six groups reach the toolbar as deletions: the move and carol's
    // cancellation.
    EXPECT_EQ(toolbar->calls, (std::vector<std::string>{"DeleteEventFromDiary False",
                                                        "DeleteEventFromDiary True"}));
    ASSERT_EQ(toolbar->deletedRecords.size(), 2u);
    EXPECT_EQ(toolbar->deletedRecords[0].details, "Budget");
    EXPECT_EQ(toolbar->deletedRecords[0].ContactID, "bob");

    // The moved meeting is in February under a new identifier, and both months
    // went to the server.
    const std::string feb = readFile(data + "D200002.dat");
    // The new identifier is "D" plus the new date plus "0001". For example, a move to 20000215
    // gives D200002150001, so the identifier follows the meeting into February.
    EXPECT_NE(feb.find("D200002150001\x1f"
                       "20000215\x1fMeeting\x1f"
                       "1000"),
              std::string::npos);
    // A move touches two months, and each month file is handed over with its marker.
    EXPECT_TRUE(fileExists(alice + "D200002.dat_NET.OK"));
    EXPECT_TRUE(fileExists(alice + "D200001.dat_NET.OK"));
    EXPECT_EQ(notices(), (std::vector<std::string>{"alice : Change of Meeting",
                                                   "alice : Meeting Cancellation"}));
    // A confirmation to bob is handed over. The stamp 20000101 09:05:07 is the one every hand-over
    // in these tests carries.
    EXPECT_EQ(readFile(alice + "message.txt"),
              "bob , \r\n20000101 09:05:07\r\nCONFIRM: meeting details changed\r\n");

    const std::string log = logText();
    // The two groups without a real NEW date are dropped for good. They are not in the taken file
    // below.
    EXPECT_EQ(count(log, "EventChangedByOtherUser - skipped the group"), 2u);
    EXPECT_NE(log.find("NEW line: no real date \"\""), std::string::npos);
    EXPECT_NE(log.find("NEW line: no real date \"20000231\""), std::string::npos);
    // The two that name no meeting of bob's wait for a booking of one.
    EXPECT_EQ(count(log, "waits for the next poll: no meeting of bob on "), 2u);
    // The taken file holds only the waiting groups, in their delivery order, and the delivered
    // file and its marker are gone.
    EXPECT_EQ(readFile(takenFile("_4CLIENT.CHANGE")),
              group("bob", forged, cancelled(forged)) + group("bob", lunch, cancelled(lunch)));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE"));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE.OK"));
}

TEST_F(ExchangeIncomingTest, APoisonFileIsPutAsideAndTheFilesBehindItAreRead)
{
    // "OL" is not an OLD line and the last line fits no group, so the whole file is put aside as
    // ".bad" rather than retried on every poll.
    writeFile(alice + "_4CLIENT.CHANGE", "; 20000101 09:00:00 bob\r\nOL\r\nNEW 2\r\njunk\r\n");
    const std::string booking = meetingLine("20000110", "0930", "Budget", "bob", "alice, ");
    // The second booking has time 2460, which is no real time, so only the first reaches the
    // toolbar.
    writeFile(
        alice + "_4CLIENT.ADD",
        booking + "\r\n" + meetingLine("20000110", "2460", "Late", "bob", "alice, ") + "\r\n");
    // The second message has empty text and is expected not to be logged. The third has no stamp
    // or sender line and is still logged, with an empty sender.
    writeFile(alice + "_4CLIENT.MESSAGE",
              "20000101 09:00:00\r\nbob\r\nhello\r\n20000101 09:01:00\r\nbob\r\n\r\n"
              "\r\n\r\nno stamp or sender\r\n");

    CheckIncomingFiles();
    EXPECT_TRUE(fileExists(alice + "_4CLIENT.CHANGE.bad"));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE"));
    EXPECT_EQ(toolbar->calls, std::vector<std::string>{"AddReceivedEvent " + booking});
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.ADD"));
    EXPECT_TRUE(gBoolNewMessage);
    // Each logged entry carries the receive stamp, not the stamp written in the message.
    EXPECT_EQ(readFile(data + "messages.log"),
              "20000101 09:05:07;RX;bob;hello;\r\n20000101 09:05:07;RX;;no stamp or sender;\r\n");
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.MESSAGE"));
    // A poll that found a message file sends no keep-alive.
    EXPECT_FALSE(fileExists(alice + "CHAT.TXT"));
}

TEST_F(ExchangeIncomingTest, ChatModeKeepAliveAndAServerThatIsDown)
{
    // In chat mode a message goes to the toolbar's chat text and not to messages.log, and the
    // new-message flag stays clear.
    gBoolChatMode = true;
    writeFile(alice + "_4CLIENT.MESSAGE", "20000101 09:00:00\r\nbob\r\nhi\r\n");
    CheckIncomingFiles();
    ASSERT_EQ(toolbar->calls.size(), 2u);
    // The first call writes the stamp and sender as a heading, and the second appends the text
    // itself.
    EXPECT_TRUE(toolbar->calls[0].ends_with(" 0 \r\n\r\n20000101 09:00:00 bob: "));
    EXPECT_EQ(toolbar->calls[1], "AppendChatText 255 0 hi\r\n");
    EXPECT_FALSE(gBoolNewMessage);

    // No message: the keep-alive follows unless the settings say "no".
    glbPingEachMinute = "no";
    CheckIncomingFiles();
    EXPECT_FALSE(fileExists(alice + "CHAT.TXT"));
    glbPingEachMinute = "";
    // An empty setting counts as yes, so the keep-alive is written and holds just the stamp line.
    CheckIncomingFiles();
    EXPECT_EQ(readFile(alice + "CHAT.TXT"), "20000101 09:05:07\r\n");

    // With the server down nothing is read and nothing sent.
    std::remove((alice + "CHAT.TXT").c_str());
    // With the server counted as down, the message file stays for a later poll.
    gBoolServerAlive = false;
    writeFile(alice + "_4CLIENT.MESSAGE", "20000101 09:00:00\r\nbob\r\nlater\r\n");
    CheckIncomingFiles();
    EXPECT_TRUE(fileExists(alice + "_4CLIENT.MESSAGE"));
    EXPECT_FALSE(fileExists(alice + "CHAT.TXT"));
}

// A booking and a change of its meeting met in one poll, as when both were
// made while the toolbar was down. Bookings and deletions go through the
// real store.
class BookingAndChangeTest : public ExchangeIncomingTest {
protected:
    void SetUp() override
    {
        ExchangeIncomingTest::SetUp();
        // From here on, bookings and deletions go through the real store, so the results are read
        // from the month files.
        store = useStoreToolbar(toolbar);
    }

    // A meeting of bob's that alice attends, as a diary holds it.
    static std::string bobs(const std::string& id, const std::string& date, const std::string& time,
                            const std::string& details)
    {
        return lineOf({id, date, "Meeting", time, "60", "Meeting request for alice, ", "bob", "",
                       "", "", "", "", "", "", details});
    }
    // bob's change of his meeting at date and time to newDate and newTime
    // (a cancellation when both are empty).
    static std::string change(const std::string& details, const std::string& date,
                              const std::string& time, const std::string& newDate,
                              const std::string& newTime)
    {
        // The identifier is "D" + date + "0007". For example, 20001223 gives D200012230007, which
        // is not the 0001 form the diary gives its own lines. Failures are logged by organiser,
        // date and time.
        const std::string id = "D" + date + "0007";
        return group("bob", bobs(id, date, time, details), bobs(id, newDate, newTime, details));
    }
    static std::string booking(const std::string& details, const std::string& date,
                               const std::string& time)
    {
        // The first field, the identifier, is empty: a booking gets its identifier when it is
        // filed.
        return meetingLine(date, time, details, "bob", "alice, ") + "\r\n";
    }

    // Both files are delivered with their markers, so a single poll meets the change and its
    // booking together.
    void deliver(const std::string& changes, const std::string& bookings)
    {
        writeFile(alice + "_4CLIENT.CHANGE", changes);
        writeFile(alice + "_4CLIENT.CHANGE.OK", "done\r\n");
        writeFile(alice + "_4CLIENT.ADD", bookings);
        writeFile(alice + "_4CLIENT.ADD.OK", "done\r\n");
    }

    // "date time" of each record of the month file with the details.
    std::vector<std::string> held(const std::string& month, const std::string& details) const
    {
        std::vector<std::string> found;
        const std::string bytes = readFile(data + month);
        EventRecord r;
        for (std::string_view line : splitLines(bytes)) {
            ParseRecordLine(line, r);
            if (r.details == details) found.push_back(r.DateEvent + " " + r.TimeEvent);
        }
        return found;
    }

    // Both files were read to their end and nothing was put aside.
    void expectAllTaken() const
    {
        // Each file must be read to its end: it is not left in place, not kept in the taken file
        // and not put aside.
        for (const std::string name : {"_4CLIENT.CHANGE", "_4CLIENT.ADD"}) {
            EXPECT_FALSE(fileExists(alice + name)) << name;
            EXPECT_FALSE(fileExists(takenFile(name))) << name;
            EXPECT_FALSE(fileExists(alice + name + ".bad")) << name;
        }
    }

    std::shared_ptr<StoreToolbar> store;
};

TEST_F(BookingAndChangeTest, TheMeetingEndsOnceWhereTheOrganiserLastPutIt)
{
    const struct {
        const char* details;
        std::string date, time, newDate, newTime;
        std::vector<std::string> december, january;
    } cases[] = {
        {"Golf review", "20001223", "1000", "20001223", "1100", {"20001223 1100"}, {}},
        {"India call", "20001229", "1000", "20010105", "1000", {}, {"20010105 1000"}},
        {"Hotel plan", "20001228", "0900", "", "", {}, {}},
    };
    std::string changes, bookings;
    for (const auto& c : cases) {
        // The groups and the bookings go into their files in the same order, so each change's
        // booking arrives in the same poll.
        changes += change(c.details, c.date, c.time, c.newDate, c.newTime);
        bookings += booking(c.details, c.date, c.time);
    }
    deliver(changes, bookings);

    CheckIncomingFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.details);
        EXPECT_EQ(held("D200012.dat", c.details), c.december);
        EXPECT_EQ(held("D200101.dat", c.details), c.january);
    }
    expectAllTaken();
    // Each change was made and told once.
    EXPECT_EQ(notices(),
              (std::vector<std::string>{"alice : Change of Meeting", "alice : Change of Meeting",
                                        "alice : Meeting Cancellation"}));
    // No change waited for its meeting, because each booking was filed in the poll that read its
    // change.
    EXPECT_EQ(count(logText(), "no meeting of bob"), 0u);
}

TEST_F(BookingAndChangeTest, AMeetingCancelledAndBookedAgainInOnePollStaysBooked)
{
    writeFile(data + "D200001.dat",
              "\r\n" + bobs("D200001100001", "20000110", "0930", "Budget") + "\r\n" +
                  bobs("D200001110001", "20000111", "1400", "Review") + "\r\n");
    // Both are cancelled and booked again; the new Review is moved as well.
    deliver(change("Budget", "20000110", "0930", "", "") +
                change("Review", "20000111", "1400", "", "") +
                change("Review", "20000111", "1400", "20000111", "1500"),
            booking("Budget", "20000110", "0930") + booking("Review", "20000111", "1400"));

    CheckIncomingFiles();
    EXPECT_EQ(held("D200001.dat", "Budget"), std::vector<std::string>{"20000110 0930"});
    EXPECT_EQ(held("D200001.dat", "Review"), std::vector<std::string>{"20000111 1500"});
    expectAllTaken();
}

TEST_F(BookingAndChangeTest, AChangeDeliveredPollsBeforeItsBookingMovesTheMeetingOnce)
{
    // The server held the booking back behind another one: the change comes
    // first, its booking one or two polls later.
    for (const int pollsBetween : {1, 2}) {
        SCOPED_TRACE(pollsBetween);
        const std::string details = "Race " + std::to_string(pollsBetween);
        writeFile(alice + "_4CLIENT.CHANGE",
                  change(details, "20001227", "1100", "20001227", "1200"));
        writeFile(alice + "_4CLIENT.CHANGE.OK", "done\r\n");
        for (int poll = 0; poll < pollsBetween; ++poll) {
            CheckIncomingFiles();
            // Without its booking, the change is kept in the taken file after every poll in
            // between.
            EXPECT_TRUE(fileExists(takenFile("_4CLIENT.CHANGE"))) << poll;
        }
        writeFile(alice + "_4CLIENT.ADD", booking(details, "20001227", "1100"));
        writeFile(alice + "_4CLIENT.ADD.OK", "done\r\n");
        CheckIncomingFiles();
        // Once the booking arrives, the meeting is filed once, at the moved time.
        EXPECT_EQ(held("D200012.dat", details), std::vector<std::string>{"20001227 1200"});
        expectAllTaken();
    }
    // Notices pile up across both rounds because only TearDown removes them. That gives one notice
    // per round.
    EXPECT_EQ(notices(),
              (std::vector<std::string>{"alice : Change of Meeting", "alice : Change of Meeting"}));
}

TEST_F(BookingAndChangeTest, AChangeWhoseMeetingNeverComesIsPutAsideAfterThreePolls)
{
    writeFile(data + "D200001.dat",
              "\r\n" + bobs("D200001100001", "20000110", "0930", "Budget") + "\r\n");
    // Ghost's meeting is never booked, so its change can only wait and then be put aside.
    const std::string ghost = change("Ghost", "20001224", "0900", "20001224", "1000");
    // Beside it, a change of a meeting booked now and one of a meeting in
    // the diary, both made at once.
    deliver(ghost + change("Golf review", "20001223", "1000", "20001223", "1100") +
                change("Budget", "20000110", "0930", "20000110", "1000"),
            booking("Golf review", "20001223", "1000") + booking("Lunch", "20001227", "1200"));
    const std::string later = change("Budget", "20000110", "1000", "20000110", "1100");
    for (int poll = 1; poll <= 3; ++poll) {
        CheckIncomingFiles();
        // bob's Budget move acts on the first poll, and the later move stays 1000 while the Ghost
        // group keeps the taken file.
        EXPECT_EQ(held("D200001.dat", "Budget"), std::vector<std::string>{"20000110 1000"});
        // The taken file stands after polls 1 and 2. On poll 3 the Ghost group alone goes to
        // ".bad".
        EXPECT_EQ(fileExists(takenFile("_4CLIENT.CHANGE")), poll < 3) << poll;
        EXPECT_EQ(readFile(alice + "_4CLIENT.CHANGE.bad"), poll < 3 ? "" : ghost) << poll;
        // The next change delivered waits behind the one that waits.
        if (poll == 1) {
            writeFile(alice + "_4CLIENT.CHANGE", later);
            writeFile(alice + "_4CLIENT.CHANGE.OK", "done\r\n");
        }
    }
    const std::string log = logText();
    // Waiting for a meeting is not the same as skipping a group, so nothing is logged as skipped.
    EXPECT_EQ(count(log, "skipped the group"), 0u);
    EXPECT_NE(log.find("failed on 3 polls (no meeting of bob on 20001224 at 0900 in this diary)"),
              std::string::npos);
    EXPECT_TRUE(held("D200012.dat", "Ghost").empty());
    EXPECT_EQ(held("D200012.dat", "Lunch"), std::vector<std::string>{"20001227 1200"});
    EXPECT_EQ(held("D200012.dat", "Golf review"), std::vector<std::string>{"20001223 1100"});

    CheckIncomingFiles();
    // Only the poll after Ghost is put aside applies the later move.
    EXPECT_EQ(held("D200001.dat", "Budget"), std::vector<std::string>{"20000110 1100"});
    EXPECT_FALSE(fileExists(takenFile("_4CLIENT.CHANGE")));
}

TEST_F(BookingAndChangeTest, AChangeWaitsWithTheBookingTheDiaryCouldNotFileYet)
{
    writeFile(data + "D200001.dat",
              "\r\n" + bobs("D200001100001", "20000110", "0930", "Budget") + "\r\n");
    // The cancellation finds its meeting but cannot make it either.
    deliver(change("Budget", "20000110", "0930", "", "") +
                change("Golf review", "20001223", "1000", "20001223", "1100"),
            booking("Golf review", "20001223", "1000"));
    // The store refuses to file anything, so the booking cannot be filed. Both the change for it
    // and the Budget cancellation stay waiting.
    store->answer = false;
    // Each is counted once a poll: two polls keep them all.
    for (int poll = 1; poll <= 2; ++poll) {
        CheckIncomingFiles();
        EXPECT_TRUE(fileExists(takenFile("_4CLIENT.CHANGE"))) << poll;
        EXPECT_TRUE(fileExists(takenFile("_4CLIENT.ADD"))) << poll;
        EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE.bad")) << poll;
    }
    store->answer = true;
    CheckIncomingFiles();
    EXPECT_EQ(held("D200012.dat", "Golf review"), std::vector<std::string>{"20001223 1100"});
    // The Budget cancellation, which waited although its meeting was there, is made once the store
    // files again.
    EXPECT_TRUE(held("D200001.dat", "Budget").empty());
    expectAllTaken();
}

}  // namespace
}  // namespace daybrook::test
