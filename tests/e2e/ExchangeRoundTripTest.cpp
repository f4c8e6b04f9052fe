#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <filesystem>
#include <functional>
#include "common/TestEnv.h"

#include "platform/Files.h"
#include "platform/Wait.h"
#include "server_exchange/ExchangeEnv.h"
#include "tidewire/TidewireServices.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook::test {
namespace {

EventRecord recordOf(const std::string& line)
{
    EventRecord r;
    ParseRecordLine(line, r);
    return r;
}

// Tidewire's own toolbar, counting the deletions the exchange asks of it.
class DiaryToolbar : public TidewireServices {
public:
    DiaryToolbar() : TidewireServices(nullptr) {}
    bool DeleteEventFromDiary(const EventRecord& record, bool resend) override
    {
        deletedRecords.push_back(record);
        return TidewireServices::DeleteEventFromDiary(record, resend);
    }
    std::vector<EventRecord> deletedRecords;
};

// The client in this process plays alice, and bob where a test says so,
// against a real diary-server process serving a temporary share; nothing
// counts as alive until the server answered.
class ExchangeRoundTripTest : public ExchangeEnv {
protected:
    void SetUp() override
    {
        ExchangeEnv::SetUp();
        useFolder("bob");
        useFolder("alice");
        glbClientsNetworkDatapath.clear();
        gBoolServerAlive = false;
        exchangeWaits() = ExchangeWaits{};
        glbCurrentDiaryFile.clear();
        glbMainDiaryFile.clear();
        glbDiaryEvents.clear();
        glbDiaryEventCount = 0;
        glbDiaryFileTime.clear();
        glbNumDaysToDisplay = 31;
        tidewire = std::make_shared<DiaryToolbar>();
        setToolbar(tidewire);
    }

    void TearDown() override
    {
        stopServer();
        glbDiaryDatapath.clear();
        ExchangeEnv::TearDown();
    }

    void startServer(int answerDelayMs = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (answerDelayMs > 0)
            env.insert("DAYBROOK_TEST_ANSWER_DELAY_MS", QString::number(answerDelayMs));
        server.setProcessEnvironment(env);
        server.setProgram(DAYBROOK_BIN_DIR "/diary-server");
        server.setArguments({QString::fromStdString(share), "50"});
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
        ASSERT_TRUE(serverLookedAt(folderOf("alice")));
    }

    void stopServer()
    {
        if (server.state() == QProcess::NotRunning) return;
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(2000);
        }
    }

    std::string folderOf(const std::string& user) const { return joinPath(share, user) + "/"; }
    void actAs(const std::string& user) { glbClientsNetworkDatapath = folderOf(user); }
    std::string marker() const { return path("D200001.dat.dataChanged"); }
    std::string january() const { return data + "D200001.dat"; }

    // The sends of alice's client left behind (a resend that found the copy
    // before not yet taken leaves a marker) go now, before bob uses the
    // program folder.
    void flushMarkers()
    {
        actAs("alice");
        const auto pending = [&] {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(folder(), ec))
                if (e.path().extension() == ".dataChanged") return true;
            return false;
        };
        ASSERT_TRUE(waitFor(
            [&] {
                UpdateServerWithChangedFiles(data);
                return !pending();
            },
            5000));
    }

    // bob's diary program records the cancellation of the meeting, and his
    // client hands it over.
    void bobCancels(const std::string& meeting)
    {
        EventRecord cancelled = recordOf(meeting);
        cancelled.DateEvent.clear();
        cancelled.TimeEvent.clear();
        actAs("bob");
        WriteChangeRequest(recordOf(meeting), cancelled);
        UpdateServerWithChangedFiles(data);
    }

    // Waits for the server to deliver a file to the user, then runs the poll.
    void takeIncoming(const std::string& user, const char* file)
    {
        ASSERT_TRUE(waitFor([&] { return fileExists(folderOf(user) + file); }, 5000)) << file;
        actAs(user);
        CheckIncomingFiles();
    }

    QProcess server;
    std::shared_ptr<DiaryToolbar> tidewire;
};

