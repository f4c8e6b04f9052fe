#pragma once

// Rawmill's batch run: the raw usage log that Tidewire appends to once a
// minute becomes one usage event for each run of lines naming the same
// window, its lines go to the archive, and the log goes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// The raw log being processed, the archive its lines go to, and the fewest
// lines (minutes) a run needs to become an event.
extern std::string glbRawInputFile;
extern std::string glbArchiveFile;
extern std::int16_t gintMinRunLength;

// One line of the raw log: "yyyymmdd,hh:mm:ss,user,caption"; the caption is
// all the text after the third comma, commas and blanks included.
struct RawUsageLine {
    std::string date;
    std::string time;
    std::string user;
    std::string caption;
};

// The usage event of a run ending at endLine (its caption already the run's)
// and runLength minutes long.
EventRecord BuildUsageRecord(const RawUsageLine& endLine, std::int64_t runLength);

// The longest event, in minutes; a longer run becomes several events.
constexpr std::int64_t LongestUsageEvent = 999;

// The usage events of a raw log's bytes, in order: one for each run of
// consecutive lines with the same caption that is at least minRunLength
// lines long. Only lines as Tidewire writes them count (a real date of eight
// digits, a time hh:mm:ss and three commas); any other takes no part, and
// one log line tells of those dated outside the years the diary handles. A
// caption counts for no more than the 229 characters Tidewire logs at most.
std::vector<EventRecord> groupRawLines(std::string_view bytes, std::int64_t minRunLength);

// The command line after the program's name: the minimum before the first
// blank (nothing when it does not fit 16 bits), the raw log's path after it.
struct RawmillCommandLine {
    std::optional<std::int16_t> minimum;
    std::string rawLog;
};
RawmillCommandLine parseRawmillCommandLine(const std::string& commandLine);

// Processes glbRawInputFile with gintMinRunLength.
void autosummarise();

// The program's start: the batch run when the command line names a raw log,
// the utility window when it is empty. True when the program goes on running
// (its windows, holding rawmill.lock until it ends), false when it is done.
bool StartRawmill(const std::string& commandLine);

// The file a run works on: the raw log renamed away under its lock, so that
// Tidewire's next line starts a new log.
std::string rawWorkFile();
// The usage events a run could not file (a month file at its cap, one that
// could not be locked or written), one record line each: every later run
// files them first, and those that still find no room keep waiting.
std::string rawWaitingFile();

// Puts the module's state back as a program starts with it.
void resetRawmill();

}  // namespace daybrook
