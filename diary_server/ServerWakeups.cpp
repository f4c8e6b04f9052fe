#include "diary_server/ServerWakeups.h"

#include <utility>

#include "diary_server/DiaryServer.h"
#include "platform/Files.h"
#include "platform/FolderWatch.h"

namespace daybrook {

ServerWakeups::ServerWakeups(DiaryServer& server, int pollMs, WatchAdder addWatches)
    : server_(server), pollMs_(pollMs), walkMs_(pollMs), addWatches_(std::move(addWatches))
{
    if (!addWatches_)
        addWatches_ = [](QFileSystemWatcher& watcher, const QStringList& folders) {
            return watcher.addPaths(folders);
        };
    // Changes come in bursts (a temporary file, its rename, the ".OK"): one
    // look answers all that came in meanwhile.
    soon_.setSingleShot(true);
    soon_.setInterval(0);
    QObject::connect(&soon_, &QTimer::timeout, [this] { lookAtChanged(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged,
                     [this](const QString& folder) { folderChanged(folder); });
    QObject::connect(&walkTimer_, &QTimer::timeout, [this] { walk(); });
    leftoverTimer_.setInterval(pollMs_);
    QObject::connect(&leftoverTimer_, &QTimer::timeout, [this] { lookAtLeftovers(); });
}

void ServerWakeups::start()
{
    server_.poll();
    ++walks_;
    refreshWatches();
    const QString root = QString::fromStdString(server_.root());
    const bool rootSeen = changesSeenHere(server_.root()) && watcher_.directories().contains(root);
    walkMs_ = rootSeen ? pollMs_ * SafetyWalkFactor : pollMs_;
    walkTimer_.start(walkMs_);
    afterLook();
}

void ServerWakeups::folderChanged(const QString& folder)
{
    const std::string path = folder.toStdString();
    if (path == server_.root())
        rootChanged_ = true;
    else
        changed_.insert(fileNameOf(path));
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
    std::set<QString> wanted;
    for (const std::string& folder : server_.watchedFolders())
        wanted.insert(QString::fromStdString(folder));
    QStringList gone;
    std::set<QString> watched;
    for (const QString& folder : watcher_.directories()) {
        if (wanted.count(folder) == 0)
            gone << folder;
        else
            watched.insert(folder);
    }
    if (!gone.isEmpty()) watcher_.removePaths(gone);
    std::erase_if(unwatched_, [&](const std::string& user) {
        return wanted.count(QString::fromStdString(server_.userFolder(user))) == 0;
    });

    const QString root = QString::fromStdString(server_.root());
    QStringList added;
    for (const QString& folder : wanted) {
        if (watched.count(folder) != 0) continue;
        const std::string path = folder.toStdString();
        if (folder != root && unwatched_.count(fileNameOf(path)) != 0) continue;
        // A folder whose changes this machine does not see (a mount of its
        // own) is looked at by the poll, as one that cannot be watched.
        if (!changesSeenHere(path)) {
            if (folder != root) unwatched_.insert(fileNameOf(path));
            continue;
        }
        added << folder;
    }
    if (added.isEmpty()) return false;
    const QStringList refused = addWatches_(watcher_, added);
    bool userWatched = false;
    for (const QString& folder : added) {
        if (folder == root) continue;
        const std::string user = fileNameOf(folder.toStdString());
        if (refused.contains(folder)) {
            unwatched_.insert(user);
        } else {
            changed_.insert(user);
            userWatched = true;
        }
    }
    return userWatched;
}

}  // namespace daybrook
