#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace daybrook::server {

// File facts the server decides on, taken without following a link: a link
// in a user's folder is never a file of that user.
struct FileFacts {
    bool exists = false;  // a regular file stands at the path
    std::int64_t size = 0;
    std::int64_t mtimeMs = 0;
    std::string stamp;  // size and modification time to the nanosecond
};
FileFacts factsOf(const std::string& path);
// The same for a path relative to an open folder.
FileFacts factsAt(int folderFd, const std::string& relative);

// What tells that a folder's entries changed: its identity and the times of
// its last change. Adding, removing or renaming an entry moves them; writing
// into a file that stays does not.
struct FolderStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;
    bool operator==(const FolderStamp&) const = default;
};
// The stamp of the folder `relative` to an open folder (AT_FDCWD for the
// current one); nothing when it is not a folder or cannot be read.
std::optional<FolderStamp> folderStampAt(int folderFd, const std::string& relative);

// Whether anything at all stands at the path, a link included.
bool anythingAt(const std::string& path);

// Makes a folder and the folders above it; false when it is not there after.
bool makeFolder(const std::string& path);

// Removes a file of the server's own; false when it is still there.
bool removeFile(const std::string& path);

// A name of a folder's listing: the exact name first, then one that
// differs only in case; empty when there is none.
std::string findName(const std::vector<std::string>& names, const std::string& name);

// "Now" as the server's log lines and receipts write it.
std::string nowStamp();

std::string joinLines(const std::vector<std::string>& lines);
std::string joinNames(const std::vector<std::string>& names);

}  // namespace daybrook::server