TEST_F(ExchangeRoundTripTest, SavedMonthReachesTheServerFilteredAndOthersFindIt)
{
    startServer();
    InitialiseClient();
    ASSERT_TRUE(gBoolServerAlive);
    setSecurityLevel("2");

    const std::string budget =
        lineOf({"D200001050001", "20000105", "Meeting", "0930", "60", "Meeting request for bob, ",
                "alice", "", "J7", "", "", "3", "Open", "Room 2", "Budget"});
    const std::string doctor = lineOf({"D200001060001", "20000106", "Health", "1100", "30", "", "",
                                       "", "", "", "", "", "Private", "", "Doctor"});
    const std::string usage = lineOf({"D200001060002", "20000106", "PCUsage", "1200", "5", "", "",
                                      "", "", "", "", "", "", "", "editor"});
    writeFile(january(), "\r\n" + budget + "\r\n" + doctor + "\r\n" + usage + "\r\n");
    LoadDiaryData(QDate(2000, 1, 5));
    bool changed = false;
    for (EventRecord& r : glbDiaryEvents)
        if (r.details == "Budget") r.details = "Budget with Tavo", changed = true;
    ASSERT_TRUE(changed);
    ASSERT_TRUE(SaveDiaryArray());
    ASSERT_TRUE(fileExists(marker()));

    // The toolbar's one-second tick.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { UpdateServerWithChangedFiles(data); });
    tick.start(1000);
    ASSERT_TRUE(waitFor([&] { return !fileExists(marker()); }, 6000));
    tick.stop();
    EXPECT_NE(logText().find("File was confirmed saved by the server"), std::string::npos);

    // bob asks for alice's January: her level shares neither the private
    // event, nor her usage, nor anything of the meeting but its time and
    // location.
    actAs("bob");
    const std::string answer = ClientDiaryRequest("", "alice, ", "20000101", "20000131");
    const auto eol = answer.find("\r\n");
    ASSERT_NE(eol, std::string::npos) << answer;
    EXPECT_EQ(GetUserFromResultsHeader(answer.substr(0, eol)), "alice");
    EXPECT_EQ(answer.substr(eol + 2), lineOf({"D200001050001", "20000105", "", "0930", "60", "", "",
                                              "", "", "", "", "", "", "Room 2", ""}) +
                                          "\r\n\r\n");
}

TEST_F(ExchangeRoundTripTest, WhileTheServerIsDownTheMarkerWaitsForThePresenceCheck)
{
    actAs("alice");
    gBoolNetworkPathFound = true;
    const std::string event = lineOf({"D200001050001", "20000105", "Phone", "0930", "15", "", "",
                                      "", "", "", "", "", "", "", "Call Tavo"});
    writeFile(january(), "\r\n" + event + "\r\n");
    writeFile(marker(), "changed\r\n");
    for (int second = 0; second < 3; ++second) UpdateServerWithChangedFiles(data);
    EXPECT_TRUE(fileExists(marker()));
    EXPECT_FALSE(fileExists(folderOf("alice") + "D200001.dat_NET"));
    EXPECT_EQ(count(logText(), "Server not alive - not SaveFileToMyNetworkDatapathForServer"), 1u);

    startServer();
    CheckServerAlive();
    ASSERT_TRUE(gBoolServerAlive);
    UpdateServerWithChangedFiles(data);
    EXPECT_FALSE(fileExists(marker()));
    EXPECT_EQ(readFile(joinPath(share, ".diary-server/diaries/alice/D200001.dat")), event + "\r\n");
}

