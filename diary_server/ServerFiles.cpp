/*
 * Small file-system helpers for the server: facts about regular files and folders taken without
 * following links, making folders and removing files, lookup of a name in a folder listing that
 * tolerates case, and joining lines or names into text. factsOf hands its path to factsAt relative
 * to the current folder, so both give the same FileFacts. The helpers keep no state between calls.
 */
#include "diary_server/ServerFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "diary_server/ServerText.h"
#include "platform/Clock.h"
#include "platform/TextConv.h"

namespace daybrook::server {

FileFacts factsOf(const std::string& path)
{
    return factsAt(AT_FDCWD, path);
}

FileFacts factsAt(int folderFd, const std::string& relative)
{
    FileFacts f;
    struct stat st {};
    // An empty name, a failed stat, a link or anything but a regular file all give the default
    // facts, with exists false.
    if (relative.empty() || ::fstatat(folderFd, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return f;
    f.exists = true;
    f.size = st.st_size;
    // Nanoseconds are cut to milliseconds: 42 s and 999999999 ns give 42999.
    f.mtimeMs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    // Nanoseconds are not zero-padded, so the stamp is meant for equality checks only: size 120 at
    // 42 s and 5 ns gives "120:42.5".
    f.stamp = std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
              std::to_string(st.st_mtim.tv_nsec);
    return f;
}

std::optional<FolderStamp> folderStampAt(int folderFd, const std::string& relative)
{
    struct stat st {};
    if (::fstatat(folderFd, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode))
        return std::nullopt;
    const auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return FolderStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                       ns(st.st_mtim), ns(st.st_ctim)};
}

bool anythingAt(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool makeFolder(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The result comes from the check after the create, so a folder already there succeeds, while
    // a link to a folder fails because symlink_status does not follow it.
    return std::filesystem::is_directory(std::filesystem::symlink_status(path, ec));
}

bool removeFile(const std::string& path)
{
    // A file already gone counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string findName(const std::vector<std::string>& names, const std::string& name)
{
    // The exact pass runs first, so for {"add.txt", "ADD.TXT"} and "ADD.TXT" the exact spelling
    // wins over the one listed earlier.
    for (const std::string& n : names)
        if (n == name) return n;
    for (const std::string& n : names)
        if (equalsNoCase(n, name)) return n;
    return {};
}

std::string nowStamp()
{
    return clockNow().toString("yyyyMMdd hh:mm:ss").toStdString();
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& l : lines) {
        bytes += l;
        bytes += CRLF;
    }
    return bytes;
}

std::string joinNames(const std::vector<std::string>& names)
{
    std::string text;
    // {"a", "b"} gives "a, b".
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

}  // namespace daybrook::server
