#pragma once

#include <string>

namespace daybrook {

// An advisory lock on a shared file, taken on a hidden lock file beside it
// (".<name>.lock", the name in lower case), never on the data file itself,
// which an atomic rename replaces. Released when the object goes.
class FileLock {
public:
    // Waits up to timeoutMs for the lock. The holders keep it for one
    // read-modify-write only: a wait past a moment on the window thread lets
    // the windows paint (waitWithoutFreezing), any other sleeps. Within one
    // process the lock is counted, so a procedure holding it may call one
    // that takes it.
    // A path that names no file (empty, or ending in '/') is refused with a
    // log line.
    explicit FileLock(const std::string& path, int timeoutMs = 10000);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    static std::string lockFileFor(const std::string& path);

private:
    int fd_ = -1;
    std::string lockPath_;
};

}  // namespace daybrook
