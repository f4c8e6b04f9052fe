#pragma once

#include <cstdint>
#include <string>

namespace daybrook {

// The one append: under the file's lock, one open-append-close. A caller
// that holds the lock already may take it again; None is for files where
// each append is one short write that O_APPEND keeps whole among writers
// (log lines), which would otherwise litter the folder with lock files. A
// write that fails midway is cut back from the open file (appendToOpenFile),
// so a failed append leaves the file as it was; a file the append created
// goes again. When only the close reports a failure, the file's length
// tells whether the bytes are there (a network folder can report a failed
// close after a whole write; writing again would add the lines twice); when
// they are not all there, the file at the name is cut back only while it is
// still this very file, no longer than the append left it.
enum class AppendLock { Take, None };
bool appendToFile(const std::string& path, const std::string& bytes,
                  AppendLock lock = AppendLock::Take);

// Opens a file for appending, creating it when missing. Only a regular file
// standing at that very name is opened, and nothing waits: a link at the
// name is refused (ELOOP), and so are a folder (EISDIR), a pipe (ENXIO
// without a reader, EINVAL with one) and a device (EINVAL). The folders on
// the way may be links: a mapped drive is a link to its share. A file
// another program takes away by renaming it may go between the open and the
// write, so the open file must still be the one at that name. fd is -1, with
// errno set, when nothing was opened.
struct AppendTarget {
    int fd = -1;
    bool created = false;  // the open made the file
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};
AppendTarget openForAppend(const std::string& path);

// Writes the bytes at the end of a file opened for appending; false when
// not all of them were written. Those that were are then cut back from the
// open file, but only while it still ends with them: a line another writer
// added after them stays, and so do they, with a log line naming the path.
bool appendToOpenFile(int fd, const std::string& bytes, const std::string& path);

// Shortens the regular file at the name (never through a link) to length,
// only while it is still expected bytes long: its caller read it at that
// length under its lock. False, with errno set, when nothing was cut.
bool cutFileBack(const std::string& path, std::uint64_t expected, std::uint64_t length);

}  // namespace daybrook
