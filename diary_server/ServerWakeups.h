#pragma once

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace daybrook {

class DiaryServer;

// When the server looks at its folders. A folder whose watch says it
// changed is looked at at once, alone (with what that changes for the
// others). Change notification only sees changes made through this
// machine's kernel, so the full walk of every folder stays: on a local file
// system only as a safety net, every pollMs x 20; where other machines may
// write unseen (a network or FUSE share, or a root that cannot be watched)
// every pollMs. A user folder that cannot be watched, and a user with work
// left that no change will bring back, are looked at every pollMs.
class ServerWakeups {
public:
    // Adds watches of folders and returns the ones it could not watch; the
    // watcher's own addPaths unless a test refuses some.
    using WatchAdder = std::function<QStringList(QFileSystemWatcher&, const QStringList&)>;

    static constexpr int SafetyWalkFactor = 20;

    ServerWakeups(DiaryServer& server, int pollMs, WatchAdder addWatches = {});

    // The first full walk, the watches and the timers.
    void start();

    int walkMs() const { return walkMs_; }
    std::uint64_t walks() const { return walks_; }
    std::uint64_t looks() const { return looks_; }
    // The served users looked at every pollMs for want of a watch.
    const std::set<std::string>& unwatchedUsers() const { return unwatched_; }

private:
    void folderChanged(const QString& folder);
    void lookAtChanged();
    void lookAtLeftovers();
    void walk();
    void afterLook();
    bool refreshWatches();

    DiaryServer& server_;
    const int pollMs_;
    int walkMs_;
    WatchAdder addWatches_;
    QFileSystemWatcher watcher_;
    QTimer soon_;
    QTimer walkTimer_;
    QTimer leftoverTimer_;
    bool rootChanged_ = false;
    std::set<std::string> changed_;
    std::set<std::string> unwatched_;
    std::uint64_t walks_ = 0;
    std::uint64_t looks_ = 0;
};

}  // namespace daybrook
