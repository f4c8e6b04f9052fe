// What whoever can write the share can put at the name of a file a client
// writes into its network folder: a link to a file or a folder outside, a
// pipe, a folder. Each writer (Gatherly's booking, Tidewire's start with its
// ping and its log-on line) goes on at once, writes nothing outside and
// never counts the write as done; the diary server sets the entry aside
// with one log line, and the next request at that name is taken. The
// writers run in this process, a diary server on the share beside them.
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "common/PipeUnblocker.h"
#include "common/TestEnv.h"
#include "diary_server/DiaryServer.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "multiuser/frmPlanMeeting.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "server_exchange/modNetworkClient.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook::test {
namespace {

enum class Hostile { LinkToFile, LinkToFolder, Pipe, Folder };

const char* nameOf(Hostile h)
{
    switch (h) {
        case Hostile::LinkToFile:
            return "a link to a file outside";
        case Hostile::LinkToFolder:
            return "a link to a folder outside";
        case Hostile::Pipe:
            return "a pipe";
        case Hostile::Folder:
            return "a folder";
    }
    return "";
}

class HostileNetworkNames : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        share = path("share");
        outside = path("outside");
        data = path("data") + "/";
        for (const std::string& f : {share + "/bob", outside + "/folder", data})
            QDir().mkpath(QString::fromStdString(f));
        writeFile(outside + "/target.txt", "private\r\n");
        ASSERT_TRUE(profileWrite(glbIniFile, "diary", "dataPath", data));
        ASSERT_TRUE(profileWrite(glbIniFile, "network", "security", "3"));
        gBoolLocalModeOnly = gBoolServerAlive = false;
        polling.setInterval(20);
        QObject::connect(&polling, &QTimer::timeout, [this] { server->poll(); });
        // The server's answer to a ping alone, for a start whose folder
        // must stay as the test made it until the client has written.
        answering.setInterval(20);
        QObject::connect(&answering, &QTimer::timeout, [this] {
            if (readFile(mine + "CHAT.TXT").find("Hi there server!") != std::string::npos &&
                !fileExists(mine + "CHAT.TXT.OK"))
                writeFile(mine + "CHAT.TXT.OK", "server is here\r\n");
        });
    }
    void TearDown() override
    {
        polling.stop();
        answering.stop();
        resetToolbarProgram();
        glbClientsNetworkDatapath.clear();
        TestEnv::TearDown();
    }

    // A user of its own for each case, served by a server started afresh.
    void newUser(const std::string& name)
    {
        user = name;
        mine = share + "/" + user + "/";
        QDir().mkpath(QString::fromStdString(mine));
        ASSERT_TRUE(profileWrite(glbIniFile, "Network", "datapath", mine));
        glbClientsNetworkDatapath = mine;
        gBoolServerAlive = false;  // the booking window lists the local users
        writeFile(data + "USERS.TXT", user + "\r\nbob\r\n");
        serverLog.clear();
        server = std::make_unique<DiaryServer>(
            share, [this](const std::string& line) { serverLog.push_back(line); });
        ASSERT_TRUE(server->start());
    }

    void put(Hostile h, const std::string& at)
    {
        switch (h) {
            case Hostile::LinkToFile:
                ASSERT_EQ(::symlink((outside + "/target.txt").c_str(), at.c_str()), 0);
                break;
            case Hostile::LinkToFolder:
                ASSERT_EQ(::symlink((outside + "/folder").c_str(), at.c_str()), 0);
                break;
            case Hostile::Pipe:
                ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
                break;
            case Hostile::Folder:
                ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at)));
                break;
        }
    }
    static mode_t typeAt(const std::string& at)
    {
        struct stat st {};
        return ::lstat(at.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    }

    // Runs a writer against the hostile name: it must be done within eight
    // seconds (it takes a few milliseconds; the rest is room for a machine
    // busy with many sanitized tests) and leave the outside as it was.
    void attempt(const std::string& name, const std::function<void()>& writer)
    {
        QElapsedTimer took;
        took.start();
        {
            PipeUnblocker unblocker(mine + name, 8000);
            writer();
            EXPECT_FALSE(unblocker.released()) << "the writer waited on the pipe";
        }
        EXPECT_LT(took.elapsed(), 8000);
        EXPECT_EQ(readFile(outside + "/target.txt"), "private\r\n");
        EXPECT_TRUE(QDir(QString::fromStdString(outside + "/folder")).isEmpty());
    }

    // One poll sets the entry itself aside (a link stays a link), with one
    // log line, and frees the name; false when the name is still taken, and
    // nothing more is tried there.
    bool expectSetAside(const std::string& name, mode_t type)
    {
        server->poll();
        const bool freed = typeAt(mine + name) == 0;
        EXPECT_TRUE(freed);
        EXPECT_EQ(typeAt(mine + name + ".bad"), type);
        std::size_t lines = 0;
        for (const std::string& line : serverLog)
            lines += line.find(user + ": " + name + " is ") != std::string::npos &&
                     line.find("set aside as " + name + ".bad") != std::string::npos;
        EXPECT_EQ(lines, 1u);
        return freed;
    }

    bool shown(const std::string& part) const
    {
        for (const PromptRecord& r : prompt->records())
            if (r.text.find(part) != std::string::npos) return true;
        return false;
    }

    // The bookings waiting in the local outbox for the server's name.
    static std::size_t waitingBookings()
    {
        return QDir(QString::fromStdString(messageOutboxFolder()))
            .entryList({QStringLiteral("*.add")}, QDir::Files)
            .size();
    }

    // Gatherly's booking window, bob alone ticked; whether the booking was
    // reported made.
    bool book(const std::string& details)
    {
        frmPlanMeeting window;
        window.Form_Load();
        window.lvUsers->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        window.txtDetails->setPlainText(QString::fromStdString(details));
        prompt->clearRecords();
        window.cmdOK_Click();
        return shown("Finished creating appointments for");
    }

    std::string share, outside, data, user, mine;
    std::unique_ptr<DiaryServer> server;
    std::vector<std::string> serverLog;
    QTimer polling, answering;
};

