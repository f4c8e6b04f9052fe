#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/FileOps.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

int writeFailureAt = 0;  // the n-th write from now fails; 0 = never
std::function<void()> atWriteFailure;
int renameFailureAt = 0;
int lockFailureAt = 0;
std::string fullFolder;  // every write to a file in it fails; empty = none
FileOpCounts opCounts;
std::function<void(std::string_view)> handOverStepHook;

bool injectedFailure(int& failureAt)
{
    if (failureAt <= 0) return false;
    return --failureAt == 0;
}

// Whether the open file lies in the folder made full.
bool inFullFolder(int fd)
{
    if (fullFolder.empty()) return false;
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 && folderOf(std::string(target, std::size_t(n))) == fullFolder;
}

bool writeAllRaw(int fd, const char* data, std::size_t size, fileops::WrittenSpan* span)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (span && n > 0) {
            // The offset of the descriptor's own description: no other
            // process moves it.
            const off_t after = ::lseek(fd, 0, SEEK_CUR);
            if (span->start < 0)
                span->start = after - n;
            else if (after - n != span->end)
                span->contiguous = false;
            span->end = after;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

namespace fileops {

// Every write of the module: one call is one counted write.
bool writeAll(int fd, const char* data, std::size_t size, WrittenSpan* span)
{
    ++opCounts.writes;
    if (inFullFolder(fd)) {
        errno = ENOSPC;
        return false;
    }
    if (injectedFailure(writeFailureAt)) {
        // Behave like a disk that fills up halfway through the write.
        writeAllRaw(fd, data, size / 2, span);
        if (const auto meanwhile = std::move(atWriteFailure)) meanwhile();
        errno = ENOSPC;
        return false;
    }
    return writeAllRaw(fd, data, size, span);
}

bool lockFails()
{
    ++opCounts.locks;
    return injectedFailure(lockFailureAt);
}

}  // namespace fileops

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAllTo(int fd, const std::string& bytes)
{
    return fileops::writeAll(fd, bytes.data(), bytes.size());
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

std::string whatStandsAt(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a named pipe (FIFO)";
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "a file";
}

bool folderExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

EntryKind kindOfMode(mode_t mode, bool link)
{
    if (S_ISDIR(mode)) return link ? EntryKind::LinkToFolder : EntryKind::Folder;
    if (S_ISREG(mode)) return EntryKind::File;
    return EntryKind::Other;
}

// A link counts by what it points to; an entry the listing gave no type for
// is looked at itself first, and says whether it is a link.
EntryKind statKind(int dirFd, const char* name, bool& link)
{
    struct stat st {};
    if (!link) {
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
        if (!S_ISLNK(st.st_mode)) return kindOfMode(st.st_mode, false);
        link = true;
    }
    if (::fstatat(dirFd, name, &st, 0) != 0) return EntryKind::Other;
    return kindOfMode(st.st_mode, link);
}

}  // namespace

std::optional<std::vector<FolderEntry>> listFolder(const std::string& path)
{
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return std::nullopt;
    std::vector<FolderEntry> entries;
    const int fd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        EntryKind kind = EntryKind::Other;
        bool link = e->d_type == DT_LNK;
        switch (e->d_type) {
            case DT_DIR:
                kind = EntryKind::Folder;
                break;
            case DT_REG:
                kind = EntryKind::File;
                break;
            case DT_LNK:
            case DT_UNKNOWN:
                kind = statKind(fd, name, link);
                break;
            default:
                break;
        }
        entries.push_back({name, kind, link});
    }
    ::closedir(dir);
    return entries;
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
    if (auto found = findFileNoCase(folderOf(path), fileNameOf(path))) return *found;
    return path;
}

