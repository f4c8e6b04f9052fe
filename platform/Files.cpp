#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

int writeFailureAt = 0;  // the n-th write from now fails; 0 = never
int renameFailureAt = 0;
int lockFailureAt = 0;
FileOpCounts opCounts;

bool injectedFailure(int& failureAt)
{
    if (failureAt <= 0) return false;
    return --failureAt == 0;
}

bool writeAllRaw(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Every write of the module: one call is one counted write.
bool writeAll(int fd, const char* data, std::size_t size)
{
    ++opCounts.writes;
    if (injectedFailure(writeFailureAt)) {
        // Behave like a disk that fills up halfway through the write.
        writeAllRaw(fd, data, size / 2);
        errno = ENOSPC;
        return false;
    }
    return writeAllRaw(fd, data, size);
}

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool writeAllTo(int fd, const std::string& bytes)
{
    return writeAll(fd, bytes.data(), bytes.size());
}

std::string driveFolder(char letter)
{
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (up == 'C') return homeFolder();
    if (up == 'D') return "/";
    std::string data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    return data + "/daybrook/drives/" + up;
}

std::string nativePath(const std::string& path)
{
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        std::string root = driveFolder(p[0]);
        std::string rest = p.substr(2);
        if (rest.empty() || rest == "/") return root == "/" ? root : root + "/";
        if (rest.front() != '/') rest = "/" + rest;
        return root == "/" ? rest : root + rest;
    }
    return p;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    std::string n = name;
    while (!n.empty() && n.front() == '/') n.erase(n.begin());
    if (f == "/") return "/" + n;
    return f + "/" + n;
}

bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> findFileNoCase(const std::string& folder, const std::string& name)
{
    const std::string exact = joinPath(folder, name);
    struct stat st {};
    if (::stat(exact.c_str(), &st) == 0) return exact;
    QDir dir(QString::fromStdString(folder.empty() ? "." : folder));
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        std::string e = QFile::encodeName(entry).toStdString();
        if (equalsNoCase(e, name)) return joinPath(folder, e);
    }
    return std::nullopt;
}

std::string resolveFileNoCase(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return path;
    if (auto found = findFileNoCase(folderOf(path), nameOf(path))) return *found;
    return path;
}

std::optional<std::string> readFileBytes(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes)
{
    const std::string folder = folderOf(path);
    std::string tmpl = joinPath(folder, "." + nameOf(path) + ".tmp-XXXXXX");
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    // Keep the mode of the file being replaced; a new file gets the usual one.
    struct stat old {};
    mode_t mode = 0644;
    if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
    ::fchmod(fd, mode);
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && renameFile(tmpl, path);
    if (!ok) {
        const int error = errno;
        ::unlink(tmpl.c_str());
        errno = error;
    }
    return ok;
}

bool appendToFile(const std::string& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    const off_t oldLength = st.st_size;
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        const int error = errno;
        ::ftruncate(fd, oldLength);
        ::close(fd);
        errno = error;
        return false;
    }
    return ::close(fd) == 0;
}

bool renameFile(const std::string& from, const std::string& to)
{
    ++opCounts.renames;
    if (injectedFailure(renameFailureAt)) {
        errno = EIO;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void injectWriteFailure(int nthWrite)
{
    writeFailureAt = nthWrite;
}

void injectRenameFailure(int nthRename)
{
    renameFailureAt = nthRename;
}

void injectLockFailure(int nthLock)
{
    lockFailureAt = nthLock;
}

FileOpCounts fileOpCounts()
{
    return opCounts;
}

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
    return joinPath(folderOf(path), "." + toLower(nameOf(path)) + ".lock");
}

FileLock::FileLock(const std::string& path, int timeoutMs)
{
    const std::string lockPath = lockFileFor(path);
    auto& held = heldLocks();
    if (auto it = held.find(lockPath); it != held.end()) {
        ++it->second.count;
        fd_ = it->second.fd;
        lockPath_ = lockPath;
        return;
    }
    ++opCounts.locks;
    if (injectedFailure(lockFailureAt)) {
        errno = EWOULDBLOCK;
        return;
    }
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
