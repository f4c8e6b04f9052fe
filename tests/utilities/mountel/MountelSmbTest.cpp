// The walk and the mapping against a real smbd on the loopback address:
// its own configuration in a temporary folder, a free port, a guest share
// DAYBROOK, stopped at the end. The mapping goes through gvfs on a private
// session bus, whose services are stopped with it.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "MountelEnv.h"
#include "platform/Files.h"
#include "platform/ProcessRun.h"
#include "platform/SmbNetwork.h"
#include "utilities/mountel/modCompNet.h"
#include "utilities/mountel/modLAN.h"
#include "utilities/mountel/modMountel.h"

namespace daybrook::test {
namespace {

// A port on the loopback address that nobody listens on now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Whether a process of the group is still running (an ended one that no
// parent collects stays as a zombie: it does not count).
bool groupRunning(pid_t group)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string stat = readFile(entry.path().string() + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, pgrp = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 &&
            pgrp == group && state != 'Z')
            return true;
    }
    return false;
}

// A daemon in a process group of its own, so that it and every process it
// starts are stopped together.
class Daemon {
public:
    bool start(const std::string& program, const QStringList& arguments)
    {
        process_.setProgram(QString::fromStdString(program));
        process_.setArguments(arguments);
        process_.setChildProcessModifier([] { ::setsid(); });
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.start();
        return process_.waitForStarted(10000);
    }
    ~Daemon() { stop(); }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning) return;
        const pid_t group = static_cast<pid_t>(process_.processId());
        // kill() of group 0 would reach ctest and all it runs.
        if (group <= 0) return;
        ::kill(-group, SIGTERM);
        if (!process_.waitForFinished(10000)) ::kill(-group, SIGKILL);
        process_.waitForFinished(5000);
        // What it started may still be going: the whole group goes.
        QElapsedTimer t;
        t.start();
        while (groupRunning(group) && t.elapsed() < 5000) ::usleep(50000);
        if (groupRunning(group)) ::kill(-group, SIGKILL);
    }
    QByteArray output() { return process_.readAllStandardOutput(); }

private:
    QProcess process_;
};

class MountelSmb : public MountelEnv {
protected:
    void SetUp() override
    {
        MountelEnv::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "smbd runs only as root here; not root";
        qunsetenv("DAYBROOK_NETWORK_FOLDER");
        setNetworkBackend(std::make_shared<SmbNetwork>());
        port_ = freePort();
        ASSERT_GT(port_, 0);
        const std::string top = path("smb");
        for (const char* sub : {"share", "private", "lock", "state", "cache", "pid", "ncalrpc"})
            std::filesystem::create_directories(top + "/" + sub);
        writeFile(top + "/share/hello.txt", "hello");
        std::ofstream(top + "/smb.conf") << "[global]\n"
                                         << "netbios name = DAYBROOKTEST\n"
                                         << "workgroup = WORKGROUP\n"
                                         << "interfaces = 127.0.0.1\n"
                                         << "bind interfaces only = yes\n"
                                         << "smb ports = " << port_ << "\n"
                                         << "disable netbios = yes\n"
                                         << "server role = standalone server\n"
                                         << "map to guest = Bad User\n"
                                         << "guest account = root\n"
                                         << "load printers = no\n"
                                         << "printcap name = /dev/null\n"
                                         << "disable spoolss = yes\n"
                                         << "rpc start on demand helpers = no\n"
                                         << "private dir = " << top << "/private\n"
                                         << "lock directory = " << top << "/lock\n"
                                         << "state directory = " << top << "/state\n"
                                         << "cache directory = " << top << "/cache\n"
                                         << "pid directory = " << top << "/pid\n"
                                         << "ncalrpc dir = " << top << "/ncalrpc\n"
                                         << "log file = " << top << "/log.%m\n"
                                         << "[DAYBROOK]\n"
                                         << "path = " << top << "/share\n"
                                         << "guest ok = yes\n"
                                         << "read only = no\n"
                                         << "force user = root\n";
        const QStringList common = {"--foreground", "--no-process-group", "--debug-stdout", "-s",
                                    QString::fromStdString(top + "/smb.conf")};
        // The share list comes from the RPC server, which smbd does not
        // start on its own with a configuration of this kind.
        ASSERT_TRUE(rpc_.start("/usr/libexec/samba/samba-dcerpcd",
                               QStringList{"--libexec-rpcds"} + common));
        ASSERT_TRUE(smbd_.start("smbd", common));
        ASSERT_TRUE(waitFor([&] { return accepts(port_); }, 30000)) << smbd_.output().data();
        ASSERT_TRUE(
            waitFor([&] { return std::filesystem::exists(top + "/ncalrpc/np/srvsvc"); }, 30000))
            << rpc_.output().data();
        share_ = top + "/share";
    }
    void TearDown() override
    {
        smbd_.stop();
        rpc_.stop();
        MountelEnv::TearDown();
    }
    std::string server() const { return "//127.0.0.1:" + std::to_string(port_); }