TEST_F(HostileNetworkNames, NoWriterWaitsWritesOutsideOrCountsItDoneAndTheNameIsFreedAgain)
{
    int n = 0;
    // Gatherly's booking at ADD.TXT: never reported booked through it. A
    // booking reported made waits in the local outbox for the name to be
    // free, and goes out with the next one once the server set it aside.
    const auto booking = [&](Hostile h) {
        SCOPED_TRACE(std::string("ADD.TXT is ") + nameOf(h));
        newUser("al" + std::to_string(++n));
        put(h, mine + "ADD.TXT");
        const mode_t type = typeAt(mine + "ADD.TXT");
        bool booked = true;
        attempt("ADD.TXT", [&] { booked = book("Through the hostile name"); });
        const bool waits = waitingBookings() > 0;
        EXPECT_EQ(booked, waits);
        if (!expectSetAside("ADD.TXT", type)) return;
        EXPECT_TRUE(book("Budget review"));
        const std::string delivered = share + "/bob/_4CLIENT.ADD";
        EXPECT_TRUE(waitFor(
            [&] {
                server->poll();
                const std::string lines = readFile(delivered);
                return lines.find("Budget review") != std::string::npos &&
                       (!waits || lines.find("Through the hostile name") != std::string::npos);
            },
            5000))
            << readFile(delivered);
        EXPECT_EQ(waitingBookings(), 0u);
        std::remove(delivered.c_str());
        std::remove((delivered + ".OK").c_str());
    };
    // Tidewire's ping at CHAT.TXT: its failure logged, no answer waited for;
    // the next one is answered.
    const auto ping = [&](Hostile h) {
        SCOPED_TRACE(std::string("CHAT.TXT is ") + nameOf(h));
        newUser("al" + std::to_string(++n));
        put(h, mine + "CHAT.TXT");
        const mode_t type = typeAt(mine + "CHAT.TXT");
        gBoolServerAlive = true;
        attempt("CHAT.TXT", [] { CheckServerAlive(); });
        EXPECT_FALSE(gBoolServerAlive);
        const std::string log = readFile(programLogPath());
        EXPECT_NE(log.find("CheckServerAlive - could not write the ping to " + mine + "CHAT.TXT"),
                  std::string::npos);
        // Nor did it wait for an answer, which would log its time-out:
        // attempt()'s room for a busy machine is longer than that wait.
        EXPECT_EQ(log.find("for file " + mine + "CHAT.TXT.OK"), std::string::npos) << log;
        if (!expectSetAside("CHAT.TXT", type)) return;
        polling.start();
        CheckServerAlive();
        polling.stop();
        EXPECT_TRUE(gBoolServerAlive);
    };
    // Tidewire's start with a server that answers, its log-on line at
    // ALIVE.TXT: the failure shown, the start goes on; the next start logs
    // on.
    const auto logOn = [&](Hostile h) {
        SCOPED_TRACE(std::string("ALIVE.TXT is ") + nameOf(h));
        newUser("al" + std::to_string(++n));
        put(h, mine + "ALIVE.TXT");
        const mode_t type = typeAt(mine + "ALIVE.TXT");
        prompt->clearRecords();
        answering.start();
        attempt("ALIVE.TXT", [] { EXPECT_TRUE(StartToolbar()); });
        answering.stop();
        EXPECT_TRUE(gBoolServerAlive);
        EXPECT_TRUE(shown("An error occurred appending to file " + mine + "ALIVE.TXT"));
        resetToolbarProgram();
        if (!expectSetAside("ALIVE.TXT", type)) return;
        polling.start();
        EXPECT_TRUE(StartToolbar());
        polling.stop();
        resetToolbarProgram();
        EXPECT_NE(readFile(mine + "ALIVE.TXT").find("user logged on at "), std::string::npos);
    };
    for (const Hostile h :
         {Hostile::LinkToFile, Hostile::LinkToFolder, Hostile::Pipe, Hostile::Folder}) {
        booking(h);
        ping(h);
        logOn(h);
    }
}

}  // namespace
}  // namespace daybrook::test
