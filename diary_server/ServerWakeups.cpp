#include "diary_server/ServerWakeups.h"

#include <utility>

#include "diary_server/DiaryServer.h"
#include "platform/Files.h"
#include "platform/FolderWatch.h"

namespace daybrook {

ServerWakeups::ServerWakeups(DiaryServer& server, int pollMs, WatchAdder addWatches)
    : server_(server),
      pollMs_(pollMs),
      walkMs_(pollMs),
      addWatches_(std::move(addWatches)),
      watcher_([this](const std::string& folder) { folderChanged(folder); },
               // Changes were lost: only a full walk of every folder sees them.
               [this] {
                   changesLost_ = true;
                   walkTimer_.start(0);
               })
{
    if (!addWatches_)
        addWatches_ = [](FolderWatcher& watcher, const std::string& folder) {
            return watcher.add(folder);
        };
    // Changes come in bursts (a temporary file, its rename, the ".OK"): one
    // look answers all that came in meanwhile.
    soon_.setSingleShot(true);
    soon_.setInterval(0);
    QObject::connect(&soon_, &QTimer::timeout, [this] { lookAtChanged(); });
    QObject::connect(&walkTimer_, &QTimer::timeout, [this] {
        walk();
        walkTimer_.start(walkMs_);
    });
    leftoverTimer_.setInterval(pollMs_);
    QObject::connect(&leftoverTimer_, &QTimer::timeout, [this] { lookAtLeftovers(); });
}

void ServerWakeups::start()
{
    server_.poll();
    ++walks_;
    // What the users wrote between the walk and their watches is seen by one
    // more look.
    if (refreshWatches()) soon_.start();
    const bool rootSeen = changesSeenHere(server_.root()) && watcher_.watches(server_.root());
    walkMs_ = rootSeen ? pollMs_ * SafetyWalkFactor : pollMs_;
    walkTimer_.start(walkMs_);
    afterLook();
}

void ServerWakeups::folderChanged(const std::string& folder)
{
    if (folder == server_.root())
        rootChanged_ = true;
    else
        changed_.insert(fileNameOf(folder));
    soon_.start();
}

void ServerWakeups::lookAtChanged()
{
    const std::set<std::string> users = std::exchange(changed_, {});
    server_.pollUsers(users, std::exchange(rootChanged_, false));
    ++looks_;
    afterLook();
}

void ServerWakeups::lookAtLeftovers()
{
    server_.pollUsers(unwatched_, false);
    ++looks_;
    afterLook();
}

void ServerWakeups::walk()
{
    if (walkMs_ > pollMs_ && !std::exchange(changesLost_, false))
        server_.pollChangedFolders();
    else
        server_.poll();
    ++walks_;
    // A watch refused before is tried again.
    unwatched_.clear();
    afterLook();
}

void ServerWakeups::afterLook()
{
    // What a new user wrote before its folder was watched is seen by one
    // more look.
    if (refreshWatches()) soon_.start();
    const bool leftovers = !unwatched_.empty() || !server_.pendingUsers().empty();
    if (leftovers && walkMs_ > pollMs_) {
        if (!leftoverTimer_.isActive()) leftoverTimer_.start();
    } else {
        leftoverTimer_.stop();
    }
}

// Watches the root and each served user's folder. True when a user's folder
// came to be watched, so that what its user wrote before is looked at.
bool ServerWakeups::refreshWatches()
{
    const std::vector<std::string> folders = server_.watchedFolders();
    const std::set<std::string> wanted(folders.begin(), folders.end());
    for (const std::string& folder : watcher_.folders())
        if (wanted.count(folder) == 0) watcher_.remove(folder);
    std::erase_if(unwatched_, [&](const std::string& user) {
        return wanted.count(server_.userFolder(user)) == 0;
    });

    bool userWatched = false;
    for (const std::string& folder : folders) {
        const bool root = folder == server_.root();
        const std::string user = root ? std::string() : fileNameOf(folder);
        if (watcher_.watches(folder) || (!root && unwatched_.count(user) != 0)) continue;
        // A folder whose changes this machine does not see (a mount of its
        // own) is looked at by the poll, as one that cannot be watched.
        if (!changesSeenHere(folder) || !addWatches_(watcher_, folder)) {
            if (!root) unwatched_.insert(user);
            continue;
        }
        if (!root) {
            changed_.insert(user);
            userWatched = true;
        }
    }
    return userWatched;
}

}  // namespace daybrook
