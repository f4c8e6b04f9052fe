#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

#include "diary_store/DiaryChanges.h"
#include "diary_store/DiaryStoreState.h"
#include "platform/Files.h"
#include "platform/FolderWatch.h"
#include "platform/HandOverMarker.h"
#include "platform/Wait.h"
#include "server_exchange/ExchangeEnv.h"

namespace daybrook::test {
namespace {

class ExchangeSendTest : public ExchangeEnv {
protected:
    std::string marker(const std::string& dataName) const
    {
        return path(dataName + ".dataChanged");
    }
    void mark(const std::string& dataName) { writeFile(marker(dataName), "changed\r\n"); }
};

EventRecord recordOf(const std::string& line)
{
    EventRecord r;
    ParseRecordLine(line, r);
    return r;
}

TEST_F(ExchangeSendTest, FilterByLevelKeepsAllFifteenSeparators)
{
    const std::string full = lineOf({"D200001050001", "20000105", "Meeting", "0930", "60",
                                     "Meeting request for bob, ", "alice", "http://x", "J1",
                                     "20000105", "0915", "2", "Open", "Lunch Room", "Budget"});
    const std::string level1 = lineOf(
        {"D200001050001", "20000105", "", "0930", "60", "", "", "", "", "", "", "", "", "", ""});
    // The time and the location alone, as level 2 promises.
    const std::string level2 = lineOf({"D200001050001", "20000105", "", "0930", "60", "", "", "",
                                       "", "", "", "", "", "Lunch Room", ""});
    const std::string usage = lineOf({"D200001050002", "20000105", "PCUsage", "1000", "5", "", "",
                                      "", "", "", "", "", "", "", "editor"});
    const std::string file = lineOf({"D200001050003", "20000105", "", "1010", "1", "PCFile", "", "",
                                     "", "", "", "", "", "", "a.txt"});
    const std::string privateOne = lineOf({"D200001050004", "20000105", "", "1100", "30", "", "",
                                           "", "", "", "", "", " private ", "", "Doctor"});
    const std::string blank =
        lineOf({"", "20000105", "", "", "30", "", "", "", "", "", "", "", "", "", ""});

    const struct {
        const char* level;
        std::string full, usage, file;
    } cases[] = {
        {"0", "", "", ""},     {"", "", "", ""},    {"1", level1, "", ""},
        {"2", level2, "", ""}, {"3", full, "", ""}, {" 4 ", full, usage, file},
        {"5", "", "", ""},
    };
    const std::string sep(1, '\x1f');
    for (const auto& c : cases) {
        glbSecurityLevel = c.level;
        EXPECT_EQ(FormatRecordForServer(recordOf(full), sep, ""), c.full) << c.level;
        EXPECT_EQ(FormatRecordForServer(recordOf(usage), sep, ""), c.usage) << c.level;
        EXPECT_EQ(FormatRecordForServer(recordOf(file), sep, ""), c.file) << c.level;
        // Private in any spelling, and a record without id, time, reference
        // and details, never leave the diary.
        EXPECT_EQ(FormatRecordForServer(recordOf(privateOne), sep, ""), "") << c.level;
        EXPECT_EQ(FormatRecordForServer(recordOf(blank), sep, ""), "") << c.level;
    }
    glbSecurityLevel = "1";
    EXPECT_EQ(std::count(level1.begin(), level1.end(), '\x1f'), 15);
    EXPECT_EQ(FormatRecordForServer(recordOf(full), "|", "END"),
              "D200001050001|20000105||0930|60|||||||||||END");
}

// The configuration program, run by itself or from another program, changes
// the level without the toolbar hearing of it: each hand-over reads it.
TEST_F(ExchangeSendTest, EachHandOverFiltersAtTheLevelTheSettingsHoldThen)
{
    FakeServer server(alice);
    const std::string month = data + "D200001.dat";
    const std::string review = lineOf({"D200001050001", "20000105", "Solicitor", "0930", "60",
                                       "Call", "bob", "/home/alice/letter.odt", "J1", "20000105",
                                       "0915", "2", "Open", "Room 2", "Review notes"});
    const std::string usage = lineOf({"D200001050002", "20000105", "PCUsage", "1000", "5", "", "",
                                      "", "", "", "", "", "", "", "editor"});
    writeFile(month, "\r\n" + review + "\r\n" + usage + "\r\n");
    glbSecurityLevel = "4";  // as the toolbar read it at its start
    for (const char* level : {"4", "2", "0"}) {
        setSecurityLevel(level);
        ASSERT_TRUE(SendDataFileToServer(month, false)) << level;
    }
    ASSERT_EQ(server.contents.size(), 3u);
    EXPECT_EQ(server.contents[0], review + "\r\n" + usage + "\r\n");
    // Level 2: the identifier, date, time, length and location, every other
    // field empty in its place.
    EXPECT_EQ(server.contents[1], lineOf({"D200001050001", "20000105", "", "0930", "60", "", "", "",
                                          "", "", "", "", "", "Room 2", ""}) +
                                      "\r\n");
    EXPECT_EQ(server.contents[2], "");
}

// A stricter level reaches every copy the server holds: the once-a-second
// send hands each diary file over again at it, one a call, also where the
// level was made stricter while no toolbar ran, or a hand-over went at a
// looser level no call saw.
TEST_F(ExchangeSendTest, AStricterLevelSendsEveryDiaryFileAgainOneACall)
{
    FakeServer server(alice);
    const auto event = [](const char* id, const char* date) {
        return lineOf({id, date, "Solicitor", "0930", "60", "", "", "", "", "", "", "", "",
                       "Room 2", "Review notes"}) +
               "\r\n";
    };
    writeFile(data + "D200001.dat", "\r\n" + event("D200001050001", "20000105"));
    writeFile(data + "D200002.dat", "\r\n" + event("D200002070001", "20000207"));
    writeFile(data + "tasks.dat", event("T1", "20000110"));
    writeFile(data + "notes.txt", "not a diary file\r\n");
    const std::vector<std::string> all = {"D200001.dat_NET", "D200002.dat_NET", "tasks.dat_NET"};
    // Each call hands over the next file, at the level given.
    const auto sendsEachAgain = [&](const char* level) {
        SCOPED_TRACE(level);
        const std::size_t before = server.taken.size();
        for (std::size_t second = 1; second <= all.size() + 1; ++second) {
            UpdateServerWithChangedFiles(data);
            EXPECT_EQ(server.taken.size(), before + std::min(second, all.size()));
        }
        ASSERT_EQ(std::vector<std::string>(server.taken.begin() + before, server.taken.end()), all);
        for (std::size_t i = before; i < server.contents.size(); ++i) {
            EXPECT_EQ(server.contents[i].find("Review notes"), std::string::npos);
            EXPECT_EQ(server.contents[i].find("Room 2") != std::string::npos,
                      std::string(level) == "2");
        }
    };

    UpdateServerWithChangedFiles(data);
    EXPECT_TRUE(server.taken.empty());
    setSecurityLevel("2");
    sendsEachAgain("2");
    EXPECT_EQ(count(logText(),
                    "Security level 2 is stricter than the server's copies may be at - "
                    "3 diary files go to the server again"),
              1u);

    // A looser level sends nothing again; made stricter while the toolbar
    // was down, it is noticed at the toolbar's start.
    setSecurityLevel("3");
    UpdateServerWithChangedFiles(data);
    EXPECT_EQ(server.taken.size(), 3u);
    networkClientState().reset();
    setSecurityLevel("1");
    sendsEachAgain("1");

    // A month handed over at a looser level between two calls goes again
    // once the level is back.
    setSecurityLevel("4");
    ASSERT_TRUE(SendDataFileToServer(data + "D200001.dat", false));
    setSecurityLevel("1");
    sendsEachAgain("1");
}

TEST_F(ExchangeSendTest, WhileTheServerIsDownMarkersWaitAndTheLineIsLoggedOnce)
{
    gBoolServerAlive = false;
    writeFile(data + "D200001.dat", "\r\n");
    mark("D200001.dat");
    for (int second = 0; second < 3; ++second) UpdateServerWithChangedFiles(data);
    EXPECT_TRUE(fileExists(marker("D200001.dat")));
    EXPECT_FALSE(fileExists(alice + "D200001.dat_NET"));
    EXPECT_EQ(count(logText(), "Server not alive - not SaveFileToMyNetworkDatapathForServer"), 1u);

    // A resend of a file without a marker leaves one, so the file goes later.
    writeFile(data + "D200002.dat", "\r\n");
    EXPECT_FALSE(SendDataFileToServer(data + "D200002.dat", true));
    EXPECT_TRUE(fileExists(marker("D200002.dat")));
}

TEST_F(ExchangeSendTest, OneMarkerPerCallAndOnlyDiaryFilesAreSent)
{
    FakeServer server(alice);
    setSecurityLevel("1");
    const std::string event = lineOf({"D200001050001", "20000105", "Phone", "0930", "15", "", "",
                                      "", "", "", "", "", "", "", "Call Tavo"});
    writeFile(data + "D200001.dat", "\r\n" + event + "\r\n");
    writeFile(data + "tasks.dat", event + "\r\n");
    writeFile(data + "secret.txt", "do not send\r\n");
    for (const char* name :
         {"D200001.dat", "D200002.dat", "tasks.dat", "secret.txt", "D000101.DAT"})
        mark(name);

    // January goes first and alone; its filtered copy stays beside it.
    UpdateServerWithChangedFiles(data);
    EXPECT_FALSE(fileExists(marker("D200001.dat")));
    EXPECT_TRUE(fileExists(marker("tasks.dat")));
    const std::string sent = lineOf({"D200001050001", "20000105", "", "0930", "15", "", "", "", "",
                                     "", "", "", "", "", ""}) +
                             "\r\n";
    EXPECT_EQ(readFile(data + "D200001.dat_NET"), sent);
    ASSERT_EQ(server.taken, std::vector<std::string>{"D200001.dat_NET"});
    EXPECT_EQ(server.contents[0], sent);
    EXPECT_NE(readFile(data + "messages.log")
                  .find(";SV;alice;saved file modified by diary to "
                        "server;"),
              std::string::npos);

    // February has no file: its marker stays, logged once, and does not hold
    // up the task file behind it.
    for (int second = 0; second < 4; ++second) UpdateServerWithChangedFiles(data);
    EXPECT_EQ(server.taken, (std::vector<std::string>{"D200001.dat_NET", "tasks.dat_NET"}));
    EXPECT_TRUE(fileExists(marker("D200002.dat")));
    EXPECT_FALSE(fileExists(data + "D200002.dat_NET"));
    const std::string log = logText();
    EXPECT_EQ(count(log, "testprogERROR saving to server.  file: " + data +
                             "D200002.dat (UpdateServerWithChangedFiles)"),
              1u);
    // Markers naming other files are left alone.
    EXPECT_TRUE(fileExists(marker("secret.txt")));
    EXPECT_TRUE(fileExists(marker("D000101.DAT")));
    EXPECT_FALSE(fileExists(alice + "secret.txt_NET"));
    EXPECT_EQ(count(log, "The change marker secret.txt.dataChanged names no diary file"), 1u);
}

// The program folder is listed again only when it may hold something new:
// a marker written after looks that found nothing goes on the next call,
// seen by the folder's watch, or, on a share whose changes this machine may
// not see, because the folder is then listed on every call.
TEST_F(ExchangeSendTest, JoinedRecordsGoAsTheRecordsEveryReaderSees)
{
    // Two records that lost the line end between them, and a lone CR.
    FakeServer server(alice);
    setSecurityLevel("1");
    const std::string first = lineOf({"D200001050001", "20000105", "Phone", "0930", "15", "", "",
                                      "", "", "", "", "", "", "", "Call Tavo"});
    const std::string second = lineOf({"D200001060002", "20000106", "Visit", "1000", "30", "", "",
                                       "", "", "", "", "", "", "", "See Ulla"});
    const std::string third = lineOf({"D200001070003", "20000107", "Memo", "1100", "5", "", "", "",
                                      "", "", "", "", "", "", "Post"});
    writeFile(data + "D200001.dat", first + second + "\r" + third + "\r\n");
    mark("D200001.dat");
    UpdateServerWithChangedFiles(data);
    ASSERT_EQ(server.taken, std::vector<std::string>{"D200001.dat_NET"});
    const auto filtered = [](const char* id, const char* date, const char* time,
                             const char* length) {
        return lineOf({id, date, "", time, length, "", "", "", "", "", "", "", "", "", ""}) +
               "\r\n";
    };
    EXPECT_EQ(server.contents[0], filtered("D200001050001", "20000105", "0930", "15") +
                                      filtered("D200001060002", "20000106", "1000", "30") +
                                      filtered("D200001070003", "20000107", "1100", "5"));
}

TEST_F(ExchangeSendTest, AMarkerWrittenAfterLooksThatFoundNothingGoesOnTheNextCall)
{
    const std::string event = lineOf({"D200001050001", "20000105", "Phone", "0930", "15", "", "",
                                      "", "", "", "", "", "", "", "Call Tavo"});
    writeFile(data + "D200001.dat", event + "\r\n");
    for (const bool share : {false, true}) {
        SCOPED_TRACE(share ? "a network share" : "a local folder");
        networkClientState().reset();
        if (share) setFileSystemTypeProbe([](const std::string&) { return CifsFileSystem; });
        FakeServer server(alice);
        for (int second = 0; second < 3; ++second) UpdateServerWithChangedFiles(data);
        EXPECT_TRUE(server.taken.empty());
        mark("D200001.dat");
        UpdateServerWithChangedFiles(data);
        EXPECT_EQ(server.taken, std::vector<std::string>{"D200001.dat_NET"});
        EXPECT_FALSE(fileExists(marker("D200001.dat")));
        setFileSystemTypeProbe(nullptr);
    }
}

// The month save and the task save leave the one marker the sender reads:
// a send that fails puts it back as it was, together with a line a save
// wrote while it was taken; a confirmed send deletes it.
TEST_F(ExchangeSendTest, TheSaversMarkersAreTakenSentAndPutBackByTheSender)
{
    const std::string event = lineOf({"D200001050001", "20000105", "Phone", "0930", "15", "", "",
                                      "", "", "", "", "", "", "", "Call Tavo"});
    writeFile(data + "D200001.dat", event + "\r\n");
    LoadDiaryData(QDate(2000, 1, 5));
    ASSERT_TRUE(SaveDiaryArray());
    int error = 0;
    ASSERT_TRUE(saveLinesMerged(data + "tasks.dat", {event}, error));
    const std::string once = std::string(ChangeMarker::ChangedLine) + "\r\n";
    EXPECT_EQ(readFile(marker("D200001.dat")), once);
    EXPECT_EQ(readFile(marker("tasks.dat")), once);

    // The server has not taken the month handed over before: the send fails.
    writeFile(alice + "D200001.dat_NET.OK", "earlier");
    UpdateServerWithChangedFiles(data);
    EXPECT_EQ(readFile(marker("D200001.dat")), once);

    // A save while the sender holds the marker adds its own line to it.
    auto taken = ChangeMarker::fromName("D200001.dat.dataChanged");
    ASSERT_TRUE(taken && taken->take());
    EXPECT_FALSE(fileExists(marker("D200001.dat")));
    ASSERT_TRUE(SaveDiaryArray());
    ASSERT_TRUE(taken->putBack());
    EXPECT_EQ(readFile(marker("D200001.dat")), once + once);
    EXPECT_FALSE(fileExists(taken->takenPath()));

    std::remove((alice + "D200001.dat_NET.OK").c_str());
    FakeServer server(alice);
    for (int second = 0; second < 2; ++second) UpdateServerWithChangedFiles(data);
    EXPECT_EQ(server.taken, (std::vector<std::string>{"D200001.dat_NET", "tasks.dat_NET"}));
    EXPECT_FALSE(fileExists(marker("D200001.dat")));
    EXPECT_FALSE(fileExists(marker("tasks.dat")));
}

// A month changed by a program that could not write its change marker, and
// that ended before its next change (Jotwell after its one add, Almanor
// closed): the marker it owes waits in the data folder, and the toolbar's
// next send writes it, so the month reaches the server. A marker that cannot
// be recorded either is logged, and owed by that program alone.
TEST_F(ExchangeSendTest, AMarkerOwedByAProgramThatEndedGoesWithTheToolbarsNextSend)
{
    const std::string owedRecord = data + "owedChangeMarkers.txt";
    const auto add = [&](const std::string& date, const std::string& details) {
        EventRecord record = recordOf(
            lineOf({"", date, "Phone", "0930", "15", "", "", "", "", "", "", "", "", "", details}));
        ASSERT_TRUE(addEvent(record));
    };
    // A folder at the marker's name: the add stands, its marker does not.
    std::filesystem::create_directories(marker("D200001.dat"));
    add("20000105", "Call Tavo");
    EXPECT_EQ(readFile(owedRecord), "D200001.dat\r\n");
    diaryStore().reset();
    std::filesystem::remove(marker("D200001.dat"));

    FakeServer server(alice);
    for (int second = 0; second < 3 && server.taken.empty(); ++second)
        UpdateServerWithChangedFiles(data);
    ASSERT_EQ(server.taken, std::vector<std::string>{"D200001.dat_NET"});
    EXPECT_NE(server.contents[0].find("Call Tavo"), std::string::npos);
    EXPECT_FALSE(fileExists(marker("D200001.dat")));
    EXPECT_FALSE(fileExists(owedRecord));
    EXPECT_EQ(count(logText(), "The change marker of " + data + "D200001.dat is written now"), 1u);

    // Neither the marker nor the record can be written: one level-0 line,
    // and the program's next change writes the marker with its own.
    std::filesystem::create_directories(marker("D200002.dat"));
    std::filesystem::create_directories(owedRecord);
    add("20000203", "Dentist");
    EXPECT_NE(logText().find("Could not record the change marker owed for " + data +
                             "D200002.dat in " + owedRecord),
              std::string::npos);
    std::filesystem::remove(marker("D200002.dat"));
    std::filesystem::remove(owedRecord);
    add("20000110", "Lunch");
    EXPECT_TRUE(fileExists(marker("D200002.dat")));
    EXPECT_TRUE(fileExists(marker("D200001.dat")));
    EXPECT_FALSE(fileExists(owedRecord));
}

TEST_F(ExchangeSendTest, ChangeRequestWaitsBehindOneNotTakenAndGoesWhole)
{
    const std::string request = path("_CHANGE_REQUEST.TXT");
    const std::string group = "; 20000101 09:05:07 by PC User alice\r\nOLD x\r\nNEW y\r\n";
    writeFile(request, group);
    writeFile(alice + "_CHANGE_REQUEST.TXT", "earlier");
    writeFile(alice + "_CHANGE_REQUEST.TXT.OK", "earlier");

    UpdateServerWithChangedFiles(data);
    EXPECT_EQ(readFile(alice + "_CHANGE_REQUEST.TXT"), "earlier");
    EXPECT_EQ(readFile(request), group);

    // Taken by the server; while the toolbar hands over one of its own the
    // file is left alone.
    std::remove((alice + "_CHANGE_REQUEST.TXT").c_str());
    std::remove((alice + "_CHANGE_REQUEST.TXT.OK").c_str());
    gBoolSkipChangeRequest = true;
    UpdateServerWithChangedFiles(data);
    EXPECT_FALSE(fileExists(alice + "_CHANGE_REQUEST.TXT"));
    gBoolSkipChangeRequest = false;

    // A failed copy keeps the file and says so once. What it wrote stays at
    // the name, which the server takes once it stood unmarked.
    for (int failure = 0; failure < 2; ++failure) {
        injectWriteFailure(1);
        UpdateServerWithChangedFiles(data);
        EXPECT_TRUE(group.starts_with(readFile(alice + "_CHANGE_REQUEST.TXT")));
        std::remove((alice + "_CHANGE_REQUEST.TXT").c_str());
    }
    injectWriteFailure(0);
    EXPECT_EQ(readFile(request), group);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "Error occurred in SaveFileToMyNetworkDatapathForServer\r\ncopying " + request +
                  "\r\nto " + alice + "_CHANGE_REQUEST.TXT");