std::optional<std::string> readFileBytes(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = error;  // the caller may say why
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

namespace {

// Reads an open regular file from its current position: at most limit bytes.
bool readAllFrom(int fd, std::string& out, std::uint64_t limit)
{
    char buf[65536];
    while (out.size() < limit) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, limit - out.size()));
        ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

// Opens an outside file for reading: no link followed, never blocking on a
// pipe, and only a regular file counts.
int openOutsideFile(const std::string& path, ReadStatus& status, struct stat& st)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        status = errno == ENOENT  ? ReadStatus::Missing
                 : errno == ELOOP ? ReadStatus::NotRegular
                                  : ReadStatus::Failed;
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        status = ReadStatus::Failed;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        status = ReadStatus::NotRegular;
        return -1;
    }
    return fd;
}

}  // namespace

CappedRead readFileCapped(const std::string& path, std::uint64_t cap)
{
    CappedRead r;
    struct stat st {};
    int fd = openOutsideFile(path, r.status, st);
    if (fd < 0) return r;
    if (static_cast<std::uint64_t>(st.st_size) > cap) {
        ::close(fd);
        r.status = ReadStatus::TooBig;
        return r;
    }
    // With room for the line end a reader of the lines may add.
    r.bytes.reserve(static_cast<std::size_t>(st.st_size) + 2);
    // One byte past the cap tells a file that grew past it while being read.
    const bool ok = readAllFrom(fd, r.bytes, cap + 1);
    ::close(fd);
    if (!ok) {
        r.bytes.clear();
        r.status = ReadStatus::Failed;
    } else if (r.bytes.size() > cap) {
        r.bytes.clear();
        r.status = ReadStatus::TooBig;
    } else {
        r.status = ReadStatus::Ok;
    }
    return r;
}

CappedRead readFileFrom(const std::string& path, std::uint64_t& offset, std::uint64_t cap)
{
    CappedRead r;
    struct stat st {};
    int fd = openOutsideFile(path, r.status, st);
    if (fd < 0) return r;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < offset) offset = 0;
    if (size - offset > cap) {
        ::close(fd);
        offset = size;
        r.status = ReadStatus::TooBig;
        return r;
    }
    bool ok = ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
    ok = ok && readAllFrom(fd, r.bytes, size - offset);
    ::close(fd);
    if (!ok) {
        r.bytes.clear();
        r.status = ReadStatus::Failed;
        return r;
    }
    offset += r.bytes.size();
    r.status = ReadStatus::Ok;
    return r;
}

std::string setFileAside(const std::string& path, const std::string& asideAs)
{
    const std::string base = asideAs.empty() ? path : asideAs;
    std::string target = base + ".bad";
    for (int n = 2; n < 1000; ++n) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 && errno == ENOENT) break;
        target = base + ".bad" + std::to_string(n);
    }
    if (!renameFile(path, target)) return {};
    return target;
}

bool syncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

// A file that is only a convenience takes the place of the old one by an
// exchange of the two names, the old file then removed: ext4 writes the
// blocks of a file renamed over another out to the disk at once (some 2 ms),
// which a file that need not survive a crash can do without. The name holds
// the old file or the new one at every moment, as with a rename. A name
// without a plain file or link, or a file system that cannot exchange names,
// takes a plain rename.
bool replaceDisposable(const std::string& from, const std::string& to)
{
    struct stat atName {};
    const bool oldIsFile =
        ::lstat(to.c_str(), &atName) == 0 && (S_ISREG(atName.st_mode) || S_ISLNK(atName.st_mode));
    if (oldIsFile && renameFailureAt <= 0 &&
        ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
        ++opCounts.renames;
        ::unlink(from.c_str());
        return true;
    }
    return renameFile(from, to);
}

}  // namespace

bool writeFileAtomic(const std::string& path, const std::string& bytes, Durability durability)
{
    AtomicFileWriter writer(path);
    writer.write(bytes);
    return writer.commit(durability);
}

bool writeFileExclusive(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    handOverStepDone("created");
    bool ok = fileops::writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        errno = error;
        return false;
    }
    // The name is in place; a failed folder sync cannot undo that.
    syncFolder(folderOf(path));
    handOverStepDone("written");
    return true;
}

bool fileHolds(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    std::string read;
    // One byte more than expected tells a longer file.
    const bool ok = readAllFrom(fd, read, bytes.size() + 1);
    ::close(fd);
    return ok && read == bytes;
}