TEST_F(ExchangeRoundTripTest, AQuickNoteMadeWhileTheServerIsDownGoesOnceItAnswers)
{
    actAs("alice");
    gBoolNetworkPathFound = true;
    ASSERT_TRUE(AddQuickNote(QDate(2000, 1, 5), "Call Tavo", false, "0930", "", "", 0));
    EXPECT_TRUE(fileExists(marker()));
    UpdateServerWithChangedFiles(data);
    EXPECT_TRUE(fileExists(marker()));

    startServer();
    CheckServerAlive();
    ASSERT_TRUE(gBoolServerAlive);
    UpdateServerWithChangedFiles(data);
    EXPECT_FALSE(fileExists(marker()));
    EXPECT_NE(
        readFile(joinPath(share, ".diary-server/diaries/alice/D200001.dat")).find("Call Tavo"),
        std::string::npos);
}

TEST_F(ExchangeRoundTripTest, BookingsAndCancellationsReachOnlyTheRightMeetings)
{
    startServer();
    InitialiseClient();
    ASSERT_TRUE(gBoolServerAlive);
    const std::string dentist = lineOf({"D200001110001", "20000111", "Health", "1000", "60", "",
                                        "alice", "", "", "", "", "", "", "", "Dentist"});
    writeFile(january(), "\r\n" + dentist + "\r\n");
    const auto inJanuary = [&](const std::string& details) {
        return count(readFile(january()), "\x1f" + details + "\x1f");
    };

    // bob books alice into a meeting, twice over: it is added once.
    const std::string meeting =
        lineOf({"", "20000110", "Meeting", "0930", "60", "Meeting request for alice, ", "bob", "",
                "", "", "", "", "", "Lunch Room", "Budget"});
    for (int booking = 0; booking < 2; ++booking) {
        writeFile(folderOf("bob") + "ADD.TXT", "alice\x1f" + meeting + "\r\n");
        writeFile(folderOf("bob") + "ADD.TXT.OK", "done\r\n");
        takeIncoming("alice", "_4CLIENT.ADD");
        EXPECT_EQ(inJanuary("Budget"), 1u) << booking;
    }
    // The month went to the server with each booking.
    ASSERT_TRUE(
        waitFor([&] { return !fileExists(folderOf("alice") + "D200001.dat_NET.OK"); }, 5000));
    flushMarkers();

    // bob cancels it: alice's copy goes, and bob hears of it.
    bobCancels(meeting);
    EXPECT_FALSE(fileExists(path("_CHANGE_REQUEST.TXT")));
    takeIncoming("alice", "_4CLIENT.CHANGE");
    EXPECT_EQ(inJanuary("Budget"), 0u);
    EXPECT_EQ(inJanuary("Dentist"), 1u);
    const std::string bobsMessages = folderOf("bob") + "_4CLIENT.MESSAGE";
    std::string received;
    EXPECT_TRUE(waitFor(
        [&] {
            SendPendingMessages();
            if (fileExists(bobsMessages)) {
                received += readFile(bobsMessages);
                std::remove(bobsMessages.c_str());
                std::remove((bobsMessages + ".OK").c_str());
            }
            return received.find("CONFIRM: meeting cancelled") != std::string::npos;
        },
        5000))
        << received;

    // bob claims alice's dentist is his meeting: nothing is removed.
    const std::string forged =
        lineOf({"", "20000111", "Meeting", "1000", "60", "Meeting request for alice, ", "bob", "",
                "", "", "", "", "", "", "Dentist"});
    bobCancels(forged);
    takeIncoming("alice", "_4CLIENT.CHANGE");
    EXPECT_EQ(inJanuary("Dentist"), 1u);
    EXPECT_NE(logText().find("no meeting of bob on 20000111 at 1000 in this diary"),
              std::string::npos);
    EXPECT_EQ(tidewire->deletedRecords.size(), 1u);
}

