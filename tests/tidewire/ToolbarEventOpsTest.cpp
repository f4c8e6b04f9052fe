#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "server_exchange/ExchangeEnv.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook::test {
namespace {

// alice's toolbar with the server down: a month handed over is left marked
// for the once-a-second send, so the marker shows each hand-over.
class ToolbarEventOpsTest : public ExchangeEnv {
protected:
    void SetUp() override
    {
        ExchangeEnv::SetUp();
        gBoolServerAlive = false;
        glbDiaryEvents.clear();
        glbDiaryEventCount = 0;
        glbMainDiaryFile.clear();
        glbDiaryFileTime.clear();
    }

    std::string january() const { return data + "D200001.dat"; }
    std::string marker() const { return path("D200001.dat.dataChanged"); }
    std::string deletedLog() const { return path("deleted_events.txt"); }

    // The month's lines that are not empty.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        forEachLine(readFile(january()), [&](std::string_view l) {
            if (!l.empty()) out.emplace_back(l);
        });
        return out;
    }

    // Every message handed over or waiting in the outbox.
    std::string messages() const
    {
        std::string all = readFile(alice + "message.txt");
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(messageOutboxFolder(), ec))
            all += readFile(e.path().string());
        return all;
    }
};

const std::string Budget =
    lineOf({"D200001100001", "20000110", "Meeting", "0930", "60", "Meeting request for alice, ",
            "bob", "", "", "", "", "", "", "Room 2", "Budget"});
const std::string BudgetAgain =
    lineOf({"D200001100002", "20000110", "Meeting", "0930", "60", "Meeting request for alice, ",
            "bob", "", "", "", "", "", "", "Room 2", "Budget"});
const std::string OwnBudget = lineOf({"D200001100003", "20000110", "Health", "0930", "30", "",
                                      "alice", "", "", "", "", "", "Private", "", "Budget"});
const std::string Dentist = lineOf({"D200001110001", "20000111", "Health", "1000", "60", "",
                                    "alice", "", "", "", "", "", "", "", "Dentist"});

EventRecord recordOf(const std::string& line)
{
    EventRecord r;
    ParseRecordLine(line, r);
    return r;
}

