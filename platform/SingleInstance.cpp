#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/Files.h"

namespace daybrook {

namespace {

// The file that stands at the name is the one open: a holder that ended
// takes its file away, and a copy that opened it just before holds a lock
// on a file no later copy sees.
bool standsAtItsName(int fd, const std::string& path)
{
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& folder, const std::string& programName)
    : path_(joinPath(folder, programName + ".lock"))
{
    int fd = -1;
    for (;;) {
        fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) {
            error_ = errno;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            ::close(fd);
            if (why == EWOULDBLOCK)
                heldByAnother_ = true;
            else
                error_ = why;
            return;
        }
        if (standsAtItsName(fd, path_)) break;
        ::close(fd);
    }
    // The holder's process number, for whoever looks at the file.
    if (::ftruncate(fd, 0) != 0 || !writeAllTo(fd, std::to_string(::getpid()) + "\n")) {
        error_ = errno;
        ::unlink(path_.c_str());
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance()
{
    if (fd_ < 0) return;
    // Taken away while still held: a copy that opened it meanwhile finds it
    // gone once it has the lock, and makes a new one.
    ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace daybrook
