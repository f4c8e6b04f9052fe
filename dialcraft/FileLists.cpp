// modFiles: the lists of every folder and every file below the folders a
// user chose, kept as text files between runs.

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QListWidget>
#include <QProgressBar>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dialcraft/modFiles.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

namespace {

bool holdsLineBreak(const std::string& name)
{
    return name.find_first_of("\r\n") != std::string::npos;
}

// A name that cannot stand on a line of a list is logged, blanked, once.
void logLeftOut(const char* what, const std::string& folder, const std::string& name)
{
    std::string shown = joinPath(folder, name);
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    WriteLog(std::string(what) + " - left out of the lists, its name holds a line break: " + shown,
             0);
}

// A folder the lists should hold but that could not be read, with the
// system's reason; the walk goes on without it.
void logUnreadFolder(const char* what, const std::string& folder)
{
    WriteLog(
        std::string(what) + " - cannot read the folder " + folder + ": " + std::strerror(errno), 0);
}

std::string withoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The device a folder lies on, when it can be looked at without following a
// link.
bool deviceOf(const std::string& path, dev_t& device)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    device = st.st_dev;
    return true;
}

// The names of a folder's sub-folders that the walk goes into, in byte order.
std::vector<std::string> subFolderNames(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    const auto entries = listFolder(folder);
    if (!entries) {
        logUnreadFolder("CollectSubFolders", folder);
        return names;
    }
    for (const FolderEntry& e : *entries) {
        if (e.kind != EntryKind::Folder || e.link) continue;
        std::string name = StripAfterNull(e.name);
        if (!pattern.empty() && ::fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
        if (holdsLineBreak(name)) {
            logLeftOut("CollectSubFolders", folder, name);
            continue;
        }
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void collectSubFolderPaths(std::vector<std::string>& out, const std::string& folder,
                           const std::string& pattern, const std::string& passOver)
{
    const std::string root = withoutTrailingSlash(folder);
    const std::string skip = passOver.empty() ? std::string() : withoutTrailingSlash(passOver);
    dev_t rootDevice{};
    if (!deviceOf(root, rootDevice)) {
        logUnreadFolder("CollectSubFolders", root);
        return;
    }
    // "*.*" matched every entry where the lists were first made.
    const std::string rootPattern = pattern == "*.*" ? std::string() : pattern;

    EventPump pump;
    // Pre-order without recursion: a folder is listed when it is taken from
    // the stack, and its sub-folders go on in reverse so the first comes next.
    std::vector<std::string> stack;
    auto pushChildren = [&](const std::string& parent, const std::string& match) {
        std::vector<std::string> names = subFolderNames(parent, match);
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            stack.push_back(parent == "/" ? "/" + *it : parent + "/" + *it);
    };
    pushChildren(root, rootPattern);
    while (!stack.empty()) {
        pump.maybeRun();
        std::string path = std::move(stack.back());
        stack.pop_back();
        if (path == skip) continue;
        dev_t device{};
        if (!deviceOf(path, device)) {
            logUnreadFolder("CollectSubFolders", path);
            continue;
        }
        // Another file system mounted here (a share, /proc) is not walked.
        if (device != rootDevice) continue;
        out.push_back(path);
        pushChildren(path, {});
    }
}

void CollectSubFolders(QListWidget* list, const std::string& folder, const std::string& pattern,
                       const std::string& passOver)
{
    std::vector<std::string> paths;
    collectSubFolderPaths(paths, folder, pattern, passOver);
    if (!list) return;
    list->setUpdatesEnabled(false);
    for (const std::string& path : paths) {
        auto* item = new QListWidgetItem(toDisplay(path));
        item->setData(ListItemBytesRole, QByteArray::fromStdString(path));
        list->addItem(item);
    }
    list->setUpdatesEnabled(true);
}

namespace {

// Reads a text file line by line in blocks, keeping one block in memory.
class LineReader {
public:
    explicit LineReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~LineReader()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool opened() const { return fd_ >= 0; }

    // The next line without its CR LF or LF; false at the end.
    bool next(std::string& line)
    {
        line.clear();
        for (;;) {
            const char* start = buffer_.data() + pos_;
            const void* lf = std::memchr(start, '\n', buffer_.size() - pos_);
            if (lf) {
                const auto* end = static_cast<const char*>(lf);
                line.append(start, end);
                pos_ = static_cast<std::size_t>(end - buffer_.data()) + 1;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            line.append(start, buffer_.size() - pos_);
            pos_ = 0;
            buffer_.resize(Block);
            ssize_t n = 0;
            do {
                n = fd_ < 0 ? 0 : ::read(fd_, buffer_.data(), Block);
            } while (n < 0 && errno == EINTR);
            buffer_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            if (n <= 0) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return !line.empty();
            }
        }
    }

private:
    static constexpr std::size_t Block = 1 << 16;
    int fd_;
    std::string buffer_;
    std::size_t pos_ = 0;
};

}  // namespace

std::int64_t BuildFileList(const std::string& pathsFile, const std::string& filesFile,
                           std::int64_t folderCount, QProgressBar* progressBar)
{
    if (progressBar) progressBar->setValue(0);
    LineReader paths(pathsFile);
    if (!paths.opened())
        WriteLog("BuildFileList - cannot read the folder list " + pathsFile + ": " +
                     std::strerror(errno),
                 0);
    AtomicFileWriter out(filesFile);
    std::int64_t done = 0;
    std::int64_t files = 0;
    EventPump pump;
    std::string dir;
    std::vector<std::string> names;
    while (paths.opened() && paths.next(dir)) {
        ++done;
        if (progressBar && folderCount > 0) {
            const auto percent = static_cast<int>(done * 100 / folderCount);
            if (percent != progressBar->value()) progressBar->setValue(percent);
        }
        pump.maybeRun();
        if (dir.empty()) continue;
        const auto entries = listFolder(dir);
        if (!entries) {
            logUnreadFolder("BuildFileList", dir);
            continue;
        }
        names.clear();
        for (const FolderEntry& e : *entries) {
            if (e.kind != EntryKind::File || e.link || e.name.front() == '.') continue;
            std::string name = StripAfterNull(e.name);
            if (holdsLineBreak(name)) {
                logLeftOut("BuildFileList", dir, name);
                continue;
            }
            names.push_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
        const bool slash = dir.back() == '/';
        std::string lines;
        for (const std::string& name : names) {
            lines += dir;
            if (!slash) lines += '/';
            lines += name;
            lines += CRLF;
        }
        out.write(lines);
        files += static_cast<std::int64_t>(names.size());
    }
    // A convenience that the next run can make again: no need to sync it.
    if (!out.commit(Durability::Disposable)) {
        WriteLog(
            "BuildFileList - cannot write the file list " + filesFile + ": " + std::strerror(errno),
            0);
        return 0;
    }
    return paths.opened() ? files : 0;
}

std::int64_t CountFileLines(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::vector<char> block(1 << 16);
    std::int64_t lines = 0;
    char last = '\n';
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return -1;
        }
        if (n == 0) break;
        lines += std::count(block.data(), block.data() + n, '\n');
        last = block[static_cast<std::size_t>(n) - 1];
    }
    ::close(fd);
    return last == '\n' ? lines : lines + 1;
}

}  // namespace daybrook