TEST_F(ToolbarEventOpsTest, QuickNotesCarryTheirFieldsAndTheMonthIsHandedOver)
{
    struct Case {
        const char* name;
        std::string details;
        bool remind;
        std::string reference, location;
        std::int16_t isPrivate;
        std::string wantDetails, wantReference, wantUrl, wantStatus, wantRemindDate, wantRemindTime;
    };
    const Case cases[] = {
        {"note box", "Call Tavo", false, "", "", 0, "Call Tavo", "Note", "Note", "Public", "", ""},
        {"remind me", "Dentist", true, "Health", "Town", 0, "Dentist", "Health", "Town", "Public",
         "20000105", "1015"},
        {"private", "Gift", false, "", "", 1, "Gift", "Note", "Note", "Private", "", ""},
        {"pasted break", "one\r\ntwo", false, "", "", 0, "one  two", "Note", "Note", "Public", "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(january().c_str());
        std::remove(marker().c_str());
        EXPECT_TRUE(AddQuickNote(QDate(2000, 1, 5), c.details, c.remind, "1015", c.reference,
                                 c.location, c.isPrivate));
        const auto added = lines();
        ASSERT_EQ(added.size(), 1u);
        const EventRecord r = recordOf(added[0]);
        EXPECT_EQ(r.DateEvent, "20000105");
        EXPECT_EQ(r.TimeEvent, "1015");
        EXPECT_EQ(r.details, c.wantDetails);
        EXPECT_EQ(r.Reference, c.wantReference);
        EXPECT_EQ(r.url, c.wantUrl);
        EXPECT_EQ(r.length, "15");
        EXPECT_EQ(r.ContactID, "alice");
        EXPECT_EQ(r.status, c.wantStatus);
        EXPECT_EQ(r.DateRemind, c.wantRemindDate);
        EXPECT_EQ(r.TimeRemind, c.wantRemindTime);
        EXPECT_EQ(r.id.rfind("D20000105", 0), 0u) << r.id;
        EXPECT_TRUE(fileExists(marker()));
    }

    // The same note again adds nothing, stands as added, and the month
    // still goes.
    std::remove(marker().c_str());
    EXPECT_TRUE(AddQuickNote(QDate(2000, 1, 5), "one\r\ntwo", false, "1015", "", "", 0));
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_TRUE(fileExists(marker()));
}

TEST_F(ToolbarEventOpsTest, DeleteTakesEveryCopyOfTheMeetingAndNothingElse)
{
    const std::string before =
        "\r\n" + Budget + "\r\n" + OwnBudget + "\r\n" + Dentist + "\r\n" + BudgetAgain + "\r\n";
    writeFile(january(), before);

    ASSERT_TRUE(DeleteEventFromDiary(recordOf(Budget), false));
    const std::string after = "\r\n" + OwnBudget + "\r\n" + Dentist + "\r\n";
    EXPECT_EQ(readFile(january()), after);
    EXPECT_EQ(readFile(january() + ".BAK"), before);
    EXPECT_EQ(readFile(january() + "._TEMP"), after);
    EXPECT_EQ(readFile(deletedLog()), Budget + "\r\n" + BudgetAgain + "\r\n");
    EXPECT_NE(logText().find("Deleting this record :" + BudgetAgain), std::string::npos);
    EXPECT_FALSE(fileExists(marker()));

    // With resend the month goes to the server (here: is left marked).
    ASSERT_TRUE(DeleteEventFromDiary(recordOf(Dentist), true));
    EXPECT_EQ(readFile(january()), after);
    EXPECT_TRUE(fileExists(marker()));
}

TEST_F(ToolbarEventOpsTest, DeleteFromAMissingMonthMakesTheMonthAndDeletesNothing)
{
    ASSERT_TRUE(DeleteEventFromDiary(recordOf(Budget), false));
    EXPECT_EQ(readFile(january()), "\r\n");
    EXPECT_EQ(readFile(january() + ".BAK"), "\r\n");
    EXPECT_EQ(readFile(january() + "._TEMP"), "\r\n");
    EXPECT_FALSE(fileExists(deletedLog()));
}

// A work copy that cannot be written must not cost the month a line: the
// month stays as it was and nothing is sent or logged as deleted.
TEST_F(ToolbarEventOpsTest, AWorkCopyThatCannotBeWrittenLeavesTheMonthAlone)
{
    const std::string before = "\r\n" + Budget + "\r\n" + Dentist + "\r\n";
    writeFile(january(), before);
    QDir().mkpath(QString::fromStdString(january() + "._TEMP"));

    EXPECT_FALSE(DeleteEventFromDiary(recordOf(Budget), true));
    EXPECT_EQ(readFile(january()), before);
    EXPECT_FALSE(fileExists(marker()));
    EXPECT_FALSE(fileExists(deletedLog()));
    EXPECT_EQ(logText().find("Deleting this record :"), std::string::npos);
}

// Almanor held the month loaded while the meeting was taken out; its next
// save applies only its own change and the meeting stays gone.
TEST_F(ToolbarEventOpsTest, ALaterSaveOfTheLoadedMonthDoesNotBringTheMeetingBack)
{
    writeFile(january(), "\r\n" + Budget + "\r\n" + Dentist + "\r\n");
    LoadDiaryData(QDate(2000, 1, 11));
    ASSERT_TRUE(DeleteEventFromDiary(recordOf(Budget), false));

    const std::int32_t dentist = FindRecordIndexByID("D200001110001");
    ASSERT_GE(dentist, 0);
    glbDiaryEvents[dentist].details = "Dentist at ten";
    ASSERT_TRUE(SaveDiaryArray());
    const auto kept = lines();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(recordOf(kept[0]).details, "Dentist at ten");
}

// A sender that died between its hand-over and its marker hands the batch
// over again: the month keeps the booking once and bob hears of it once,
// while the month still goes to the server with each copy. The record of
// receipts keeps its length when full, and another booking is answered.
TEST_F(ToolbarEventOpsTest, ABookingDeliveredTwiceBringsOneReceipt)
{
    writeFile(january(), "\r\n" + Dentist + "\r\n");
    const std::string receipts = data + "sentReceipts.txt";
    std::string full;
    for (int i = 0; i < 2000; ++i)
        full += QString::number(i, 16).rightJustified(16, '0').toStdString() + "\r\n";
    writeFile(receipts, full);
    const std::string booking =
        lineOf({"B00000000009", "20000110", "Meeting", "0930", "60", "Meeting request for alice, ",
                "bob", "", "", "", "", "", "", "Room 2", "Budget"});
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        std::remove(marker().c_str());
        gBoolNewMessage = false;
        EXPECT_TRUE(AddReceivedEvent(booking));
        const auto now = lines();
        ASSERT_EQ(now.size(), 2u);
        EXPECT_EQ(recordOf(now[1]).id, "D200001100001");
        EXPECT_EQ(gBoolNewMessage, time == 1);
        EXPECT_TRUE(fileExists(marker()));
        EXPECT_EQ(
            count(readFile(data + "messages.log"), ";EV;bob;added event to your database :Budget;"),
            1u);
        EXPECT_EQ(count(messages(), "RECEIVED: Meeting request for 20000110 at 0930 : Budget"), 1u);
    }
    EXPECT_EQ(count(readFile(receipts), "\r\n"), 2000u);

    const std::string later =
        lineOf({"B00000000010", "20000110", "Meeting", "1400", "60", "Meeting request for alice, ",
                "bob", "", "", "", "", "", "", "Room 2", "Budget"});
    EXPECT_TRUE(AddReceivedEvent(later));
    EXPECT_EQ(count(messages(), "RECEIVED: Meeting request for 20000110 at 1400 : Budget"), 1u);
}

