/*
 * Runs real server daemons for tests, each under QProcess in a session of its own so that stopping
 * reaches every process it forked. LoopbackSmb picks a free loopback port, writes an smb.conf with
 * a guest share below a test folder, starts samba-dcerpcd and then smbd, and reports ready only
 * once the port accepts connections and the RPC pipe exists. GvfsSession starts a private
 * dbus-daemon, reads its address from standard output and sets XDG_RUNTIME_DIR and
 * DBUS_SESSION_BUS_ADDRESS in this process. Its stop unmounts through gio with those variables put
 * back, ends the bus and lets go of a FUSE folder still mounted.
 */
#include "common/LoopbackSmb.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/TestEnv.h"
#include "platform/ProcessRun.h"

namespace daybrook::test {

namespace {

// A port on the loopback address that nobody listens on now.
int freePort()
{
    // Binding to port 0 lets the kernel choose an unused port, which getsockname then reads back.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Stays 0 when the socket, bind or lookup fails, which start treats as no port.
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
    // A connect that succeeds means something listens, so start polls this until smbd is ready.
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
        // The name in parentheses may hold spaces or ')', so the fields are read after the last
        // ')': state, parent, then process group.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, pgrp = 0;
        // A zombie still has a stat entry, so state 'Z' is skipped.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 &&
            pgrp == group && state != 'Z')
            return true;
    }
    return false;
}

}  // namespace

bool Daemon::start(const std::string& program, const QStringList& arguments)
{
    process_.setProgram(QString::fromStdString(program));
    process_.setArguments(arguments);
    // setsid in the child makes it the leader of a new process group whose id is its pid, which
    // stop signals as -group.
    process_.setChildProcessModifier([] { ::setsid(); });
    // Standard input from the null device, so the daemon never reads the test's input.
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.start();
    return process_.waitForStarted(10000);
}

void Daemon::stop()
{
    if (process_.state() == QProcess::NotRunning) return;
    // Because of setsid, the daemon's pid is also its process group id.
    const pid_t group = static_cast<pid_t>(process_.processId());
    // kill() of group 0 would reach ctest and all it runs.
    if (group <= 0) return;
    ::kill(-group, SIGTERM);
    // Ten seconds for a clean end after SIGTERM, then SIGKILL to the whole group.
    if (!process_.waitForFinished(10000)) ::kill(-group, SIGKILL);
    process_.waitForFinished(5000);
    // What it started may still be going: the whole group goes.
    QElapsedTimer t;
    t.start();
    while (groupRunning(group) && t.elapsed() < 5000) ::usleep(50000);
    if (groupRunning(group)) ::kill(-group, SIGKILL);
}

bool LoopbackSmb::start(const std::string& top, const std::string& share)
{
    port_ = freePort();
    if (port_ <= 0) {
        error_ = "no free port on the loopback address";
        return false;
    }
    // Every folder the configuration names below top is made first.
    for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc"})
        std::filesystem::create_directories(top + "/" + sub);
    std::filesystem::create_directories(share);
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
                                     << "path = " << share << "\n"
                                     << "guest ok = yes\n"
                                     << "read only = no\n"
                                     << "force user = root\n";
    // Foreground and no process group of its own keep each server in the group Daemon made; debug
    // output goes to standard output, which is quoted in error().
    const QStringList common = {"--foreground", "--no-process-group", "--debug-stdout", "-s",
                                QString::fromStdString(top + "/smb.conf")};
    // The share list comes from the RPC server, which smbd does not start on
    // its own with a configuration of this kind.
    if (!rpc_.start("/usr/libexec/samba/samba-dcerpcd", QStringList{"--libexec-rpcds"} + common)) {
        error_ = "samba-dcerpcd did not start";
        return false;
    }
    if (!smbd_.start("smbd", common)) {
        error_ = "smbd did not start";
        return false;
    }
    // First ready sign: the chosen port accepts connections, within 30 s.
    if (!waitFor([&] { return accepts(port_); }, 30000)) {
        error_ = "smbd does not listen: " + smbd_.output().toStdString();
        return false;
    }
    // Second ready sign: the srvsvc pipe appears under the ncalrpc folder, so share listing can be
    // answered.
    if (!waitFor([&] { return std::filesystem::exists(top + "/ncalrpc/np/srvsvc"); }, 30000)) {
        error_ = "the RPC server does not answer: " + rpc_.output().toStdString();
        return false;
    }
    return true;
}

void LoopbackSmb::stop()
{
    // smbd is stopped before the RPC server it depends on.
    smbd_.stop();
    rpc_.stop();
}

bool GvfsSession::start(const std::string& runtime)
{
    runtime_ = runtime;
    std::filesystem::create_directories(runtime_);
    // Owner-only access for the runtime folder, as the XDG runtime folder rules require.
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_));
    // --print-address=1 writes the bus address to standard output, where output() reads it.
    if (!bus_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"}))
        return false;
    QByteArray address;
    if (!waitFor(
            [&] {
                // The address may arrive in pieces, so output is gathered until a newline ends it.
                address += bus_.output();
                return address.contains('\n');
            },
            10000))
        return false;
    // trimmed drops the newline before the address goes into the environment.
    address_ = address.trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
    return true;
}

void GvfsSession::stop(const std::string& mountUri)
{
    // Empty when never started or already stopped, so the destructor's call after an explicit stop
    // does nothing.
    if (runtime_.empty()) return;
    if (!mountUri.empty() && !address_.isEmpty()) {
        // Another session's start may have replaced both variables, so this session's are put back
        // before gio runs.
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_));
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
        runProcess("gio", {"mount", "-u", mountUri}, 10000);
    }
    bus_.stop();
    // A FUSE folder left mounted (the services ended before they could
    // unmount it) is let go.
    if (fuseMounted()) runProcess("fusermount3", {"-u", "-z", runtime_ + "/gvfs"}, 10000);
    runtime_.clear();
}

bool GvfsSession::fuseMounted() const
{
    // Spaces on both sides match the whole mount point field, not a longer path that starts with
    // it.
    return !runtime_.empty() &&
           readFile("/proc/mounts").find(" " + runtime_ + "/gvfs ") != std::string::npos;
}

}  // namespace daybrook::test
