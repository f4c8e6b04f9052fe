/*
 * Provides the toolbar's file, folder, disk and screen-saver helpers. SafeFileCopy backs up the
 * target, reads the source through a size-capped reader and writes it atomically. Failures are
 * logged to err.log in the program folder. ShowFreeDiskSpace and GetScreenSaverList each ask a
 * function-local static override first, which tests set through the two setters. Without an
 * override they fall back to statvfs or to the fixed folder list.
 */
#include "server_exchange/modToolbarFiles.h"

#include <sys/statvfs.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <cerrno>
#include <utility>

#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The screen-saver programs of this desktop are the display modules of the
// X screen saver, each a program of its own in one folder: /usr/libexec on
// current systems, /usr/lib on older ones. The first of these that exists is
// used; without any the list is empty.
const char* const ScreenSaverFolders[] = {"/usr/libexec/xscreensaver", "/usr/lib/xscreensaver"};

// The screen saver's own helper programs share that folder; they are no
// savers to offer.
const char* const ScreenSaverHelperPrefix = "xscreensaver-";

// Empty means no override; the static is initialised on first use.
std::string& screenSaverFolderSeam()
{
    static std::string folder;
    return folder;
}

FreeBytesSource& freeBytesSeam()
{
    static FreeBytesSource source;
    return source;
}

// f_bavail counts the blocks free to unprivileged users. It is multiplied by the fragment size in
// 64 bits; a failed statvfs gives no value.
std::optional<std::int64_t> statvfsFreeBytes(const std::string& folder)
{
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

// False when either the read or the atomic write fails.
bool copyWhole(const std::string& from, const std::string& to)
{
    const auto bytes = readFileBytes(from);
    return bytes && writeFileAtomic(to, *bytes);
}

}  // namespace

bool SafeFileCopy(const std::string& source, const std::string& target, bool noBackup,
                  bool showError, std::uint64_t cap, int* writeError, std::string* copied)
{
    // Reset first, so every outcome except a failed write leaves 0.
    if (writeError) *writeError = 0;
    const std::string from = resolveFileNoCase(nativePath(source));
    const std::string to = resolveFileNoCase(nativePath(target));
    const std::string errLog = joinPath(programFolder(), "err.log");

    if (!noBackup) {
        // Failures of the backup are ignored: the copy still goes ahead.
        const std::string backup = GetFolderOfPath(to) + fileNameOf(to) + ".BAK";
        ::unlink(backup.c_str());
        // The old .BAK is removed first, so a stale backup never remains beside a target that no
        // longer exists.
        if (fileExists(to)) copyWhole(to, backup);
    }

    CappedRead read = readFileCapped(from, cap);
    if (read.status == ReadStatus::Missing) {
        WriteLogToFile(errLog, "SafeFileCopy Failed - source file doesnt exist: " + source, 1, 0);
        return false;
    }
    // Such a source is renamed aside and logged under its new name, and the target is not touched.
    if (read.status == ReadStatus::NotRegular || read.status == ReadStatus::TooBig) {
        const std::string aside = setFileAside(from);
        WriteLogToFile(errLog,
                       "SafeFileCopy - " + source +
                           " is no plain file within its size limit - put aside as " + aside,
                       1, 0);
        return false;
    }

    // Any other status that is not ok falls through to the generic failure log below. errno is
    // taken right after the failed write.
    if (read.ok()) {
        if (writeFileAtomic(to, read.bytes)) {
            if (copied) *copied = std::move(read.bytes);
            return true;
        }
        if (writeError) *writeError = errno;
    }
    WriteLog("SafeFileCopy Failed to copy " + source + " to " + target, 0);
    WriteLogToFile(errLog, "SafeFileCopy - could not copy " + source + " to " + target, 1, 0);
    if (showError)
        thePrompt().messageBox("Error copying the file \r\n" + source + "  to \r\n" + target,
                               PromptButtons::OK, PromptIcon::Information, "Error in SafeFileCopy");
    return false;
}

// "/a/b.txt" gives "/a/"; "b.txt" gives "".
std::string GetFolderOfPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::int64_t ShowFreeDiskSpace(const std::string& drive, QLabel* label)
{
    const std::string folder = nativePath(drive);
    const std::optional<std::int64_t> asked =
        freeBytesSeam() ? freeBytesSeam()(folder) : statvfsFreeBytes(folder);
    std::int64_t freeBytes = 0;
    // A zero or negative answer becomes 0 without a log; only a source that gives no value is
    // logged.
    if (asked && *asked > 0)
        freeBytes = *asked;
    else if (!asked)
        WriteLog("ShowFreeDiskSpace : cant read the free space of " + drive, 3);
    // Whole megabytes, rounded down: 5,000,000 bytes shows 4.
    if (label) label->setText(QString::fromStdString(Str(freeBytes / 1048576)));
    return freeBytes;
}

std::string screenSaverFolder()
{
    if (!screenSaverFolderSeam().empty()) return screenSaverFolderSeam();
    for (const char* folder : ScreenSaverFolders)
        if (folderExists(folder)) return folder;
    return {};
}

void setFreeBytesSource(FreeBytesSource source)
{
    freeBytesSeam() = std::move(source);
}

void setScreenSaverFolder(const std::string& folder)
{
    screenSaverFolderSeam() = folder;
}

// Only executable files are listed, sorted by name, with the screen saver's helpers skipped. With
// three savers, names[1] to names[3] are filled and 4 is returned; with none, 1. From 99 savers
// on, 99 is returned and the rest are dropped.
std::int16_t GetScreenSaverList(std::vector<std::string>& names)
{
    names.assign(100, std::string());
    std::vector<std::string> found;
    if (const std::string folder = screenSaverFolder(); !folder.empty()) {
        const QStringList entries =
            QDir(toDisplay(folder)).entryList(QDir::Files | QDir::Executable, QDir::Name);
        for (const QString& entry : entries) {
            std::string name = QFile::encodeName(entry).toStdString();
            if (name.rfind(ScreenSaverHelperPrefix, 0) != 0) found.push_back(std::move(name));
        }
    }
    for (std::size_t slot = 1; slot <= 99; ++slot) {
        names[slot] = slot <= found.size() ? found[slot - 1] : std::string();
        if (names[slot].empty()) return static_cast<std::int16_t>(slot);
    }
    return 99;
}

// folder "/a" and subFolder "b" give "/a/b/", and subFolder becomes "b/". An empty folder gives
// "/b/".
std::string JoinFolders(const std::string& folder, std::string& subFolder)
{
    if (subFolder.empty() || subFolder.back() != '/') subFolder += '/';
    if (folder.empty() || folder.back() != '/') return folder + "/" + subFolder;
    return folder + subFolder;
}

}  // namespace daybrook
