#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <map>

#include "platform/FileOps.h"
#include "platform/Files.h"
#include "platform/LogLine.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

namespace {

// flock belongs to an open file description, so a second FileLock on the
// same file in one process would wait for itself. Programs here have one
// thread: the lock is counted per lock file instead.
struct HeldLock {
    int fd;
    int count;
};
std::map<std::string, HeldLock>& heldLocks()
{
    static std::map<std::string, HeldLock> held;
    return held;
}

}  // namespace

std::string FileLock::lockFileFor(const std::string& path)
{
    return joinPath(folderOf(path), "." + toLower(fileNameOf(path)) + ".lock");
}

// A lock file is opened read-only: flock needs no write access, and a
// user-space network mount refuses to open an existing file for writing. A
// missing one is made as a new file (which such a mount allows); when
// another program made it meanwhile, the one it made is opened. A pipe
// planted at its name in a shared folder must not hold the opener.
static int openLockFile(const std::string& lockPath)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// How often a held lock is tried again while it is waited for.
constexpr int LockLookMs = 2;

FileLock::FileLock(const std::string& path, int timeoutMs)
{
    // Without a file name the lock would be a stray "..lock" in the working
    // folder, shared by every caller that made the same mistake.
    if (fileNameOf(path).empty()) {
        writeLogLine("FileLock - no file named in '" + path + "' - nothing locked");
        return;
    }
    const std::string lockPath = lockFileFor(path);
    auto& held = heldLocks();
    if (auto it = held.find(lockPath); it != held.end()) {
        ++it->second.count;
        fd_ = it->second.fd;
        lockPath_ = lockPath;
        return;
    }
    if (fileops::lockFails()) {
        errno = EWOULDBLOCK;
        return;
    }
    int fd = openLockFile(lockPath);
    if (fd < 0) return;
    // Another program holds it for one read-modify-write, mostly over in a
    // moment; a longer wait on the window thread lets the windows paint.
    bool refused = false;
    const bool taken = waitWithoutFreezing(timeoutMs, LockLookMs, [fd, &refused] {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        refused = errno != EWOULDBLOCK && errno != EINTR;
        return refused;
    });
    if (!taken || refused) {
        ::close(fd);
        return;
    }
    held[lockPath] = {fd, 1};
    fd_ = fd;
    lockPath_ = lockPath;
}

FileLock::~FileLock()
{
    if (fd_ < 0) return;
    auto& held = heldLocks();
    auto it = held.find(lockPath_);
    if (it == held.end()) return;
    if (--it->second.count == 0) {
        ::flock(it->second.fd, LOCK_UN);
        ::close(it->second.fd);
        held.erase(it);
    }
}

}  // namespace daybrook