TEST_F(ExchangeRoundTripTest, ALateServerMeetsTheTimeOutsAndItsLateReceiptIsNotTaken)
{
    // The server holds its answers back longer than any of the short waits
    // below can last.
    const int delayMs = 4000;
    startServer(delayMs);
    actAs("alice");
    gBoolNetworkPathFound = gBoolServerAlive = true;  // as the toolbar's "network" command sets
    exchangeWaits() = ExchangeWaits{1, 0, 3};
    writeFile(january(), "\r\n" +
                             lineOf({"D200001050001", "20000105", "Phone", "0930", "15", "", "", "",
                                     "", "", "", "", "", "", "Call Tavo"}) +
                             "\r\n");
    writeFile(marker(), "changed\r\n");

    // A receipt wait of 1 second gives up within 2, and always before the
    // default wait of 3 could.
    QElapsedTimer t;
    t.start();
    UpdateServerWithChangedFiles(data);
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(fileExists(marker()));
    EXPECT_FALSE(gBoolServerAlive);

    // The receipt comes later and is stale by then: the next send must wait
    // for its own, which the server holds back as long again.
    ASSERT_TRUE(
        waitFor([&] { return fileExists(folderOf("alice") + "SERVER.FIN"); }, delayMs + 10000));
    gBoolServerAlive = true;
    exchangeWaits().receiptSeconds = 8;
    t.restart();
    UpdateServerWithChangedFiles(data);
    EXPECT_GE(t.elapsed(), delayMs - 500);
    EXPECT_LT(t.elapsed(), 8000);  // ended by the receipt, not by the wait
    EXPECT_FALSE(fileExists(marker()));
    EXPECT_TRUE(gBoolServerAlive);

    // A search waits the wait given plus 2 seconds for the answer's marker.
    t.restart();
    EXPECT_EQ(ClientDiaryRequest("", "alice, ", "20000101", "20000131"), "");
    EXPECT_GE(t.elapsed(), 1900);
    EXPECT_LT(t.elapsed(), delayMs);  // before the server could answer
    exchangeWaits().searchSeconds = 5;
    const std::string answer = ClientDiaryRequest("", "alice, ", "20000101", "20000131");
    EXPECT_EQ(answer.rfind(";Results for user.alice", 0), 0u) << answer;
}

// The toolbar's own poll takes what the server left for the user at second 0
// of the minute, and not a second before.
TEST_F(ExchangeRoundTripTest, TheToolbarPollTakesAMessageAndABookingAtSecondZero)
{
    startServer();
    InitialiseClient();
    ASSERT_TRUE(gBoolServerAlive);
    actAs("bob");
    SendMessageToUsers("alice, ", "lunch at one");
    const std::string meeting =
        lineOf({"", "20000110", "Meeting", "0930", "60", "Meeting request for alice, ", "bob", "",
                "", "", "", "", "", "Lunch Room", "Budget"});
    writeFile(folderOf("bob") + "ADD.TXT", "alice\x1f" + meeting + "\r\n");
    writeFile(folderOf("bob") + "ADD.TXT.OK", "done\r\n");
    const std::string messages = folderOf("alice") + "_4CLIENT.MESSAGE";
    const std::string bookings = folderOf("alice") + "_4CLIENT.ADD";
    ASSERT_TRUE(waitFor([&] { return fileExists(messages) && fileExists(bookings); }, 5000));
    actAs("alice");

    frmNetToolbarMain toolbar;
    toolbar.timerSecond->stop();
    setNow(QDateTime(QDate(2000, 1, 1), QTime(9, 59, 59)));
    toolbar.timerSecond_Timer();
    EXPECT_TRUE(fileExists(messages));
    EXPECT_TRUE(fileExists(bookings));

    setNow(QDateTime(QDate(2000, 1, 1), QTime(10, 0, 0)));
    toolbar.timerSecond_Timer();
    EXPECT_FALSE(fileExists(messages));
    EXPECT_FALSE(fileExists(bookings));
    EXPECT_EQ(count(readFile(january()),
                    "\x1f"
                    "Budget"
                    "\x1f"),
              1u);
    EXPECT_NE(readFile(data + "messages.log").find(";RX;bob;lunch at one;"), std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
