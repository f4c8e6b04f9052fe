#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <string>

#include "platform/FileLock.h"

namespace daybrook::test {

// Holds a file's lock as another program would, while it lives: a lock of
// this process would be counted, not waited for. A program a test starts
// waits for it as for any other program's.
class HeldLock {
public:
    explicit HeldLock(const std::string& file)
    {
        fd_ = ::open(FileLock::lockFileFor(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~HeldLock()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace daybrook::test
