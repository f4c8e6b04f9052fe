#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <string>

namespace daybrook::test {

// A daemon in a process group of its own, so that it and every process it
// starts are stopped together.
class Daemon {
public:
    ~Daemon() { stop(); }
    bool start(const std::string& program, const QStringList& arguments);
    void stop();
    QByteArray output() { return process_.readAllStandardOutput(); }

private:
    QProcess process_;
};

// A real smbd on the loopback address: its own configuration in a folder of
// the test, a free port, a guest share DAYBROOK of a folder given, stopped
// at the end. It runs only as root.
class LoopbackSmb {
public:
    ~LoopbackSmb() { stop(); }
    // Serves `share` from a configuration below `top`. False, with why in
    // error(), when it does not serve within its time-outs.
    bool start(const std::string& top, const std::string& share);
    void stop();

    int port() const { return port_; }
    // The server as a mount names it: "127.0.0.1:<port>".
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& error() const { return error_; }

private:
    int port_ = 0;
    std::string error_;
    Daemon rpc_;
    Daemon smbd_;
};

// A private session bus, and the gvfs services it starts, in a process group
// of their own; the FUSE folder of gvfs is in the runtime folder. The caller
// keeps and puts back XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS, which
// start() sets for this process and the programs it starts. Several sessions
// stand for several machines: each mounts what is mounted while its
// start() was the last, and stop() unmounts in its own session.
class GvfsSession {
public:
    ~GvfsSession() { stop(); }
    bool start(const std::string& runtime);
    // Unmounts the share (gio's own unmount first), then ends the bus.
    void stop(const std::string& mountUri = {});
    // The FUSE folder of gvfs is mounted.
    bool fuseMounted() const;

private:
    std::string runtime_;
    QByteArray address_;
    Daemon bus_;
};

}  // namespace daybrook::test
