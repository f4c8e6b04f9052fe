#pragma once

// Traceword: every file of the chosen drives is listed (or an earlier list
// reused), and each one changed in the last few days becomes a file-usage
// event in the month file of its date.

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// The stop flag of the scan: True when the window is ready or stopped, False
// while START asks, builds the lists or scans. Cancel sets it; the scan pass
// stops when it finds it set.
extern bool gBoolStopScan;

// The folders that stand for "C:\" and "D:\": the home folder and the root
// file system (driveFolder), unless tests put their own in place; empty texts
// go back to driveFolder.
void setScanRoots(const std::string& cFolder, const std::string& dFolder);
std::string scanRoot(char drive);

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache), where the
// browser keeps what it fetched: files in it are no work of the user's.
std::string cacheFolder();

// True for a listed path the scan passes over: one through a folder named
// Temp or Temporary Internet Files (any case), or in the cache folder.
bool isPassedOverPath(const std::string& path);
// The same test for a whole scan, which looks up the cache folder once.
class PassOverFilter {
public:
    PassOverFilter();
    bool operator()(const std::string& path);

private:
    std::string cache_;
    std::string lower_;
};

// The day box's number: its leading number rounded half to even, 0 when it
// has none or it does not fit 16 bits.
std::int16_t daysFromText(const std::string& text);

// Whole calendar days from the day of modified to the day of today:
// 0 for a file changed today, 1 for yesterday, negative for a future date.
std::int64_t fileAgeDays(const QDateTime& modified, const QDate& today);

// The file-usage event of a file: its change date and time, its name and size
// ("report.doc (12,345 bytes)"; nothing between the brackets' words for 0
// bytes), its full path. Nothing when the file cannot be looked at.
std::optional<EventRecord> fileUsageRecord(const std::string& path);

// Queues the file-usage event of one file; queued events reach the month
// files with FlushFileUsageRecords, each unless its month holds an event of
// the same path at the same date and time.
void AddFileUsageRecord(const std::string& path);
// Hands the queued events to the store, grouped by month (in queue order
// within a month), and empties the queue. Returns how many were appended.
std::int32_t FlushFileUsageRecords();
std::size_t queuedFileUsageRecords();

// What the scan pass shows while it runs and asks of the window.
struct ScanHooks {
    // At most every 25 ms: the folder of the file examined, the progress in
    // per cent, the name of the last file whose event was added (or empty).
    // Window events run right after.
    std::function<void(const std::string& folder, int percent, const std::string& adding)> show;
};

struct ScanResult {
    bool listRead = false;  // the list file could be opened
    std::int64_t examined = 0;
    // Events written to the month files: a file whose event stands there
    // already passes the age test but adds nothing.
    std::int64_t added = 0;
};

// The scan pass over the list file: every line but empty ones and those
// passed over is examined; a file younger than days gets its event. Stops
// when gBoolStopScan is set. Queued events are flushed every 25 ms and at
// the end.
ScanResult ScanFileList(const std::string& listFile, std::int16_t days, std::int64_t total,
                        const ScanHooks& hooks);

// The summary box's title and text; the counts are grouped in thousands,
// and none reads "0".
std::string summaryTitle(const std::string& daysText);
std::string summaryText(const std::string& dataFolder, std::int64_t added, std::int64_t total);
// The reuse prompt's text for a list made at the moment given.
std::string reusePromptText(const QDateTime& listMade);

// The settings file of the program folder: "Daybrook.ini" in any case, else
// "diary.ini" (even when that is missing too).
std::string tracewordIniFile();

// The program's start: shows the window.
void StartTraceword();

// Puts the module's state back as a program starts with it.
void resetTraceword();

}  // namespace daybrook
