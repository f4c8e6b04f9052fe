#include "platform/FolderWatch.h"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace daybrook {

namespace {

FileSystemTypeProbe& probe()
{
    static FileSystemTypeProbe p;
    return p;
}

std::optional<long> statfsType(const std::string& folder)
{
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<long>(info.f_type);
}

// File systems that only this kernel writes. Anything else (nfs, cifs,
// smb2, fuse, 9p, ceph, ...) may be written by another machine.
constexpr std::array<long, 19> LocalFileSystems = {
    Ext4FileSystem,  // ext2, ext3, ext4
    0x58465342,      // xfs
    0x9123683E,      // btrfs
    0x01021994,      // tmpfs
    0x858458F6,      // ramfs
    0x794C7630,      // overlayfs
    0xF2F52010,      // f2fs
    0x3153464A,      // jfs
    0x52654973,      // reiserfs
    0xCA451A4E,      // bcachefs
    0x2FC12FC1,      // zfs
    0x3434,          // nilfs
    0x482B,          // hfs+
    0x4D44,          // vfat
    0x2011BAB0,      // exfat
    0x5346544E,      // ntfs
    0x7366746E,      // ntfs3
    0xF15F,          // ecryptfs
    0x73717368,      // squashfs
};

}  // namespace

void setFileSystemTypeProbe(FileSystemTypeProbe p)
{
    probe() = std::move(p);
}

bool changesSeenHere(const std::string& folder)
{
    const std::optional<long> type = probe() ? probe()(folder) : statfsType(folder);
    if (!type) return false;
    // f_type is a signed word: the magic numbers above 0x7FFFFFFF come back
    // negative on some builds.
    const long magic = *type & 0xFFFFFFFFL;
    return std::find(LocalFileSystems.begin(), LocalFileSystems.end(), magic) !=
           LocalFileSystems.end();
}

FolderWatcher::FolderWatcher(Changed changed, std::function<void()> lost)
    : changed_(std::move(changed)), lost_(std::move(lost))
{
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

FolderWatcher::~FolderWatcher()
{
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

bool FolderWatcher::add(const std::string& folder)
{
    if (fd_ < 0) return false;
    if (watchOf_.count(folder) != 0) return true;
    constexpr std::uint32_t Mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                   IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_ONLYDIR | IN_EXCL_UNLINK;
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), Mask);
    if (wd < 0) return false;
    // Two names of one folder share one watch: the later name is the one
    // reported.
    if (const auto old = folderOf_.find(wd); old != folderOf_.end()) watchOf_.erase(old->second);
    folderOf_[wd] = folder;
    watchOf_[folder] = wd;
    return true;
}

void FolderWatcher::remove(const std::string& folder)
{
    const auto it = watchOf_.find(folder);
    if (it == watchOf_.end()) return;
    ::inotify_rm_watch(fd_, it->second);
    folderOf_.erase(it->second);
    watchOf_.erase(it);
}

bool FolderWatcher::watches(const std::string& folder) const
{
    return watchOf_.count(folder) != 0;
}

std::vector<std::string> FolderWatcher::folders() const
{
    std::vector<std::string> out;
    out.reserve(watchOf_.size());
    for (const auto& [folder, wd] : watchOf_) out.push_back(folder);
    return out;
}

void FolderWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    bool lost = false;
    std::vector<std::string> changed;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                lost = true;
                continue;
            }
            const auto it = folderOf_.find(event.wd);
            if (it == folderOf_.end()) continue;
            if (std::find(changed.begin(), changed.end(), it->second) == changed.end())
                changed.push_back(it->second);
            // The folder went: so did its watch.
            if (event.mask & IN_IGNORED) {
                watchOf_.erase(it->second);
                folderOf_.erase(it);
            }
        }
    }
    for (const std::string& folder : changed) changed_(folder);
    if (lost && lost_) lost_();
}

}  // namespace daybrook
