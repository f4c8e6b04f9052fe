#include "platform/Append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/FileLock.h"
#include "platform/FileOps.h"
#include "platform/LogLine.h"

namespace daybrook {

using fileops::writeAll;
using fileops::WrittenSpan;

namespace {

// A line about an append's bytes that had to stay. The log itself is
// written by an append: one that fails while this line is being written
// says nothing more.
void logAppendLeftover(const std::string& path, const std::string& why)
{
    static bool reporting = false;
    if (reporting) return;
    reporting = true;
    writeLogLine("append to " + path + " failed and what it wrote stays: " + why);
    reporting = false;
}

}  // namespace

AppendTarget openForAppend(const std::string& path)
{
    AppendTarget target;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Never blocking: a pipe without a reader fails at once, one with a
        // reader is refused below like any file that is not regular.
        constexpr int Flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        bool created = false;
        int fd = ::open(path.c_str(), Flags);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), Flags | O_CREAT | O_EXCL, 0644);
            created = fd >= 0;
            if (fd < 0 && errno == EEXIST) continue;
        }
        if (fd < 0) return target;
        struct stat st {};
        const bool known = ::fstat(fd, &st) == 0;
        if (!known || !S_ISREG(st.st_mode)) {
            const int error = known ? EINVAL : errno;
            ::close(fd);
            if (created) ::unlink(path.c_str());
            errno = error;
            return target;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        struct stat atName {};
        if (::lstat(path.c_str(), &atName) == 0 && atName.st_dev == st.st_dev &&
            atName.st_ino == st.st_ino) {
            target.fd = fd;
            target.created = created;
            target.device = st.st_dev;
            target.inode = st.st_ino;
            return target;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return target;
}

namespace {

// Cuts the append's bytes back from the open file while it still ends with
// them; false when they had to stay.
bool cutBackOpenFile(int fd, const WrittenSpan& span, const std::string& path)
{
    if (span.start < 0) return true;  // nothing was written
    struct stat st {};
    if (!span.contiguous) {
        logAppendLeftover(path, "another writer's line came between its parts");
        return false;
    }
    if (::fstat(fd, &st) != 0 || st.st_size != span.end) {
        logAppendLeftover(path, "another writer added to the file after it");
        return false;
    }
    if (::ftruncate(fd, span.start) != 0) {
        logAppendLeftover(path,
                          std::string("the file could not be cut back: ") + std::strerror(errno));
        return false;
    }
    return true;
}

// The file at the name, opened again without following a link, when it is
// still the one the append opened; -1 when not.
int reopenSameFile(const std::string& path, const AppendTarget& target, struct stat& st)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == target.device &&
        st.st_ino == target.inode)
        return fd;
    ::close(fd);
    return -1;
}

// A file the failed append created goes again once it is empty: an empty
// change marker left behind would still announce a change. Only the very
// file it made goes, and only while nobody else wrote to it.
void removeCreatedFile(const std::string& path, const AppendTarget& target)
{
    struct stat st {};
    const int fd = reopenSameFile(path, target, st);
    if (fd < 0) return;
    if (st.st_size == 0) ::unlink(path.c_str());
    ::close(fd);
}

// After a close that failed: whether the append's bytes are in the file at
// the name, which is cut back when it holds only part of them. The
// descriptor is gone, so the name is used, and only while it still names
// the file the append opened, no longer than the append left it.
bool settleFailedClose(const std::string& path, const AppendTarget& target, const WrittenSpan& span)
{
    struct stat st {};
    const int fd = reopenSameFile(path, target, st);
    if (fd < 0) {
        if (span.start >= 0) logAppendLeftover(path, "the file at its name is another one now");
        return false;
    }
    bool there = span.start >= 0 && span.contiguous && st.st_size == span.end;
    if (!there && span.start >= 0) {
        if (!span.contiguous || st.st_size > span.end || st.st_size < span.start)
            logAppendLeftover(path, "the file changed after it");
        else if (::ftruncate(fd, span.start) != 0)
            logAppendLeftover(
                path, std::string("the file could not be cut back: ") + std::strerror(errno));
    }
    ::close(fd);
    return there;
}

}  // namespace

bool appendToOpenFile(int fd, const std::string& bytes, const std::string& path)
{
    WrittenSpan span;
    if (writeAll(fd, bytes.data(), bytes.size(), &span)) return true;
    const int error = errno;
    cutBackOpenFile(fd, span, path);
    errno = error;
    return false;
}

bool appendToFile(const std::string& path, const std::string& bytes, AppendLock lock)
{
    std::optional<FileLock> held;
    if (lock == AppendLock::Take) {
        held.emplace(path);
        if (!held->locked()) return false;
    }
    const AppendTarget target = openForAppend(path);
    if (target.fd < 0) return false;
    WrittenSpan span;
    if (!writeAll(target.fd, bytes.data(), bytes.size(), &span)) {
        const int error = errno;
        // Cut back before the close, while the descriptor still holds the
        // very file, and under the lock where there is one.
        const bool cut = cutBackOpenFile(target.fd, span, path);
        ::close(target.fd);
        if (target.created && cut) removeCreatedFile(path, target);
        errno = error;
        return false;
    }
    if (::close(target.fd) == 0 || bytes.empty()) return true;
    const int error = errno;
    if (settleFailedClose(path, target, span)) return true;
    errno = error;
    return false;
}

bool cutFileBack(const std::string& path, std::uint64_t expected, std::uint64_t length)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != expected)) {
        errno = S_ISREG(st.st_mode) ? EAGAIN : EINVAL;
        ok = false;
    }
    ok = ok && ::ftruncate(fd, static_cast<off_t>(length)) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

}  // namespace daybrook
