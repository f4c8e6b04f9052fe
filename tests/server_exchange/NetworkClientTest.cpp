/*
 * Tests the network client's free functions against the program folder, local data folder and
 * shared user folders that NetworkClientEnv sets up. Prompts, program starts and exits are
 * recorded, and the clock is fixed. The tests cover how the user name and local folder are derived
 * and starting with no server or no datapath. They also cover handing keep-alives, messages and
 * bookings to the user's shared folder, plus the message log, its periods, user rows and recipient
 * lists. An outgoing file goes only when the previous one and its ".OK" marker are gone, and the
 * marker's first line comes from markerLineFor over the file's bytes.
 */
#include <sys/stat.h>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "platform/HandOverMarker.h"
#include "server_exchange/NetworkClientEnv.h"

namespace daybrook::test {
namespace {

class NetworkClientTest : public NetworkClientEnv {};

TEST_F(NetworkClientTest, MyUserNameIsTheLastFolderName)
{
    // The name is the last non-empty part of the path, split on / or backslash; a bare name comes
    // back as it is, and an empty path gives an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"/srv/share/alice/", "alice"},
        {"/srv/share/alice", "alice"},
        {"\\\\server\\diary\\bob\\", "bob"},
        {"carol", "carol"},
        {"", ""},
    };
    for (const auto& [folder, name] : cases) {
        glbClientsNetworkDatapath = folder;
        EXPECT_EQ(GetMyUserName(), name) << folder;
    }
}

TEST_F(NetworkClientTest, LocalDiaryFolderAlwaysEndsWithASeparator)
{
    EXPECT_EQ(GetLocalDiaryFolder(), data);
    EXPECT_TRUE(profileWrite(glbIniFile, "diary", "dataPath", path("data")));
    // A dataPath without a trailing slash gets one.
    EXPECT_EQ(GetLocalDiaryFolder(), data);
    EXPECT_TRUE(profileWrite(glbIniFile, "diary", "dataPath", ""));
    // An empty dataPath falls back to the program folder plus a separator.
    EXPECT_EQ(GetLocalDiaryFolder(), folder() + "/");
}

TEST_F(NetworkClientTest, StartWithoutAServerLeavesTheRightState)
{
    // " 1 " counts as local mode: no folder is looked for, nothing is asked.
    useFolder("alice");
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "runLocalModeOnly", "\" 1 \""));
    InitialiseClient();
    EXPECT_TRUE(gBoolLocalModeOnly);
    EXPECT_FALSE(gBoolNetworkPathFound);
    // No CHAT.TXT in alice's folder: in local mode no ping is sent at start.
    EXPECT_FALSE(fileExists(joinPath(share, "alice/CHAT.TXT")));

    // A ping in local mode only says why nothing happens.
    CheckServerAlive();
    // The ping raises one information prompt and leaves local mode on.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "This Client is set to not scan for a server");
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Information);
    EXPECT_TRUE(gBoolLocalModeOnly);

    // A folder that is not there: running local, one log line.
    gBoolLocalModeOnly = false;
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "runLocalModeOnly", "0"));
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "datapath", joinPath(share, "nobody")));
    InitialiseClient();
    EXPECT_FALSE(gBoolNetworkPathFound);
    EXPECT_FALSE(gBoolServerAlive);
    EXPECT_NE(
        readFile(path("testprog.log"))
            .find("Cant find network datapath " + joinPath(share, "nobody") + "/ - Running Local"),
        std::string::npos);
    // A missing folder only logs: no program is started and the client does not end.
    EXPECT_TRUE(starter->starts.empty());
    EXPECT_TRUE(ender->codes.empty());
}

