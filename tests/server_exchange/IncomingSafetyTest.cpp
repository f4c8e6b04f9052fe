/*
 * Checks that CheckIncomingFiles loses nothing, adds nothing twice and confirms nothing too early
 * when it reads what the server leaves in alice's shared folder. The fixture puts one meeting,
 * "Budget", into the January month file and sends diary changes through a store toolbar; a test
 * can set that toolbar's answer to false so changes fail on demand. Each test writes the server's
 * file, and where needed its ".OK" marker, then polls one or more times. It then checks the month
 * files, the copy named by takenFile, any ".bad" file set aside, the confirmation in message.txt
 * and the log. Between polls, the taken copy is what carries unfinished work forward.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "common/RecordingToolbar.h"
#include "platform/Files.h"
#include "server_exchange/ExchangeEnv.h"
#include "server_exchange/StoreToolbar.h"

namespace daybrook::test {
namespace {

// The diary changes go through the real store; the meeting "Budget" of bob,
// which alice attends, stands in January.
class IncomingSafetyTest : public ExchangeEnv {
protected:
    void SetUp() override
    {
        ExchangeEnv::SetUp();
        // From here on, diary changes go to the real month files; the returned handle's answer
        // field lets a test make them fail.
        store = useStoreToolbar(toolbar);
        // The date 20000110 puts this meeting in January, which is why it is written into
        // D200001.dat below.
        budget =
            lineOf({"D200001100001", "20000110", "Meeting", "0930", "60",
                    "Meeting request for alice, ", "bob", "", "", "", "", "", "", "", "Budget"});
        writeFile(data + "D200001.dat", "\r\n" + budget + "\r\n");
    }

    // Plays the server delivering one change group: a comment line with the sender, the OLD record
    // exactly as stored and a NEW record dated 20000215. The ".OK" marker is written last.
    void deliverMoveToFebruary()
    {
        const std::string moved = meetingLine("20000215", "1000", "Budget", "bob", "alice, ");
        writeFile(alice + "_4CLIENT.CHANGE",
                  "; 20000101 09:00:00 bob\r\nOLD " + budget + "\r\nNEW " + moved + "\r\n");
        writeFile(alice + "_4CLIENT.CHANGE.OK", "done\r\n");
    }

    // Counts "Budget" only where field delimiters stand on both sides, so a title that merely
    // contains the word is not counted. 1 means the meeting stands once in that month and 0 means
    // it is absent.
    std::size_t budgetsIn(const std::string& month) const
    {
        return count(readFile(data + month),
                     "\x1f"
                     "Budget\x1f");
    }

    std::shared_ptr<StoreToolbar> store;
    std::string budget;
};

TEST_F(IncomingSafetyTest, AMoveToALockedMonthLeavesTheMeetingAndWaitsForTheNextPoll)
{
    deliverMoveToFebruary();
    {
        // While the February month file is held locked, the move cannot write its new copy, so the
        // whole change has to wait.
        HeldLock february(data + "D200002.dat");
        CheckIncomingFiles();
    }
    // Nothing was lost, nothing confirmed, and the change waits.
    EXPECT_EQ(budgetsIn("D200001.dat"), 1u);
    EXPECT_EQ(budgetsIn("D200002.dat"), 0u);
    EXPECT_FALSE(fileExists(alice + "message.txt"));
    // The client's own taken copy still exists, so this change will be tried again.
    EXPECT_TRUE(fileExists(takenFile("_4CLIENT.CHANGE")));
    EXPECT_TRUE(notices().empty());

    // With the lock released, the same taken copy is replayed. The meeting moves, one confirmation
    // goes out, and the taken copy, the delivered file and its marker are all gone.
    CheckIncomingFiles();
    EXPECT_EQ(budgetsIn("D200001.dat"), 0u);
    EXPECT_EQ(budgetsIn("D200002.dat"), 1u);
    // The confirmation is addressed to bob, the sender in the group's header line. It carries the
    // test clock's stamp 09:05:07, not the group's own 09:00:00.
    EXPECT_EQ(readFile(alice + "message.txt"),
              "bob , \r\n20000101 09:05:07\r\nCONFIRM: meeting details changed\r\n");
    EXPECT_FALSE(fileExists(takenFile("_4CLIENT.CHANGE")));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE"));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE.OK"));
}

TEST_F(IncomingSafetyTest, AMoveWhoseOldMeetingStaysIsNotAddedTwiceNorConfirmedEarly)
{
    deliverMoveToFebruary();
    store->answer = false;  // the old meeting cannot be deleted yet
    // Two polls with the delete refused: the February copy is added and taken back on each.
    CheckIncomingFiles();
    CheckIncomingFiles();
    // The new month's copy is taken back each time: the meeting stands once.
    EXPECT_EQ(budgetsIn("D200001.dat"), 1u);
    EXPECT_EQ(budgetsIn("D200002.dat"), 0u);
    EXPECT_FALSE(fileExists(alice + "message.txt"));
    // Two failing polls give one log line, not one per poll.
    EXPECT_EQ(count(logText(), "waits for the next poll: the meeting could not be taken out"), 1u);

    store->answer = true;
    // Once the store accepts, this third poll finishes the move and sends exactly one
    // confirmation.
    CheckIncomingFiles();
    EXPECT_EQ(budgetsIn("D200001.dat"), 0u);
    EXPECT_EQ(budgetsIn("D200002.dat"), 1u);
    EXPECT_EQ(count(readFile(alice + "message.txt"), "CONFIRM: meeting details changed"), 1u);
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE"));
}

TEST_F(IncomingSafetyTest, ACancellationThatCannotBeMadeIsNotConfirmedAndGoesAsideAfterThreePolls)
{
    EventRecord cancelled;
    ParseRecordLine(budget, cancelled);
    // The cancellation's NEW record is the OLD one with date and time cleared, formatted with the
    // same field delimiter.
    cancelled.DateEvent.clear();
    cancelled.TimeEvent.clear();
    const std::string group = "; 20000101 09:00:00 bob\r\nOLD " + budget + "\r\nNEW " +
                              FormatRecordLine(cancelled, std::string(1, '\x1f'), "") + "\r\n";
    // No ".OK" marker is written; the loop below still expects the file to be taken on the first
    // poll.
    writeFile(alice + "_4CLIENT.CHANGE", group);
    store->answer = false;
    for (int poll = 1; poll <= 3; ++poll) {
        CheckIncomingFiles();
        // After polls 1 and 2 the taken copy stays for a retry; after poll 3 it is gone because
        // the group was set aside.
        EXPECT_EQ(fileExists(takenFile("_4CLIENT.CHANGE")), poll < 3) << poll;
    }
    // The ".bad" file holds the group byte for byte.
    EXPECT_EQ(readFile(alice + "_4CLIENT.CHANGE.bad"), group);
    EXPECT_EQ(budgetsIn("D200001.dat"), 1u);
    EXPECT_FALSE(fileExists(alice + "message.txt"));
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(count(logText(), "failed on 3 polls"), 1u);
}

// A toolbar that takes every booking but the ones holding a refused text.
class PickyToolbar : public RecordingToolbar {
public:
    // Records the call before deciding, so refused attempts also show in calls. It then returns
    // false if the line contains any of the refused texts.
    bool AddReceivedEvent(const std::string& line) override
    {
        RecordingToolbar::AddReceivedEvent(line);
        for (const std::string& text : refused)
            if (line.find(text) != std::string::npos) return false;
        return true;
    }
    std::vector<std::string> refused;
};

TEST_F(IncomingSafetyTest, BookingsLeaveTheFileOneByOneAndOneThatKeepsFailingGoesAside)
{
    auto picky = std::make_shared<PickyToolbar>();
    setToolbar(picky);
    const std::string taken = meetingLine("20000110", "0930", "Taken", "bob", "alice, ");
    const std::string refused = meetingLine("20000111", "0930", "Refused", "bob", "alice, ");
    const std::string later = meetingLine("20000112", "0930", "Later", "bob", "alice, ");
    writeFile(alice + "_4CLIENT.ADD", taken + "\r\n" + refused + "\r\n" + later + "\r\n");
    writeFile(alice + "_4CLIENT.ADD.OK", "done\r\n");
    // Which texts are refused changes between polls, and that decides which bookings get through
    // on each one.
    picky->refused = {"Refused", "Later"};  // on the first poll the last one fails too

    CheckIncomingFiles();
    // What waits stays in the file as this program took it; the next
    // delivery waits behind it.
    EXPECT_EQ(readFile(takenFile("_4CLIENT.ADD")), refused + "\r\n" + later + "\r\n");
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.ADD"));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.ADD.OK"));
    const std::string next = meetingLine("20000113", "0930", "Next", "bob", "alice, ");
    // A fresh delivery at the original name, with no marker, while older bookings are still in the
    // taken copy.
    writeFile(alice + "_4CLIENT.ADD", next + "\r\n");

    picky->refused = {"Refused"};
    // On this second poll Later goes through and Refused fails for the second time. The new file
    // stays at its name while the taken copy still holds a booking.
    CheckIncomingFiles();
    EXPECT_EQ(readFile(takenFile("_4CLIENT.ADD")), refused + "\r\n");
    EXPECT_EQ(readFile(alice + "_4CLIENT.ADD"), next + "\r\n");
    CheckIncomingFiles();
    EXPECT_FALSE(fileExists(takenFile("_4CLIENT.ADD")));
    EXPECT_EQ(readFile(alice + "_4CLIENT.ADD.bad"), refused + "\r\n");
    EXPECT_NE(logText().find("ReadAddedEvents - the group at line 1 of " +
                             takenFile("_4CLIENT.ADD") + " failed on 3 polls"),
              std::string::npos);
    // Only now, with the taken copy gone, is the next delivery read.
    CheckIncomingFiles();
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.ADD"));
    EXPECT_EQ(std::count(picky->calls.begin(), picky->calls.end(), "AddReceivedEvent " + next), 1);
    // Each booking that was taken was added once.
    EXPECT_EQ(std::count(picky->calls.begin(), picky->calls.end(), "AddReceivedEvent " + taken), 1);
    // Later was offered twice, refused on the first poll and accepted on the second; Taken was
    // accepted the first time it was offered.
    EXPECT_EQ(std::count(picky->calls.begin(), picky->calls.end(), "AddReceivedEvent " + later), 2);
}

TEST_F(IncomingSafetyTest, WithoutAToolbarTheBookingsStayForIt)
{
    // With no toolbar, the file is still taken but its booking stays in it unchanged.
    setToolbar(nullptr);
    const std::string booking = meetingLine("20000110", "0930", "Budget", "bob", "alice, ");
    writeFile(alice + "_4CLIENT.ADD", booking + "\r\n");
    CheckIncomingFiles();
    EXPECT_EQ(readFile(takenFile("_4CLIENT.ADD")), booking + "\r\n");
}

// Takes every booking, and on the first one sees the server deliver the next
// file and its marker, as it does as soon as the name is free.
class DeliveringToolbar : public RecordingToolbar {
public:
    bool AddReceivedEvent(const std::string& line) override
    {
        RecordingToolbar::AddReceivedEvent(line);
        // std::exchange clears deliver before calling it, so the delivery happens on the first
        // booking only.
        if (deliver) std::exchange(deliver, nullptr)();
        return true;
    }
    std::function<void()> deliver;
};

TEST_F(IncomingSafetyTest, TheNextDeliveryAndItsMarkerStayWhenTheyComeDuringTheRead)
{
    auto reader = std::make_shared<DeliveringToolbar>();
    setToolbar(reader);
    const std::string first = meetingLine("20000110", "0930", "First", "bob", "alice, ");
    const std::string second = meetingLine("20000111", "0930", "Second", "bob", "alice, ");
    writeFile(alice + "_4CLIENT.ADD", first + "\r\n");
    writeFile(alice + "_4CLIENT.ADD.OK", "done\r\n");
    reader->deliver = [&] {
        writeFile(alice + "_4CLIENT.ADD", second + "\r\n");
        writeFile(alice + "_4CLIENT.ADD.OK", "done\r\n");
    };
    // The server writes a new ADD file and its marker during the read; the poll must not delete
    // them as if they were the file it had already taken.
    CheckIncomingFiles();
    EXPECT_EQ(readFile(alice + "_4CLIENT.ADD"), second + "\r\n");
    EXPECT_TRUE(fileExists(alice + "_4CLIENT.ADD.OK"));
    EXPECT_FALSE(fileExists(takenFile("_4CLIENT.ADD")));

    // The next poll reads the new delivery: across both polls each booking was offered exactly
    // once.
    CheckIncomingFiles();
    for (const std::string& booking : {first, second})
        EXPECT_EQ(
            std::count(reader->calls.begin(), reader->calls.end(), "AddReceivedEvent " + booking),
            1);
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.ADD"));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.ADD.OK"));
}

TEST_F(IncomingSafetyTest, WhatAReaderTookIsReadAtItsNextStartAndNoOtherReaderTouchesIt)
{
    // Left by this program before it ended, and by the same user's program
    // on another machine.
    writeFile(takenFile("_4CLIENT.MESSAGE"), "20000101 09:00:00\r\nbob\r\nleft over\r\n");
    // A taken copy whose name carries another machine and this program's name: it belongs to
    // another reader and must stay.
    const std::string others = alice + "._4CLIENT.MESSAGE.otherpc." + programName();
    writeFile(others, "20000101 09:00:00\r\nbob\r\nnot mine\r\n");
    CheckIncomingFiles();
    const std::string log = readFile(data + "messages.log");
    // The leftover copy is logged as received from bob; the other machine's text never appears.
    EXPECT_NE(log.find(";RX;bob;left over;"), std::string::npos);
    EXPECT_EQ(log.find("not mine"), std::string::npos);
    EXPECT_FALSE(fileExists(takenFile("_4CLIENT.MESSAGE")));
    EXPECT_TRUE(fileExists(others));
}

TEST_F(IncomingSafetyTest, AnOversizedOrLinkedFileIsPutAsideUnreadAndTheRestIsRead)
{
    const std::string outside = path("outside.txt");
    writeFile(outside, "20000101 09:00:00\r\nmallory\r\nread through a link\r\n");
    // The message name is a symbolic link to a file outside the folder. The poll must set it aside
    // as ".bad" without reading or changing the target.
    std::filesystem::create_symlink(outside, alice + "_4CLIENT.MESSAGE");
    CheckIncomingFiles();
    // No log at all shows that nothing was read through the link.
    EXPECT_FALSE(fileExists(data + "messages.log"));
    EXPECT_TRUE(fileExists(alice + "_4CLIENT.MESSAGE.bad"));
    EXPECT_EQ(readFile(outside), "20000101 09:00:00\r\nmallory\r\nread through a link\r\n");

    {
        std::ofstream big(alice + "_4CLIENT.CHANGE");
    }
    // An empty file grown to one byte over RequestFileCap, so its size alone is over the limit.
    std::filesystem::resize_file(alice + "_4CLIENT.CHANGE", RequestFileCap + 1);
    writeFile(alice + "_4CLIENT.MESSAGE", "20000101 09:00:00\r\nbob\r\nhello\r\n");
    CheckIncomingFiles();
    EXPECT_TRUE(fileExists(alice + "_4CLIENT.CHANGE.bad"));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE"));
    // The ordinary message beside it is still read: one rejected file does not stop the rest.
    EXPECT_NE(readFile(data + "messages.log").find(";RX;bob;hello;"), std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
