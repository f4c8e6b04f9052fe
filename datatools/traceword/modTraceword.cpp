/*
 * Turns a list of file paths into file-usage diary events. ScanFileList reads the list in blocks,
 * drops cache and temp paths through PassOverFilter, looks each file up through FolderHandle, and
 * queues an event in the module's shared state for each file changed since the cutoff day.
 * FlushFileUsageRecords hands that queue to AddDiaryRecords on a timer during the scan and once at
 * its end. Each timer tick also reports progress and runs window events, which is where a stop
 * request can set gBoolStopScan. The remaining functions build the window's texts, find the
 * settings file and open the window.
 */
#include "datatools/traceword/modTraceword.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datatools/traceword/frmTraceword.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/modToolbarFiles.h"

namespace daybrook {

// Starts set, so a scan begun before anything clears it counts its first examined path and then
// stops.
bool gBoolStopScan = true;

namespace {

// What the module keeps between its procedures: the folders standing for
// the drives, and the events found but not yet handed to the store.
struct TracewordState {
    std::string cFolder;
    std::string dFolder;
    std::vector<EventRecord> queue;
};
TracewordState& state()
{
    // Built on first use and shared by every function here; resetTraceword replaces it whole.
    static TracewordState s;
    return s;
}

QDateTime modifiedTime(const struct stat& st)
{
    // Whole milliseconds from the seconds and nanoseconds of the change time: 1000 s and 2,500,000
    // ns give 1,000,002 ms, and anything below a millisecond is dropped.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 +
                                          st.st_mtim.tv_nsec / 1000000);
}

// The folder of the lines being scanned, held open so that each file is
// looked at by its name in it, as a walk of the folder would.
class FolderHandle {
public:
    ~FolderHandle() { close(); }
    // The status of path's file, through its folder; false when it cannot
    // be read or is no regular file.
    bool statFile(const std::string& path, struct stat& st)
    {
        // The folder part keeps its trailing slash: "/home/a/x.txt" gives folder "/home/a/" and
        // name "x.txt". A path with no slash is never looked at.
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return false;
        const std::string_view folder(path.data(), slash + 1);
        // The folder is reopened only when it changes, so consecutive lines of one folder share
        // one descriptor. A failed open still records the folder, so the rest of its files fail
        // without another try.
        if (folder != folder_) {
            close();
            folder_.assign(folder);
            fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd_ < 0) return false;
        // A symbolic link is looked at as itself, so S_ISREG rejects it and links are never
        // followed.
        return ::fstatat(fd_, path.c_str() + slash + 1, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(st.st_mode);
    }

private:
    void close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    std::string folder_;
    int fd_ = -1;
};

// The first moment of the day from which on a file is younger than days.
qint64 youngestCutoffSecs(std::int16_t days)
{
    // With days = 1 the cutoff is today's midnight, and with days = 3 it is midnight two days
    // back. With days = 0 it is tomorrow's midnight, so only files dated in the future pass.
    const QDate first = clockNow().date().addDays(1 - static_cast<qint64>(days));
    return QDateTime(first, QTime(0, 0)).toSecsSinceEpoch();
}

}  // namespace

void setScanRoots(const std::string& cFolder, const std::string& dFolder)
{
    state().cFolder = cFolder;
    state().dFolder = dFolder;
}

std::string scanRoot(char drive)
{
    // Any letter other than 'C' uses the second folder.
    const std::string& set = drive == 'C' ? state().cFolder : state().dFolder;
    return set.empty() ? driveFolder(drive) : set;
}

std::string cacheFolder()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Only an absolute path is taken; an unset, empty or relative value falls back to ~/.cache.
    if (xdg && xdg[0] == '/') return xdg;
    return joinPath(homeFolder(), ".cache");
}

PassOverFilter::PassOverFilter() : cache_(cacheFolder())
{
    // The trailing slash makes the prefix test match only paths inside the folder:
    // "/home/u/.cache/" does not match "/home/u/.cachex/a".
    if (cache_.empty() || cache_.back() != '/') cache_ += '/';
}

bool PassOverFilter::operator()(const std::string& path)
{
    if (path.compare(0, cache_.size(), cache_) == 0) return true;
    // lower_ is reused from call to call, so each path does not need a new buffer; only ASCII
    // letters are lowered.
    lower_.assign(path);
    for (char& c : lower_)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The slashes on both sides mean a whole folder name must match: ".../Temp/x" is passed over,
    // but a file named "temp" is not.
    return lower_.find("/temp/") != std::string::npos ||
           lower_.find("/temporary internet files/") != std::string::npos;
}

bool isPassedOverPath(const std::string& path)
{
    // Looks up the cache folder again on every call; a loop should keep one PassOverFilter
    // instead.
    return PassOverFilter()(path);
}

std::int16_t daysFromText(const std::string& text)
{
    return valInt16(text).value_or(0);
}

std::int64_t fileAgeDays(const QDateTime& modified, const QDate& today)
{
    // Counts from the local date of the change: a change late yesterday against today gives 1.
    return modified.toLocalTime().date().daysTo(today);
}

std::optional<EventRecord> fileUsageRecord(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, unlike the scan's own lookup.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    const QDateTime t = modifiedTime(st).toLocalTime();
    EventRecord r;
    r.DateEvent = FormatDate(t, "yyyymmdd");
    r.TimeEvent = FormatDate(t, "hhnn");
    r.Reference = "Edit";
    r.length = "1";
    r.Action = "PCFile";
    r.url = path;
    r.details = ExtractFileName(path) + " (" +
                Format(static_cast<double>(st.st_size), "###,###,###") + " bytes)";
    return r;
}