    int port_ = 0;
    std::string share_;
    Daemon rpc_;
    Daemon smbd_;
};

TEST_F(MountelSmb, BelowAServerTheWalkGivesItsFileSharesOnly)
{
    NetworkResource host;
    host.display = NetDisplay::Server;
    host.remoteName = server();
    QListWidget list;
    EnumerateDiskShares(host, &list);
    EXPECT_EQ(items(list), std::vector<std::string>{server() + "/DAYBROOK"});
}

TEST_F(MountelSmb, ANetworkWithoutABrowseServiceEndsEmptyWithinItsTimeOut)
{
    QListWidget list;
    QElapsedTimer t;
    t.start();
    ListAllShares(&list);
    EXPECT_EQ(list.count(), 0);
    // Each level has its time-out; the root and the network level are two.
    // Nothing asks for a password on the terminal, which would hang here.
    EXPECT_LT(t.elapsed(), 2 * SmbNetwork::LevelTimeoutMs + 10000);
}

// The session bus and the gvfs services it starts, in a process group of
// their own; the FUSE folder of gvfs is in the runtime folder.
class MountelSmbDrive : public MountelSmb {
protected:
    void SetUp() override
    {
        MountelSmb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!std::filesystem::exists("/dev/fuse")) GTEST_SKIP() << "no /dev/fuse here";
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) keepVariable(name);
        runtime_ = path("run");
        std::filesystem::create_directories(runtime_);
        std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_));
        ASSERT_TRUE(bus_.start("dbus-daemon",
                               {"--session", "--nofork", "--nopidfile", "--print-address=1"}));
        QByteArray address;
        ASSERT_TRUE(waitFor(
            [&] {
                address += bus_.output();
                return address.contains('\n');
            },
            10000));
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
    }
    void TearDown() override
    {
        if (!runtime_.empty()) {
            runProcess("gio",
                       {"mount", "-u", shareUri("127.0.0.1:" + std::to_string(port_), "DAYBROOK")},
                       10000);
            bus_.stop();
            // A FUSE folder left mounted (the services ended before they
            // could unmount it) is let go.
            if (fuseMounted()) runProcess("fusermount3", {"-u", "-z", runtime_ + "/gvfs"}, 10000);
        }
        MountelSmb::TearDown();
    }
    bool fuseMounted() const
    {
        return readFile("/proc/mounts").find(" " + runtime_ + "/gvfs ") != std::string::npos;
    }

    std::string runtime_;
    Daemon bus_;
};

TEST_F(MountelSmbDrive, AMappedDriveShowsTheShareAndWritesLandThere)
{
    const bool mapped = MapNetworkDrive("N:", server() + "/DAYBROOK");
    if (!mapped && !fuseMounted())
        GTEST_SKIP() << "the FUSE mount of gvfs was refused here: "
                     << readFile(path("testprog.log"));
    ASSERT_TRUE(mapped) << readFile(path("testprog.log"));
    EXPECT_EQ(readFile(nativePath("N:\\hello.txt")), "hello");
    EXPECT_TRUE(appendToFile(nativePath("N:\\hello.txt"), " again"));
    EXPECT_TRUE(writeFileAtomic(nativePath("N:\\new.txt"), "written whole"));
    EXPECT_EQ(readFile(share_ + "/hello.txt"), "hello again");
    EXPECT_EQ(readFile(share_ + "/new.txt"), "written whole");
    // Remembered for the next log-on, as the guest it was mounted as.
    EXPECT_NE(readFile(driveAutostartPath('N')).find("Exec=gio mount -a smb://127.0.0.1:"),
              std::string::npos);

    EXPECT_FALSE(MapNetworkDrive("M:", server() + "/NOSUCH"));
    EXPECT_FALSE(std::filesystem::is_symlink(driveFolder('M')));
    EXPECT_FALSE(std::filesystem::exists(driveAutostartPath('M')));
}

}  // namespace
}  // namespace daybrook::test