TEST_F(NetworkClientTest, EmptyDatapathStartsTheConfigurationProgramAndEnds)
{
    // The configuration program stands in the program folder.
    writeFile(path("dialcraft"), "#!/bin/sh\n");
    // An executable stub named dialcraft in the program folder, which the client must find and
    // start with no arguments.
    std::filesystem::permissions(path("dialcraft"), std::filesystem::perms::owner_all);
    InitialiseClient();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "Cant find the datapath entry in the [Network] setting in daybrook.ini\r\n"
              "You need to run Dialcraft.exe to configure Tidewire and the Diary");
    EXPECT_EQ(prompt->records()[0].title, "");
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, folder() + "/dialcraft");
    EXPECT_TRUE(starter->starts[0].arguments.empty());
    // After starting it, the client ends with exactly one exit code recorded.
    EXPECT_EQ(ender->codes.size(), 1u);
}

TEST_F(NetworkClientTest, KeepAliveReplacesThePingsAndAnyAnswer)
{
    glbClientsNetworkDatapath = useFolder("alice");
    writeFile(glbClientsNetworkDatapath + "CHAT.TXT", "ping\r\nping\r\n");
    writeFile(glbClientsNetworkDatapath + "CHAT.TXT.OK", "old");
    // Two pings and an old answer stand in the folder. The keep-alive leaves a single stamp line
    // and deletes the old ".OK", so a new answer can be told apart from it.
    SendKeepAlive();
    EXPECT_EQ(readFile(glbClientsNetworkDatapath + "CHAT.TXT"), "20000101 09:05:07\r\n");
    EXPECT_FALSE(fileExists(glbClientsNetworkDatapath + "CHAT.TXT.OK"));
}

TEST_F(NetworkClientTest, MessagesWaitUntilTheServerTookTheLastOne)
{
    glbClientsNetworkDatapath = useFolder("alice");
    const std::string msg = glbClientsNetworkDatapath + "message.txt";

    SendMessageToUsers("bob, ", "first\r\nline");
    // The line break in the text becomes two spaces. The file holds a recipient line, the fixed
    // stamp and the text.
    EXPECT_EQ(readFile(msg), "bob,  , \r\n20000101 09:05:07\r\nfirst  line\r\n");
    // The marker is the line for these bytes followed by a closing line.
    EXPECT_EQ(readFile(msg + ".OK"),
              markerLineFor(readFile(msg)) + "Finished writing request to server\r\n");

    // Not yet taken: the second message waits and is not logged as sent.
    SendMessageToUsers("carol, ", "second");
    EXPECT_EQ(readFile(msg), "bob,  , \r\n20000101 09:05:07\r\nfirst  line\r\n");
    // false because message.txt is still there; the log holds only the first message.
    EXPECT_FALSE(SendPendingMessages());
    const std::string log = readFile(data + "messages.log");
    EXPECT_EQ(log, "20000101 09:05:07;TX;bob, ;first  line;\r\n");

    // The server claims the file, then clears the marker.
    std::remove(msg.c_str());
    std::remove((msg + ".OK").c_str());
    // With both names free, the waiting message goes, is logged as sent and is written to the
    // program log.
    EXPECT_TRUE(SendPendingMessages());
    EXPECT_EQ(readFile(msg), "carol,  , \r\n20000101 09:05:07\r\nsecond\r\n");
    EXPECT_EQ(readFile(data + "messages.log"), log + "20000101 09:05:07;TX;carol, ;second;\r\n");
    EXPECT_NE(readFile(path("testprog.log")).find("alice sent message to carol,  ( second)"),
              std::string::npos);
}

TEST_F(NetworkClientTest, TheOnceASecondSendHandsOverTheWaitingMessages)
{
    // No toolbar of its own drains the outbox: the hand-overs' tick does,
    // whatever the server's state.
    glbClientsNetworkDatapath = useFolder("alice");
    const std::string msg = glbClientsNetworkDatapath + "message.txt";
    SendMessageToUsers("bob, ", "one");
    SendMessageToUsers("bob, ", "two");
    std::remove(msg.c_str());
    std::remove((msg + ".OK").c_str());
    UpdateServerWithChangedFiles(data);
    // Two messages were sent while the first was still at the name. After the server cleared it,
    // the hand-over tick sends the second.
    EXPECT_EQ(readFile(msg), "bob,  , \r\n20000101 09:05:07\r\ntwo\r\n");
    EXPECT_TRUE(fileExists(msg + ".OK"));
    // Nothing is left waiting, so the outbox reports sent.
    EXPECT_TRUE(SendPendingMessages());
}

