#include "platform/FolderWatch.h"

#include <sys/vfs.h>
#include <algorithm>
#include <array>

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

}  // namespace daybrook
