// Bookings and messages between three users, with the real diary-server on
// its own local folder at its default poll, and the users' programs
// processes of their own that reach the users' folders either on that local
// folder, or through a loopback Samba share mounted by gvfs, as a client
// machine reaches the server's (one machine standing in for both: a lock
// taken through the mount is not seen by the server, nor the other way
// round). Three programs of ann book 100 meetings each for ben and cal, all
// at once; each user sends the others 100 messages and takes what comes.
// Every booking reaches each attendee once, every message its recipients
// once, and nothing a user was told is on its way goes missing. The same
// holds for two machines of one user: two mounts of ann's folder, each with
// a program of ann's booking for and writing to ben at the same moments,
// both handing over into the same names.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>

#include "common/HelperProcess.h"
#include "common/LoopbackSmb.h"
#include "common/TestEnv.h"
#include "platform/Files.h"
#include "platform/SmbNetwork.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook::test {
namespace {

const char* const Users[] = {"ann", "ben", "cal"};
const char* const Attendees[] = {"ben", "cal"};
constexpr int Bookers = 3;  // programs of ann booking at once
constexpr int Count = 100;  // bookings of each, and messages of each user

enum class Reach { LocalFolder, ThroughTheMount };

const char* nameOf(Reach reach)
{
    return reach == Reach::LocalFolder ? "LocalFolder" : "ThroughTheMount";
}

void PrintTo(Reach reach, std::ostream* os)
{
    *os << nameOf(reach);
}

// What each line of a file holding `part` says, counted.
std::map<std::string, int> linesWith(const std::string& path, const std::string& part)
{
    std::map<std::string, int> seen;
    const std::string bytes = readFile(path);
    for (std::string_view line : splitLines(bytes))
        if (line.find(part) != std::string_view::npos) ++seen[std::string(line)];
    return seen;
}

// What differs between what came and what was to come once each: lost,
// doubled and unlooked-for lines, counted, and the first few named.
std::string differences(const std::map<std::string, int>& came,
                        const std::map<std::string, int>& due)
{
    std::map<std::string, std::size_t> counts;
    std::string named;
    const auto note = [&](const std::string& what, const std::string& line) {
        if (counts[what]++ < 3) named += " " + what + " \"" + line + "\";";
    };
    for (const auto& [line, n] : due) {
        const auto it = came.find(line);
        if (it == came.end()) note("lost", line);
        if (it != came.end() && it->second > 1) note("doubled", line);
    }
    for (const auto& [line, n] : came)
        if (due.count(line) == 0) note("unlooked-for", line);
    std::string text;
    for (const auto& [what, n] : counts) text += std::to_string(n) + " " + what + ", ";
    return text.empty() ? text : text + "of " + std::to_string(due.size()) + ":" + named;
}

// The details of each record line received, counted.
std::map<std::string, int> bookingsIn(const std::string& path)
{
    std::map<std::string, int> seen;
    for (const auto& [line, n] : linesWith(path, " booking ")) {
        const auto end = line.rfind('\x1f');
        const auto start = line.rfind('\x1f', end - 1) + 1;
        seen[line.substr(start, end - start)] += n;
    }
    return seen;
}

// The users' folders on a local folder that the server serves, and the
// programs and mounts a test starts, stopped at its end.
class ShareEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        root = path("smb/share");
        for (const char* u : Users) std::filesystem::create_directories(root + "/" + u);
    }

    void TearDown() override
    {
        for (auto& p : programs) stopProcess(*p);
        stopProcess(server);
        for (auto& session : sessions) session->stop(mountUri);
        smb.stop();
        for (const auto& [name, value] : saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
        TestEnv::TearDown();
    }

    // A gvfs mount of the loopback share, in a desktop session of its own
    // (as a machine of its own mounts it): the folder of the share. Nothing
    // when the test is skipped or failed.
    void mount(std::string& folder)
    {
        if (::geteuid() != 0) GTEST_SKIP() << "smbd runs only as root here; not root";
        if (!std::filesystem::exists("/dev/fuse")) GTEST_SKIP() << "no /dev/fuse here";
        if (sessions.empty()) {
            for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
                saved.emplace_back(name, qEnvironmentVariableIsSet(name)
                                             ? std::optional<QByteArray>(qgetenv(name))
                                             : std::nullopt);
            ASSERT_TRUE(smb.start(path("smb"), root)) << smb.error();
            mountUri = shareUri(smb.host(), "DAYBROOK");
        }
        auto& gvfs = *sessions.emplace_back(std::make_unique<GvfsSession>());
        ASSERT_TRUE(gvfs.start(path("run" + std::to_string(sessions.size()))));
        const auto mounted = SmbNetwork().mountShare(smb.host(), "DAYBROOK");
        if (!mounted && !gvfs.fuseMounted())
            GTEST_SKIP() << "the FUSE mount of gvfs was refused here: "
                         << readFile(path("testprog.log"));
        ASSERT_TRUE(mounted) << readFile(path("testprog.log"));
        ASSERT_TRUE(folderExists(mounted->folder + "/ann"));
        folder = mounted->folder;
    }

    std::string programFolder(const std::string& name) const { return path("prog-" + name); }
    std::string dataFolder(const std::string& name) const { return path("data-" + name) + "/"; }

    void startServer()
    {
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(DAYBROOK_BIN_DIR "/diary-server", {QString::fromStdString(root)});
        ASSERT_TRUE(server.waitForStarted(5000));
    }

    // A program of the user in a program folder of its own, reaching the
    // users' folders below clientRoot, with the local data folder named
    // (one machine's programs of a user share it).
    void startProgram(const std::string& name, const std::string& user, const std::string& data,
                      const std::string& clientRoot, int bookings, int messages,
                      const std::string& recipients, std::size_t bookingsExpected,
                      std::size_t messagesExpected)
    {
        const std::string folder = programFolder(name);
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(dataFolder(data));
        writeFile(folder + "/daybrook.ini", "[diary]\r\ndataPath=" + dataFolder(data) + "\r\n");
        auto& p = *programs.emplace_back(std::make_unique<QProcess>());
        p.setProcessEnvironment(programEnvironment(folder, this->folder()));
        p.start(DAYBROOK_TEST_HELPER_DIR "/exchangeclient",
                {QString::fromStdString(folder),
                 QString::fromStdString(clientRoot + "/" + user + "/"), QString::number(bookings),
                 QString::number(messages), QString::fromStdString(recipients),
                 QString::number(bookingsExpected), QString::number(messagesExpected)});
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    // The texts of the messages a data folder's log holds of the kind
    // ("TX" handed over, "RX" received), counted.
    std::map<std::string, int> messagesIn(const std::string& data, const std::string& kind) const
    {
        std::map<std::string, int> texts;
        const std::string mark = ";" + kind + ";";
        for (const auto& [line, n] : linesWith(dataFolder(data) + "messages.log", mark)) {
            // "<stamp>;<kind>;<user>;<text>;"
            const auto text = line.find(';', line.find(mark) + mark.size()) + 1;
            texts[line.substr(text, line.size() - text - 1)] += n;
        }
        return texts;
    }

    std::string root, mountUri;
    LoopbackSmb smb;
    std::vector<std::unique_ptr<GvfsSession>> sessions;
    QProcess server;
    std::vector<std::unique_ptr<QProcess>> programs;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved;
};

class ExchangeAcrossShare : public ShareEnv, public ::testing::WithParamInterface<Reach> {
protected:
    void SetUp() override
    {
        ShareEnv::SetUp();
        if (GetParam() == Reach::ThroughTheMount)
            mount(clientRoot);
        else
            clientRoot = root;
    }

    // A program of the user, the user's data folder shared with the user's
    // other programs.
    void startProgram(const std::string& name, const std::string& user, int bookings, int messages,
                      const std::string& recipients, std::size_t bookingsExpected,
                      std::size_t messagesExpected)
    {
        ShareEnv::startProgram(name, user, user, clientRoot, bookings, messages, recipients,
                               bookingsExpected, messagesExpected);
    }

    std::string clientRoot;
};

TEST_P(ExchangeAcrossShare, EveryBookingAndMessageArrivesOnceAndNothingToldSentIsLost)
{
    QElapsedTimer took;
    took.start();
    startServer();
    for (int b = 1; b <= Bookers; ++b)
        startProgram("ann-" + std::to_string(b), "ann", Count, 0, "ben, cal, ", 0, 0);
    for (const std::string user : Users) {
        std::string others;
        for (const char* u : Users)
            if (user != u) others += std::string(u) + ", ";
        const bool attends = user != "ann";
        startProgram(user, user, 0, Count, others, attends ? Bookers * Count : 0,
                     (std::size(Users) - 1) * Count);
    }
    for (auto& p : programs) finishProcess(*p, 240000);
    std::cout << "[ " << Bookers << " x " << Count << " bookings and " << std::size(Users) << " x "
              << Count << " messages: " << took.elapsed() << " ms ]" << std::endl;

    // Each booking ann's programs were told was made came once to each
    // attendee, and nothing else came.
    std::map<std::string, int> confirmed;
    for (int b = 1; b <= Bookers; ++b) {
        const auto told =
            linesWith(programFolder("ann-" + std::to_string(b)) + "/confirmed.txt", " booking ");
        EXPECT_EQ(told.size(), std::size_t(Count)) << b;
        confirmed.insert(told.begin(), told.end());
    }
    for (const std::string to : Attendees) {
        SCOPED_TRACE("bookings received by " + to);
        EXPECT_EQ(differences(bookingsIn(programFolder(to) + "/received.txt"), confirmed), "");
    }
    EXPECT_TRUE(bookingsIn(programFolder("ann") + "/received.txt").empty());

    // Each message logged as handed over came once to each recipient, and
    // nothing else came.
    for (const std::string to : Users) {
        SCOPED_TRACE("messages received by " + to);
        std::map<std::string, int> sent;
        for (const std::string from : Users) {
            if (from == to) continue;
            const auto handedOver = messagesIn(from, "TX");
            EXPECT_EQ(handedOver.size(), std::size_t(Count)) << from;
            sent.insert(handedOver.begin(), handedOver.end());
        }
        EXPECT_EQ(differences(messagesIn(to, "RX"), sent), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Reaches, ExchangeAcrossShare,
                         ::testing::Values(Reach::LocalFolder, Reach::ThroughTheMount),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// Two machines of ann, each through a mount of its own, book meetings for
// ben and write to him at the same moments: both hand over into ann's one
// ADD.TXT and message.txt, and neither replaces the other's.
class OneUserOnTwoMachines : public ShareEnv {};

TEST_F(OneUserOnTwoMachines, HandingOverAtTheSameMomentsLosesNothing)
{
    constexpr int Each = 100;  // bookings and messages of each machine
    const char* const Machines[] = {"ann-pc1", "ann-pc2"};
    std::map<std::string, std::string> mounts;
    for (const char* machine : Machines) {
        mount(mounts[machine]);
        if (IsSkipped() || HasFatalFailure()) return;
    }
    ASSERT_NE(mounts[Machines[0]], mounts[Machines[1]]);
    QElapsedTimer took;
    took.start();
    startServer();
    for (const char* machine : Machines)
        startProgram(machine, "ann", machine, mounts[machine], Each, Each, "ben, ", 0, 0);
    startProgram("ben", "ben", "ben", root, 0, 0, "", 2 * Each, 2 * Each);
    for (auto& p : programs) finishProcess(*p, 240000);
    std::cout << "[ 2 x " << Each << " bookings and messages of one user: " << took.elapsed()
              << " ms ]" << std::endl;

    std::map<std::string, int> confirmed, sent;
    for (const char* machine : Machines) {
        SCOPED_TRACE(machine);
        const auto told = linesWith(programFolder(machine) + "/confirmed.txt", " booking ");
        EXPECT_EQ(told.size(), std::size_t(Each));
        confirmed.insert(told.begin(), told.end());
        const auto handedOver = messagesIn(machine, "TX");
        EXPECT_EQ(handedOver.size(), std::size_t(Each));
        sent.insert(handedOver.begin(), handedOver.end());
    }
    EXPECT_EQ(differences(bookingsIn(programFolder("ben") + "/received.txt"), confirmed), "");
    EXPECT_EQ(differences(messagesIn("ben", "RX"), sent), "");
}

// A failed hand-over through one machine's mount leaves what stands at the
// name by then alone: the server took the file meanwhile and the other
// machine claimed the name, which a look through the first mount does not
// tell (its inode and size stay those it knew for a while).
TEST_F(OneUserOnTwoMachines, AFailedHandOverLeavesTheOtherMachinesFileAtTheName)
{
    std::string pc1, pc2;
    mount(pc1);
    if (IsSkipped() || HasFatalFailure()) return;
    mount(pc2);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string mine = "ben , \r\n20000101 09:05:07\r\nfrom the first machine\r\n";
    const std::string others = "ben , \r\n20000101 09:05:08\r\nfrom the second one\r\n";
    // Each in a user folder of its own: a name freed on the server's side
    // may still count as taken through a mount for a while.
    const struct {
        const char* failing;
        int nthWrite;
        netclient::HandOver result;
        const char* user;
    } cases[] = {
        {"the file's write", 1, netclient::HandOver::FileFailed, "ann"},
        {"the marker's write", 2, netclient::HandOver::MarkerFailed, "ben"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        const std::string user = c.user;
        const std::string atServer = root + "/" + user + "/message.txt";
        glbClientsNetworkDatapath = pc1 + "/" + user + "/";
        injectRacingWriteFailure(c.nthWrite, [&] {
            // The server takes the file; the second machine hands over its own.
            std::rename(atServer.c_str(), (root + "/" + user + "/taken").c_str());
            std::remove((atServer + ".OK").c_str());
            ASSERT_TRUE(writeFileExclusive(pc2 + "/" + user + "/message.txt", others));
        });
        EXPECT_EQ(netclient::handOverWhole("message.txt", mine, "done\r\n"), c.result);
        injectWriteFailure(0);
        EXPECT_EQ(readFile(atServer), others);
    }
    glbClientsNetworkDatapath.clear();
}

// A machine of ann stops (SIGSTOP: a suspended laptop, a share that hangs)
// at a step of a hand-over for longer than the server waits for a file left
// without its marker, and is let go on only once the server has taken that
// file as one left so and is done with it: after its create, after its
// write, and after its read-back, before its marker. In the last two a
// second machine of ann claims the name meanwhile and stops right after its
// create, while the first one goes on. Whatever either was to hand over
// arrives (a copy is accepted): what went into a file the server had taken
// goes again, and a marker written late marks no file but its own.
class StalledHandOver : public ShareEnv {
protected:
    void TearDown() override
    {
        // A stopped program ends only once it runs again.
        for (auto& p : programs)
            if (p->state() != QProcess::NotRunning) ::kill(pid_t(p->processId()), SIGCONT);
        ShareEnv::TearDown();
    }

    void startServer()
    {
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(DAYBROOK_BIN_DIR "/diary-server",
                     {QString::fromStdString(root), "100", QString::number(UnmarkedMs)});
        ASSERT_TRUE(server.waitForStarted(5000));
    }

    // A program of the user that hands over one message or one booking for
    // the recipient and stops at the step named.
    QProcess& startStalling(const std::string& name, const std::string& user,
                            const std::string& clientRoot, bool booking,
                            const std::string& recipient, const char* step)
    {
        qputenv("DAYBROOK_TEST_STALL_AT", step);
        startProgram(name, user, name, clientRoot, booking ? 1 : 0, booking ? 0 : 1,
                     recipient + ", ", 0, 0);
        qunsetenv("DAYBROOK_TEST_STALL_AT");
        return *programs.back();
    }

    static bool stopped(QProcess& p)
    {
        const std::string stat = readFile("/proc/" + std::to_string(p.processId()) + "/stat");
        const auto close = stat.rfind(')');
        return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'T';
    }

    static ino_t inodeAt(const std::string& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    // The server took the file that stood at the user's name and is done
    // with it: neither a booking file it keeps in the user's folder until
    // it settles nor a file it claimed into its store is left.
    bool serverDoneWith(const std::string& user, const std::string& name, ino_t inode) const
    {
        const std::string folder = root + "/" + user;
        if (inodeAt(folder + "/" + name) == inode) return false;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (e.path().filename().string().starts_with(".ADD.TXT.")) return false;
        return !fileExists(root + "/.diary-server/incoming/" + user + "/" + name);
    }

    // The server delivered what the program handed over to the recipient.
    bool delivered(const std::string& program, const std::string& user, bool booking,
                   const std::string& recipient) const
    {
        const std::string text = user + (booking ? " booking prog-" : " message prog-") + program;
        const std::string file = booking ? "_4CLIENT.ADD" : "_4CLIENT.MESSAGE";
        return readFile(root + "/" + recipient + "/" + file).find(text) != std::string::npos;
    }

    static constexpr int UnmarkedMs = 1000;
};

TEST_F(StalledHandOver, WhateverStepAMachineStopsAtNothingIsLost)
{
    const struct {
        bool booking;
        const char* step;
        bool second;  // a second machine claims the name while the first is stopped
    } cases[] = {
        {false, "created", false}, {true, "created", false},  {false, "written", true},
        {true, "written", true},   {false, "verified", true}, {true, "verified", true},
    };
    std::vector<std::string> users;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        for (const char* who : {"ann", "ben", "cal"}) {
            users.push_back(who + std::to_string(i));
            std::filesystem::create_directories(root + "/" + users.back());
        }
    std::string pc1, pc2;
    mount(pc1);
    if (IsSkipped() || HasFatalFailure()) return;
    mount(pc2);
    if (IsSkipped() || HasFatalFailure()) return;
    startServer();
    if (HasFatalFailure()) return;

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::string ann = "ann" + std::to_string(i), ben = "ben" + std::to_string(i),
                          cal = "cal" + std::to_string(i);
        const std::string name = c.booking ? "ADD.TXT" : "message.txt";
        const std::string atServer = root + "/" + ann + "/" + name;
        const std::string first = "first" + std::to_string(i),
                          second = "second" + std::to_string(i);
        SCOPED_TRACE(name + " stopped once " + c.step);

        QProcess& one = startStalling(first, ann, pc1, c.booking, ben, c.step);
        ASSERT_TRUE(waitFor([&] { return stopped(one); }, 30000)) << "it did not stop";
        const ino_t firstFile = inodeAt(atServer);
        ASSERT_NE(firstFile, ino_t(0));
        ASSERT_TRUE(waitFor([&] { return serverDoneWith(ann, name, firstFile); }, 30000));
        QProcess* two = nullptr;
        ino_t secondFile = 0;
        if (c.second) {
            two = &startStalling(second, ann, pc2, c.booking, cal, "created");
            ASSERT_TRUE(waitFor([&] { return stopped(*two); }, 30000)) << "it did not stop";
            secondFile = inodeAt(atServer);
            ASSERT_NE(secondFile, ino_t(0));
        }
        ::kill(pid_t(one.processId()), SIGCONT);
        if (two) {
            ASSERT_TRUE(waitFor([&] { return serverDoneWith(ann, name, secondFile); }, 30000));
            ::kill(pid_t(two->processId()), SIGCONT);
        }
        // Each ends once its outbox is empty: what it holds was handed over.
        finishProcess(one, 60000);
        if (two) finishProcess(*two, 60000);
        EXPECT_TRUE(waitFor([&] { return delivered(first, ann, c.booking, ben); }, 30000))
            << "the first machine's is lost";
        if (two) {
            EXPECT_TRUE(waitFor([&] { return delivered(second, ann, c.booking, cal); }, 30000))
                << "the second machine's is lost";
        }
    }
}

}  // namespace
}  // namespace daybrook::test