bool writeMarkerFile(const std::string& path, const std::string& bytes, Durability durability)
{
    // A marker left at the name (one written late by a hand-over that
    // stalled before it) goes first; another may come back in between.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        bool ok = fileops::writeAll(fd, bytes.data(), bytes.size()) &&
                  (durability != Durability::Synced || ::fsync(fd) == 0);
        int error = ok ? 0 : errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
        if (ok) {
            if (durability == Durability::Synced) syncFolder(folderOf(path));
            return true;
        }
        // What was written of it goes; a marker that another hand-over put
        // there meanwhile stays.
        const auto standing = readFileBytes(path);
        if (standing && std::string_view(bytes).starts_with(*standing)) ::unlink(path.c_str());
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

namespace {
// A streamed file goes out in blocks of about this size.
constexpr std::size_t AtomicWriteBlock = 1 << 20;
}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path)
{
    tmp_ = joinPath(folderOf(path), "." + fileNameOf(path) + ".tmp-XXXXXX");
    fd_ = ::mkstemp(tmp_.data());
    if (fd_ < 0) return;
    // Keep the mode of the file being replaced; a new file gets the usual one.
    struct stat old {};
    mode_t mode = 0644;
    if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
    ::fchmod(fd_, mode);
    ok_ = true;
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

void AtomicFileWriter::discard()
{
    if (fd_ < 0) return;
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    ::unlink(tmp_.c_str());
    errno = error;
}

bool AtomicFileWriter::flushBuffer()
{
    ok_ = ok_ && fileops::writeAll(fd_, buffer_.data(), buffer_.size());
    wrote_ = true;
    buffer_.clear();
    return ok_;
}

void AtomicFileWriter::write(std::string_view bytes)
{
    if (!ok_) return;
    if (buffer_.size() + bytes.size() <= AtomicWriteBlock) {
        buffer_.append(bytes);
        return;
    }
    if (!buffer_.empty() && !flushBuffer()) return;
    if (bytes.size() >= AtomicWriteBlock) {
        ok_ = fileops::writeAll(fd_, bytes.data(), bytes.size());
        wrote_ = true;
    } else {
        buffer_.append(bytes);
    }
}

bool AtomicFileWriter::commit(Durability durability)
{
    if (!ok_) {
        discard();
        return false;
    }
    // One write for what is left, also for a file of no bytes at all.
    if ((!buffer_.empty() || !wrote_) && !flushBuffer()) {
        discard();
        return false;
    }
    const bool synced = durability == Durability::Synced;
    bool ok = !synced || ::fsync(fd_) == 0;
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    ok = ok && (synced ? renameFile(tmp_, path_) : replaceDisposable(tmp_, path_));
    if (!ok) {
        const int error = errno;
        ::unlink(tmp_.c_str());
        errno = error;
        ok_ = false;
        return false;
    }
    ok_ = false;  // committed: nothing more goes to this file
    // The new name is in place; a failed folder sync cannot undo that, so it
    // does not turn the write into a failure.
    if (synced) syncFolder(folderOf(path_));
    return true;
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
    atWriteFailure = {};
}

void injectRacingWriteFailure(int nthWrite, std::function<void()> meanwhile)
{
    writeFailureAt = nthWrite;
    atWriteFailure = std::move(meanwhile);
}

void injectFullFolder(const std::string& folder)
{
    // Compared with the names the system gives the open files: links resolved.
    char* real = folder.empty() ? nullptr : ::realpath(folder.c_str(), nullptr);
    fullFolder = real ? real : folder;
    std::free(real);
}

void injectRenameFailure(int nthRename)
{
    renameFailureAt = nthRename;
}

void injectLockFailure(int nthLock)
{
    lockFailureAt = nthLock;
}

void setHandOverStepHook(std::function<void(std::string_view step)> hook)
{
    handOverStepHook = std::move(hook);
}

void handOverStepDone(std::string_view step)
{
    if (handOverStepHook) handOverStepHook(step);
}

FileOpCounts fileOpCounts()
{
    return opCounts;
}

}  // namespace daybrook
