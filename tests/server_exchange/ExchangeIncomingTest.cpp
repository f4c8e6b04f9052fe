#include "platform/Files.h"
#include "server_exchange/ExchangeEnv.h"

namespace daybrook::test {
namespace {

class ExchangeIncomingTest : public ExchangeEnv {
protected:
    // A change group as the server delivers it.
    static std::string group(const std::string& requester, const std::string& oldLine,
                             const std::string& newLine)
    {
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
        return FormatRecordLine(r, std::string(1, '\x1f'), "");
    }
};

TEST_F(ExchangeIncomingTest, ChangesActOnlyOnMeetingsTheRequesterOrganisesOrAttends)
{
    const std::string budget = meetingLine("20000110", "0930", "Budget", "bob", "alice, carol, ");
    const std::string lunch = meetingLine("20000112", "1200", "Lunch", "carol", "alice, ");
    const std::string dentist = lineOf({"D200001110001", "20000111", "Health", "1000", "60", "",
                                        "alice", "", "", "", "", "", "", "", "Dentist"});
    writeFile(data + "D200001.dat", "\r\n" + budget + "\r\n" + lunch + "\r\n" + dentist + "\r\n");
    const std::string moved = meetingLine("20000215", "1000", "Budget", "bob", "alice, carol, ");
    // bob claims the dentist is his meeting: the diary's own line decides.
    const std::string forged =
        lineOf({"D200001110001", "20000111", "Meeting", "1000", "60", "Meeting request for alice, ",
                "bob", "", "", "", "", "", "", "", "Dentist"});
    writeFile(alice + "_4CLIENT.CHANGE",
              group("bob", budget, moved) + group("bob", forged, cancelled(forged)) +
                  group("bob", lunch, cancelled(lunch)) +
                  group("bob", budget, meetingLine("", "1000", "Budget", "bob", "alice, carol, ")) +
                  group("bob", budget,
                        meetingLine("20000231", "1000", "Budget", "bob", "alice, carol, ")) +
                  group("carol", budget, cancelled(budget)));
    writeFile(alice + "_4CLIENT.CHANGE.OK", "done\r\n");

    CheckIncomingFiles();
    EXPECT_EQ(toolbar->calls, (std::vector<std::string>{"DeleteEventFromDiary False",
                                                        "DeleteEventFromDiary True"}));
    ASSERT_EQ(toolbar->deletedRecords.size(), 2u);
    EXPECT_EQ(toolbar->deletedRecords[0].details, "Budget");
    EXPECT_EQ(toolbar->deletedRecords[0].ContactID, "bob");

    // The moved meeting is in February under a new identifier, and both months
    // went to the server.
    const std::string feb = readFile(data + "D200002.dat");
    EXPECT_NE(feb.find("D200002150001\x1f"
                       "20000215\x1fMeeting\x1f"
                       "1000"),
              std::string::npos);
    EXPECT_TRUE(fileExists(alice + "D200002.dat_NET.OK"));
    EXPECT_TRUE(fileExists(alice + "D200001.dat_NET.OK"));
    EXPECT_EQ(notices(), (std::vector<std::string>{"alice : Change of Meeting",
                                                   "alice : Meeting Cancellation"}));
    EXPECT_EQ(readFile(alice + "message.txt"),
              "bob , \r\n20000101 09:05:07\r\nCONFIRM: meeting details changed\r\n");

    const std::string log = logText();
    EXPECT_EQ(count(log, "EventChangedByOtherUser - skipped the group"), 4u);
    EXPECT_NE(log.find("NEW line: no real date \"\""), std::string::npos);
    EXPECT_NE(log.find("NEW line: no real date \"20000231\""), std::string::npos);
    EXPECT_EQ(count(log, "no meeting of bob on "), 2u);
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE"));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE.OK"));
}

TEST_F(ExchangeIncomingTest, APoisonFileIsPutAsideAndTheFilesBehindItAreRead)
{
    writeFile(alice + "_4CLIENT.CHANGE", "; 20000101 09:00:00 bob\r\nOL\r\nNEW 2\r\njunk\r\n");
    const std::string booking = meetingLine("20000110", "0930", "Budget", "bob", "alice, ");
    writeFile(
        alice + "_4CLIENT.ADD",
        booking + "\r\n" + meetingLine("20000110", "2460", "Late", "bob", "alice, ") + "\r\n");
    writeFile(alice + "_4CLIENT.MESSAGE",
              "20000101 09:00:00\r\nbob\r\nhello\r\n20000101 09:01:00\r\nbob\r\n\r\n"
              "\r\n\r\nno stamp or sender\r\n");

    CheckIncomingFiles();
    EXPECT_TRUE(fileExists(alice + "_4CLIENT.CHANGE.bad"));
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.CHANGE"));
    EXPECT_EQ(toolbar->calls, std::vector<std::string>{"AddReceivedEvent " + booking});
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.ADD"));
    EXPECT_TRUE(gBoolNewMessage);
    EXPECT_EQ(readFile(data + "messages.log"),
              "20000101 09:05:07;RX;bob;hello;\r\n20000101 09:05:07;RX;;no stamp or sender;\r\n");
    EXPECT_FALSE(fileExists(alice + "_4CLIENT.MESSAGE"));
    // A poll that found a message file sends no keep-alive.
    EXPECT_FALSE(fileExists(alice + "CHAT.TXT"));
}

TEST_F(ExchangeIncomingTest, ChatModeKeepAliveAndAServerThatIsDown)
{
    gBoolChatMode = true;
    writeFile(alice + "_4CLIENT.MESSAGE", "20000101 09:00:00\r\nbob\r\nhi\r\n");
    CheckIncomingFiles();
    ASSERT_EQ(toolbar->calls.size(), 2u);
    EXPECT_TRUE(toolbar->calls[0].ends_with(" 0 \r\n\r\n20000101 09:00:00 bob: "));
    EXPECT_EQ(toolbar->calls[1], "AppendChatText 255 0 hi\r\n");
    EXPECT_FALSE(gBoolNewMessage);

    // No message: the keep-alive follows unless the settings say "no".
    glbPingEachMinute = "no";
    CheckIncomingFiles();
    EXPECT_FALSE(fileExists(alice + "CHAT.TXT"));
    glbPingEachMinute = "";
    CheckIncomingFiles();
    EXPECT_EQ(readFile(alice + "CHAT.TXT"), "20000101 09:05:07\r\n");

    // With the server down nothing is read and nothing sent.
    std::remove((alice + "CHAT.TXT").c_str());
    gBoolServerAlive = false;
    writeFile(alice + "_4CLIENT.MESSAGE", "20000101 09:00:00\r\nbob\r\nlater\r\n");
    CheckIncomingFiles();
    EXPECT_TRUE(fileExists(alice + "_4CLIENT.MESSAGE"));
    EXPECT_FALSE(fileExists(alice + "CHAT.TXT"));
}

}  // namespace
}  // namespace daybrook::test