    UpdateServerWithChangedFiles(data);
    EXPECT_EQ(readFile(alice + "_CHANGE_REQUEST.TXT"), group);
    EXPECT_EQ(readFile(alice + "_CHANGE_REQUEST.TXT.OK"),
              markerLineFor(group) + "this was saved by the client on 2000-01-01 09:05:07\r\n");
    EXPECT_FALSE(fileExists(request));
}

TEST_F(ExchangeSendTest, NoReceiptKeepsTheMarkerAndAStaleReceiptNeverCounts)
{
    writeFile(data + "D200001.dat", "\r\n");
    mark("D200001.dat");
    writeFile(alice + "SERVER.FIN", "from an earlier send");
    // Waiting for the receipt lets timers run: a poll tick meanwhile must not
    // start another exchange.
    writeFile(alice + "_4CLIENT.MESSAGE", "20000101 09:00:00\r\nbob\r\nhi\r\n");
    bool ticked = false;
    QTimer::singleShot(200, [&] {
        CheckIncomingFiles();
        UpdateServerWithChangedFiles(data);
        ticked = true;
    });

    QElapsedTimer t;
    t.start();
    UpdateServerWithChangedFiles(data);
    const qint64 waited = t.elapsed();
    EXPECT_TRUE(ticked);
    // The receipt's wait of 1 second ends within 2, and always before the
    // default wait of 3 could.
    EXPECT_GE(waited, 900);
    EXPECT_LT(waited, 3000);
    EXPECT_TRUE(fileExists(alice + "_4CLIENT.MESSAGE"));

    EXPECT_TRUE(fileExists(marker("D200001.dat")));
    EXPECT_FALSE(gBoolServerAlive);
    EXPECT_EQ(notices(), std::vector<std::string>{"alice : Server Did not respond"});
    const std::string log = logText();
    EXPECT_NE(log.find("ERROR - File was not confirmed saved by the server (server may not be "
                       "running)"),
              std::string::npos);
    EXPECT_EQ(log.find("File was confirmed saved by the server"), std::string::npos);
    EXPECT_FALSE(fileExists(data + "messages.log"));
}

// The server answers every month it stores with the one "SERVER.FIN". A
// send started while another hand-over waits for its receipt (a note typed
// into the toolbar during the once-a-second send, or a tick during the
// note's send) leaves that receipt to the hand-over it belongs to: its own
// month stays marked and goes with the next once-a-second send. No box, and
// the server still counts as there.
TEST_F(ExchangeSendTest, ASendDuringAnotherHandOversWaitLeavesItsReceiptAndGoesLater)
{
    const std::string event = lineOf({"D200001050001", "20000105", "Phone", "0930", "15", "", "",
                                      "", "", "", "", "", "", "", "Call Tavo"});
    writeFile(data + "D200001.dat", event + "\r\n");
    writeFile(data + "D200002.dat", event + "\r\n");
    // The month a tick sends is marked, as Almanor's save leaves it.
    const auto tick = [&] { UpdateServerWithChangedFiles(data); };
    const auto note = [&] { SendDataFileToServer(data + "D200001.dat", false); };
    const struct {
        const char* name;
        std::function<void()> first, second;
        std::string firstMonth, secondMonth;
    } cases[] = {
        {"a note during the tick's send", tick, note, "D200002.dat", "D200001.dat"},
        {"a tick during the note's send", note, tick, "D200001.dat", "D200002.dat"},
    };
    exchangeWaits().receiptSeconds = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        networkClientState().reset();
        gBoolServerAlive = true;
        mark("D200002.dat");
        // The server comes to the folder once the second send has begun.
        std::optional<FakeServer> server;
        QTimer::singleShot(50, [&] {
            QTimer::singleShot(100, [&] { server.emplace(alice); });
            c.second();
        });
        c.first();

        EXPECT_TRUE(notices().empty());
        EXPECT_TRUE(gBoolServerAlive);
        ASSERT_TRUE(server);
        EXPECT_EQ(server->taken, std::vector<std::string>{c.firstMonth + "_NET"});
        EXPECT_FALSE(fileExists(marker(c.firstMonth)));
        EXPECT_TRUE(fileExists(marker(c.secondMonth)));

        tick();
        EXPECT_EQ(server->taken,
                  (std::vector<std::string>{c.firstMonth + "_NET", c.secondMonth + "_NET"}));
        EXPECT_FALSE(fileExists(marker(c.secondMonth)));
        EXPECT_TRUE(notices().empty());
    }
    const std::string log = logText();
    EXPECT_EQ(log.find("File was not confirmed"), std::string::npos);
    EXPECT_EQ(count(log, "D200001.dat_NET waits - another hand-over to the server is under way"),
              1u);
}

}  // namespace
}  // namespace daybrook::test
