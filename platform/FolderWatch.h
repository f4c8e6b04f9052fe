#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

namespace daybrook {

// Whether every change to the folder's files passes through this machine's
// kernel, so that a change notification (QFileSystemWatcher) sees it: true
// on local file systems (ext4, xfs, btrfs, tmpfs, ...). False on network and
// FUSE mounts, where other machines write unseen, on file systems not known
// to be local, and when statfs fails: there a watch only helps, a look at
// the files at an interval must stay.
bool changesSeenHere(const std::string& folder);

// The file system type of a folder as statfs tells it (f_type), or nothing
// when statfs fails. Tests put a probe of their own in its place (a share
// that reports itself as a network file system); nullptr goes back to statfs.
using FileSystemTypeProbe = std::function<std::optional<long>(const std::string&)>;
void setFileSystemTypeProbe(FileSystemTypeProbe probe);

// Some types that statfs reports, for tests and log lines.
constexpr long Ext4FileSystem = 0xEF53;
constexpr long NfsFileSystem = 0x6969;
constexpr long CifsFileSystem = 0xFF534D42;
constexpr long FuseFileSystem = 0x65735546;

// Change notification for folders (inotify): an entry added, removed or
// renamed in a watched folder, and a file in it written to, closed after
// writing or given new attributes. Unlike QFileSystemWatcher it reports a
// file written in place, as an append. Needs an event loop in its thread.
class FolderWatcher {
public:
    using Changed = std::function<void(const std::string& folder)>;
    // changed: called with the folder as it was added; lost: called when
    // changes were lost (the kernel's queue ran over), so that whatever
    // depends on them looks again.
    FolderWatcher(Changed changed, std::function<void()> lost);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // False when the folder cannot be watched (no such folder, no right to
    // read it, the kernel's table of watches full).
    bool add(const std::string& folder);
    void remove(const std::string& folder);
    bool watches(const std::string& folder) const;
    std::vector<std::string> folders() const;
    // Reports the changes the kernel has queued by now, without waiting for
    // the event loop: a caller that looks at the folder on its own schedule
    // learns of every change made before this call.
    void takeQueuedChanges() { readEvents(); }

private:
    void readEvents();

    Changed changed_;
    std::function<void()> lost_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unordered_map<int, std::string> folderOf_;
    std::unordered_map<std::string, int> watchOf_;
};

}  // namespace daybrook