// The receipt of a booking the month holds but whose receipt never went
// comes with its copy, once: the program ended between the add and the
// receipt, or the outbox could not take the receipt. No "EV" line tells of
// an add that the copy did not make.
TEST_F(ToolbarEventOpsTest, ACopyOfABookingWhoseReceiptDidNotGoBringsIt)
{
    const std::string receipt = "RECEIVED: Meeting request for 20000110 at 0930 : Budget";
    const std::string ev = ";EV;bob;added event to your database :Budget;";
    {
        SCOPED_TRACE("ended after the add");
        writeFile(january(), "\r\n" + Budget + "\r\n");
        for (int time = 1; time <= 2; ++time) {
            EXPECT_TRUE(AddReceivedEvent(BudgetAgain));
            EXPECT_EQ(lines().size(), 1u);
            EXPECT_EQ(count(messages(), receipt), 1u);
            EXPECT_EQ(count(readFile(data + "messages.log"), ev), 0u);
        }
    }
    std::filesystem::remove_all(messageOutboxFolder());
    std::filesystem::remove(alice + "message.txt");
    std::filesystem::remove(data + "sentReceipts.txt");
    std::filesystem::remove(january());
    {
        SCOPED_TRACE("the outbox could not take it");
        const std::string outbox = messageOutboxFolder();
        writeFile(outbox.substr(0, outbox.size() - 1), "in the way");
        EXPECT_TRUE(AddReceivedEvent(Budget));
        EXPECT_EQ(prompt->records().size(), 1u);
        std::filesystem::remove(outbox.substr(0, outbox.size() - 1));
        for (int time = 1; time <= 2; ++time) {
            EXPECT_TRUE(AddReceivedEvent(BudgetAgain));
            EXPECT_EQ(lines().size(), 1u);
            EXPECT_EQ(count(messages(), receipt), 1u);
            EXPECT_EQ(count(readFile(data + "messages.log"), ev), 1u);
        }
    }
}

TEST_F(ToolbarEventOpsTest, ABookingFromAListOfNamesGetsNoReceipt)
{
    const std::string booking = lineOf({"", "20000110", "Meeting", "0930", "60", "", "Velsa, Orlan",
                                        "", "", "", "", "", "", "", "Budget"});
    EXPECT_TRUE(AddReceivedEvent(booking));
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(messages().find("RECEIVED"), std::string::npos);
    EXPECT_NE(logText().find("'Velsa, Orlan' is not one user name"), std::string::npos);
}

// A month that cannot take the booking: the exchange keeps it for the next
// poll, so nobody is told yet and nothing goes to the server.
TEST_F(ToolbarEventOpsTest, ABookingTheMonthCannotTakeIsNotAnswered)
{
    writeFile(path("elsewhere.dat"), "\r\n");
    std::error_code ec;
    std::filesystem::create_symlink(path("elsewhere.dat"), january(), ec);
    ASSERT_FALSE(ec);
    EXPECT_FALSE(AddReceivedEvent(Budget));
    EXPECT_EQ(readFile(path("elsewhere.dat")), "\r\n");
    EXPECT_FALSE(gBoolNewMessage);
    EXPECT_EQ(messages().find("RECEIVED"), std::string::npos);
    EXPECT_FALSE(fileExists(marker()));
}

}  // namespace
}  // namespace daybrook::test