// The server takes ADD.TXT from its own machine, where no lock of the
// client's is seen: a booking is never written into or through whatever
// stands at the name, and waits until the name and its marker are free.
TEST_F(NetworkClientTest, BookingsWaitWhileAnythingStandsAtTheNameAndThenGoTogether)
{
    const std::string folder = useFolder("alice");
    glbClientsNetworkDatapath = folder;
    const std::string requests = folder + "ADD.TXT";
    const std::string outside = path("outside.txt");
    const struct {
        const char* name;
        std::function<void()> place;
        // Each case places something that must block the hand-over; blocker is what the server
        // would remove to free it. The lowercase add.txt blocks too.
        std::string blocker;  // what the server sets aside or takes
    } cases[] = {
        {"a booking file not yet taken", [&] { writeFile(requests, "earlier\r\n"); }, requests},
        {"its marker alone", [&] { writeFile(requests + ".OK", "done\r\n"); }, requests + ".OK"},
        {"another spelling", [&] { writeFile(folder + "add.txt", "x\r\n"); }, folder + "add.txt"},
        {"a folder", [&] { std::filesystem::create_directory(requests); }, requests},
        {"a link to a file", [&] { std::filesystem::create_symlink(outside, requests); }, requests},
        {"a dangling link", [&] { std::filesystem::create_symlink(path("none"), requests); },
         requests},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(requests.c_str(), 0644), 0); }, requests},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(outside, "not a booking file\r\n");
        c.place();
        // Two queued groups with three booking lines in all.
        ASSERT_TRUE(
            QueueMeetingRequests("bob\x1f"
                                 "first\r\n"));
        ASSERT_TRUE(
            QueueMeetingRequests("bob\x1f"
                                 "second\r\ncarol\x1f"
                                 "second\r\n"));
        // Blocked: nothing goes, and neither the tick nor this call writes through what stands at
        // the name.
        EXPECT_FALSE(SendPendingBookings());
        UpdateServerWithChangedFiles(data);
        // The link's target is never written.
        EXPECT_EQ(readFile(outside), "not a booking file\r\n");
        // A marker is present only in the marker case; while blocked the client writes none.
        EXPECT_EQ(fileExists(requests + ".OK"), c.blocker == requests + ".OK");

        std::filesystem::remove_all(c.blocker);
        UpdateServerWithChangedFiles(data);
        // Both groups go as one file, in queue order, and the marker has one done line per group.
        EXPECT_EQ(readFile(requests),
                  "bob\x1f"
                  "first\r\nbob\x1f"
                  "second\r\ncarol\x1f"
                  "second\r\n");
        EXPECT_EQ(readFile(requests + ".OK"),
                  markerLineFor(readFile(requests)) + "done\r\ndone\r\n");
        EXPECT_TRUE(SendPendingBookings());
        std::filesystem::remove(requests);
        std::filesystem::remove(requests + ".OK");
    }
    // Nothing but the two files was ever left in the folder.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().rfind(".add.txt.lock", 0), 0u) << e.path();
}

