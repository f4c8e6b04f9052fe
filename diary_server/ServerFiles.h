#pragma once

#include <cstdint>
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
