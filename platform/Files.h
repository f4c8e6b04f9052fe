#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace daybrook {

// Paths of the original platform: backslashes become '/', and a drive letter
// maps to a folder ("C:" the home folder, "D:" the root, any other letter the
// link $XDG_DATA_HOME/daybrook/drives/<letter>). Other paths come back with
// only the separators changed.
std::string nativePath(const std::string& path);
std::string driveFolder(char letter);

// Joins a folder and a name with exactly one '/' between them.
std::string joinPath(const std::string& folder, const std::string& name);

// A name that came from outside is used only when it is a plain file name.
bool isPlainFileName(const std::string& name);

// Finds an existing file by name in a folder: the exact name first, then a
// match without regard to case. Returns the full path, or nothing.
std::optional<std::string> findFileNoCase(const std::string& folder, const std::string& name);
// The same for a full path: when it exists as given it comes back unchanged.
// Otherwise the last component is looked up without regard to case; when
// nothing matches the path comes back as given (a new file keeps the
// spelling its creator gives it).
std::string resolveFileNoCase(const std::string& path);

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);

// Whole-file read as bytes; nothing when the file cannot be read.
std::optional<std::string> readFileBytes(const std::string& path);

// A whole-file rewrite: a temporary file in the same folder, flushed and
// renamed over the old one. On failure the old file stays as it was.
bool writeFileAtomic(const std::string& path, const std::string& bytes);

// One open-append-close. A write that fails midway is cut back to the old
// length, so a failed append leaves the file as it was.
bool appendToFile(const std::string& path, const std::string& bytes);

// Writes every byte to an open file descriptor, going on after interrupted
// writes; false on any other error.
bool writeAllTo(int fd, const std::string& bytes);

// rename(2) through the file layer, so that the test seam can fail it; false
// with errno set when the file was not renamed.
bool renameFile(const std::string& from, const std::string& to);

// Test seam for the file layer: fail the n-th write, rename or lock from now
// on (0 turns it off). Counts only what goes through this module: a failed
// write stops halfway like a full disk (errno ENOSPC), a failed rename leaves
// both names as they were (EIO), a failed lock is not taken (EWOULDBLOCK). A
// lock taken again by its holder is not counted.
void injectWriteFailure(int nthWrite);
void injectRenameFailure(int nthRename);
void injectLockFailure(int nthLock);

// How many writes, renames and locks went through this module so far, so a
// test can count an operation's steps and then fail each of them in turn.
struct FileOpCounts {
    int writes = 0;
    int renames = 0;
    int locks = 0;
};
FileOpCounts fileOpCounts();

// An advisory lock on a shared file, taken on a hidden lock file beside it
// (".<name>.lock", the name in lower case), never on the data file itself,
// which an atomic rename replaces. Released when the object goes.
class FileLock {
public:
    // Waits up to timeoutMs for the lock (processing nothing meanwhile: the
    // holders keep it for one read-modify-write only). Within one process the
    // lock is counted, so a procedure holding it may call one that takes it.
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
