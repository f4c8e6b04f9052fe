#pragma once

#include <functional>
#include <optional>
#include <string>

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

}  // namespace daybrook