void AddFileUsageRecord(const std::string& path)
{
    if (auto record = fileUsageRecord(path)) state().queue.push_back(std::move(*record));
}

std::int32_t FlushFileUsageRecords()
{
    std::vector<EventRecord> records;
    // Takes the whole queue at once, leaving the shared one empty, so each record is handed over
    // only once.
    records.swap(state().queue);
    if (records.empty()) return 0;
    // One lock and one read per month file: the months in turn, each month's
    // events in the order they were found.
    std::stable_sort(records.begin(), records.end(),
                     [](const EventRecord& a, const EventRecord& b) {
                         // Only the first six characters of DateEvent are compared, so two records
                         // of one month are equal and stable_sort keeps their found order.
                         return a.DateEvent.compare(0, 6, b.DateEvent, 0, 6) < 0;
                     });
    // A file's event is known by its path: files of one name and size in
    // two folders, changed in the same minute, each get theirs.
    return AddDiaryRecords(records, nullptr, nullptr, SameEventBy::Url);
}

std::size_t queuedFileUsageRecords()
{
    return state().queue.size();
}

ScanResult ScanFileList(const std::string& listFile, std::int16_t days, std::int64_t total,
                        const ScanHooks& hooks)
{
    ScanResult result;
    const int fd = ::open(listFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        WriteLog("Traceword - cannot read the file list " + listFile + ": " + std::strerror(errno),
                 0);
        // An unreadable list returns with listRead false and flushes nothing, so earlier queued
        // events stay queued.
        return result;
    }
    result.listRead = true;
    const qint64 cutoff = youngestCutoffSecs(days);
    // Keeps the percentage division away from zero; with total 1, every examined line adds 100.
    if (total < 1) total = 1;
    FolderHandle folder;
    PassOverFilter passedOver;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    std::string lastAdded;
    std::string line;

    // Returns false only when the stop flag is seen, which ends the reading loops.
    auto visit = [&](const std::string& path) -> bool {
        if (path.empty() || passedOver(path)) return true;
        ++result.examined;
        // The elapsed-time check paces the flush, the progress report and window events. For
        // example, 3 examined of 8 is 37.5, which rounds half to even to 38.
        if (sinceEvents.elapsed() >= EventPump::EveryMs) {
            result.added += FlushFileUsageRecords();
            if (hooks.show)
                hooks.show(GetFolderOfPath(path),
                           static_cast<int>(roundHalfEven(double(result.examined) / total * 100)),
                           lastAdded);
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        // Checked after window events have run, so a stop clicked during processEvents takes
        // effect on this same line.
        if (gBoolStopScan) return false;
        struct stat st {};
        if (!folder.statFile(path, st)) return true;
        // Seconds only: a change exactly at the cutoff passes.
        if (st.st_mtim.tv_sec < cutoff) return true;
        lastAdded = ExtractFileName(path);
        AddFileUsageRecord(path);
        return true;
    };

    // The list is read in blocks: nothing of it is kept beyond one block.
    std::vector<char> block(1 << 16);
    bool going = true;
    while (going) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const char* p = block.data();
        const char* end = p + n;
        while (going && p < end) {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            // A line cut off by the end of the block is kept in line and joined with the start of
            // the next read.
            if (!lf) {
                line.append(p, end);
                break;
            }
            line.append(p, static_cast<const char*>(lf));
            p = static_cast<const char*>(lf) + 1;
            // The lists end their lines with CR LF, and the CR is dropped here.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            going = visit(line);
            line.clear();
        }
    }
    // A last line with no newline is still visited, unless the scan was stopped.
    if (going && !line.empty()) {
        if (line.back() == '\r') line.pop_back();
        visit(line);
    }
    ::close(fd);
    // Runs after a stop as well, so events queued before the stop are still written.
    result.added += FlushFileUsageRecords();
    return result;
}

std::string summaryTitle(const std::string& daysText)
{
    return "Done - added events for last " + daysText + " days";
}

std::string summaryText(const std::string& dataFolder, std::int64_t added, std::int64_t total)
{
    return "Finished adding events to the diary in " + CRLF + dataFolder + CRLF + CRLF + "Added " +
           Format(static_cast<double>(added), "###,###,##0") + " Diary Records on file usage" +
           CRLF + "out of the total " + Format(static_cast<double>(total), "###,###,###,##0") +
           " files on the hard disk";
}

std::string reusePromptText(const QDateTime& listMade)
{
    return "This program last created a filelist " + CRLF + "of the hard drive on " +
           FormatDate(listMade, "ddd d-mmm-yyyy") + CRLF + CRLF +
           "Do you want to use the existing filelist ?";
}

std::string tracewordIniFile()
{
    if (auto found = findFileNoCase(programFolder(), "Daybrook.ini")) return *found;
    return joinPath(programFolder(), "diary.ini");
}

void StartTraceword()
{
    WriteLog("Traceword started running normally", 3);
    auto* window = new frmTraceword;
    // Qt deletes the window when it closes; nothing here keeps a pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void resetTraceword()
{
    gBoolStopScan = true;
    // Any events still queued are dropped, and both scan roots go back to driveFolder.
    state() = TracewordState{};
}

}  // namespace daybrook