TEST_F(NetworkClientTest, APollDuringThePresenceCheckLeavesItsPingAlone)
{
    // Alive since the last check, so the poll would send its keep-alive; the
    // server answers a little later, and only a ping that is still there.
    glbClientsNetworkDatapath = useFolder("alice");
    gBoolServerAlive = true;
    // Server alive and pings each minute on, so a poll would normally send its keep-alive.
    glbPingEachMinute = "YES";
    const std::string chat = glbClientsNetworkDatapath + "CHAT.TXT";
    // At 20 ms a poll runs during CheckServerAlive's wait. At 300 ms the server answers only if
    // the ping text is still in CHAT.TXT, so a poll that overwrote it would make the check fail.
    QTimer::singleShot(20, [] { CheckIncomingFiles(); });
    QTimer::singleShot(300, [&] {
        if (readFile(chat).find("Hi there server!") != std::string::npos)
            writeFile(chat + ".OK", "here\r\n");
    });
    CheckServerAlive();
    EXPECT_TRUE(gBoolServerAlive);
}

TEST_F(NetworkClientTest, MessageLogLinesAndPeriods)
{
    // Either a user or a text is enough for a line; neither writes nothing.
    LogMessage("", "RX", "text only");
    LogMessage("bob", "RX", " ");
    LogMessage(" ", "RX", "");
    EXPECT_EQ(readFile(data + "messages.log"),
              "20000101 09:05:07;RX;;text only;\r\n20000101 09:05:07;RX;bob; ;\r\n");

    // Traced against 15 Dec 2000: period 0 keeps everything and 1 only that day. Period 2 keeps
    // stamps whose month is 12, so 19991203 passes and 20001115 fails. Period 3 keeps the year
    // 2000, and 4 keeps nothing.
    setNow(QDateTime(QDate(2000, 12, 15), QTime(10, 0)));
    const struct {
        const char* stamp;
        std::int16_t period;
        bool shown;
    } cases[] = {
        {"19991201 08:00:00", 0, true},  {"20001215 08:00:00", 1, true},
        {"20001214 08:00:00", 1, false}, {"19991203 08:00:00", 2, true},
        {"20001115 08:00:00", 2, false}, {"20000101 08:00:00", 3, true},
        {"19991231 08:00:00", 3, false}, {"20001215 08:00:00", 4, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInPeriod(c.stamp, c.period), c.shown) << c.stamp << " " << c.period;
}

TEST_F(NetworkClientTest, ShowMessageLogListsThePeriodsEntries)
{
    setNow(QDateTime(QDate(2000, 12, 15), QTime(10, 0)));
    // With period 3 the blank line, the unstamped line and last year's line drop out, and so does
    // the SV entry, leaving two rows.
    writeFile(data + "messages.log",
              "20001215 08:30:00;RX;bob;hello;\r\n"
              "\r\n"
              "20001203 17:00:00;TX;carol, ;see you;\r\n"
              ";TX;nobody;no stamp;\r\n"
              "20001210 09:00:00;SV;alice;;\r\n"
              "19991104 09:00:00;EV;bob;last year;\r\n");
    gBoolNewMessage = true;
    QTreeWidget list;
    list.setColumnCount(4);
    ShowMessageLog(data + "messages.log", &list, 3);
    // Showing the log clears the new-message flag.
    EXPECT_FALSE(gBoolNewMessage);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    const QTreeWidgetItem* today = list.topLevelItem(0);
    // A row from today shows only the time.
    EXPECT_EQ(today->text(0), "08:30:00");
    EXPECT_EQ(today->text(1), "bob");
    EXPECT_EQ(today->text(2), "RX");
    EXPECT_EQ(today->text(3), "hello");
    // A row from an earlier day shows a leading space, then MMDD and the time.
    EXPECT_EQ(list.topLevelItem(1)->text(0), " 1203 17:00:00");
}

// One case: the input line, whether the server is up, and the expected name, status text, status
// colour and bold.
struct UserRow {
    const char* line;
    bool alive;
    const char* name;
    const char* status;
    QColor colour;  // invalid: none set
    bool bold;
};

TEST_F(NetworkClientTest, UserRowsShowStatusColourAndOwnName)
{
    glbClientsNetworkDatapath = "/share/alice/";
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
    // With the server up, a missing status reads Offline in red, and HUH is green. Spaces around
    // the name are trimmed. With the server down a status reads unknown, yet alice, matched in any
    // case, keeps blue and bold. alice with N/A is red and bold.
    const UserRow rows[] = {
        {"bob,", true, "bob", "Offline", red, false},
        {"bob", true, "bob", "Offline", red, false},
        {",LOGGED ON", true, ",LOGGED ON", "Offline", red, false},
        {" bob , logged on", true, "bob", "logged on", QColor(), true},
        {"bob,HUH", true, "bob", "HUH", green, false},
        {"bob,LOGGED ON", false, "bob", "unknown", QColor(), false},
        {"ALICE,LOGGED ON", true, "ALICE", "LOGGED ON", blue, true},
        {"alice,LOGGED ON", false, "alice", "unknown", blue, true},
        {"alice,N/A", true, "alice", "N/A", red, true},
    };
    for (const UserRow& r : rows) {
        gBoolServerAlive = r.alive;
        QTreeWidget list;
        list.setColumnCount(2);
        AddUserToList(&list, r.line);
        const QTreeWidgetItem* item = list.topLevelItem(0);
        EXPECT_EQ(item->text(0).toStdString(), r.name) << r.line;
        // The UserRole data holds the trimmed name too.
        EXPECT_EQ(item->data(0, Qt::UserRole).toString().toStdString(), r.name) << r.line;
        EXPECT_EQ(item->text(1).toStdString(), r.status) << r.line;
        EXPECT_EQ(item->font(0).bold(), r.bold) << r.line;
        if (r.colour.isValid())
            EXPECT_EQ(item->foreground(1).color(), r.colour) << r.line;
        else
            EXPECT_EQ(item->foreground(1).style(), Qt::NoBrush) << r.line;
    }
}

TEST_F(NetworkClientTest, UserListComesFromTheLocalCopyWhenTheServerIsDown)
{
    glbClientsNetworkDatapath = useFolder("alice");
    writeFile(glbClientsNetworkDatapath + "USERS.TXT", "server copy\r\n");
    // The local copy has a blank-only line, which is skipped.
    writeFile(data + "users.txt", "alice,LOGGED ON\r\n  \r\nbob,OFFLINE\r\n");

    QListWidget box;
    box.addItem("old");
    // Server down: the list is read from data/users.txt, and the old item is cleared first.
    LoadUserList(&box);
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.item(0)->text(), "alice,LOGGED ON");

    QTreeWidget view;
    view.setProperty(ListViewCheckBoxesProperty, true);
    gBoolServerAlive = true;
    // With the server up the share's USERS.TXT is read instead, and the checkbox property makes
    // each row checked.
    LoadUserList(&view);
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(view.topLevelItem(0)->text(0), "server copy");
    EXPECT_EQ(view.topLevelItem(0)->checkState(0), Qt::Checked);
}

TEST_F(NetworkClientTest, SelectedUsersMakeARecipientList)
{
    glbClientsNetworkDatapath = "/share/alice/";
    QTreeWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (const char* name : {"alice (you)", "bob", "carol"})
        new QTreeWidgetItem(&list, QStringList{name});
    // Nothing selected gives an empty list.
    EXPECT_EQ(GetSelectedUsers(&list, true), "");
    list.topLevelItem(0)->setSelected(true);
    // With false, the own row is left out, so selecting only it gives nothing.
    EXPECT_EQ(GetSelectedUsers(&list, false), "");
    list.topLevelItem(2)->setSelected(true);
    // With true, the own row is listed as plain alice without the "(you)" text; every name is
    // followed by ", ".
    EXPECT_EQ(GetSelectedUsers(&list, true), "alice, carol, ");
    EXPECT_EQ(GetSelectedUsers(&list, false), "carol, ");
}

}  // namespace
}  // namespace daybrook::test
