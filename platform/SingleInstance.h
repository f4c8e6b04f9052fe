#pragma once

#include <string>

namespace daybrook {

// One running copy of a program per program folder: a lock on the file
// "<program name>.lock" there, held for the program's life, with the
// holder's process number in it; the file goes when the holder does. The
// system lets go of the lock when the program ends, however it ends, so a
// file a copy that died left behind keeps no other out.
// Only a lock another copy holds means that one runs: a lock that cannot
// be made (the folder cannot be written, its disk is full) says why.
class SingleInstance {
public:
    SingleInstance(const std::string& folder, const std::string& programName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // This copy holds the lock.
    bool isFirst() const { return fd_ >= 0; }
    // Another copy of the program holds the lock: it runs from this folder.
    bool heldByAnother() const { return heldByAnother_; }
    // Why the lock could not be made where no other copy holds it: the
    // system's error number; 0 when it was taken or another copy holds it.
    int error() const { return error_; }
    const std::string& lockFile() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    bool heldByAnother_ = false;
    int error_ = 0;
};

}  // namespace daybrook
