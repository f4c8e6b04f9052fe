#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/FolderWatch.h"

namespace daybrook {

class DiaryServer;

// When the server looks at its folders. A folder whose watch says it
// changed is looked at at once, alone (with what that changes for the
// others), a file written in place included. Change notification only sees
// changes made through this machine's kernel, so the walk of every folder
// stays: where other machines may write unseen (a network or FUSE share, or
// a root that cannot be watched) a full poll every pollMs; on a local file
// system only as a safety net, every pollMs x 20, looking again at every
// folder whose entries changed unseen, and in full once changes were lost. A user folder that
// cannot be watched, and a user with work left that no change will bring back, are looked at every
// pollMs.
class ServerWakeups {
public:
    // Adds the watch of a folder, false when it cannot: the watcher's own
    // add unless a test refuses some.
    using WatchAdder = std::function<bool(FolderWatcher&, const std::string&)>;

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
    void folderChanged(const std::string& folder);
    void lookAtChanged();
    void lookAtLeftovers();
    void walk();
    void afterLook();
    bool refreshWatches();

    DiaryServer& server_;
    const int pollMs_;
    int walkMs_;
    WatchAdder addWatches_;
    FolderWatcher watcher_;
    QTimer soon_;
    QTimer walkTimer_;
    QTimer leftoverTimer_;
    bool rootChanged_ = false;
    bool changesLost_ = false;
    std::set<std::string> changed_;
    std::set<std::string> unwatched_;
    std::uint64_t walks_ = 0;
    std::uint64_t looks_ = 0;
};

}  // namespace daybrook
