#pragma once

// What the data-file check window shows and does, without a window: the
// month files of the data folder, a file's three statistics lines, its
// records sorted into kinds with their counts and minutes, the summary rows,
// and the deletion of ticked record lines from the file as it is now.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// The kinds a record is counted under; a "PCFile" record with another
// Action belongs to none (it counts only in the total).
enum class RecordKind { None = -1, Normal = 0, WithReminder, PCUsage, FileEdit };
constexpr std::size_t RecordKindCount = 4;

RecordKind recordKindOf(const EventRecord& record);
// The colour a record and its summary row are drawn in, 0x00BBGGRR.
std::uint32_t recordKindColour(RecordKind kind);

// " 2hr  5 min" for 125: each number after the blank that stands for its sign.
std::string FormatMinutesAsString(std::int64_t minuteCount);

// Full paths of the month files of glbDiaryDatapath, sorted; the memory dump
// and the _NET copies are left out.
std::vector<std::string> listDataFiles();
// " 3 datafiles found".
std::string dataFilesFoundText(std::size_t count);

// "Displaying    :", "Last Modified :" and "Filesize      :" of the file;
// a file that has gone shows the headings without time and size.
std::array<std::string, 3> dataFileStats(const std::string& path);

// How many records and minutes one kind (or all of them) holds.
struct KindTotals {
    std::int64_t records = 0;
    std::int64_t minutes = 0;
};

// A data file read for display: every line that is not empty with its kind,
// and the counters.
struct DataFileRecords {
    enum class Status { Ok, Missing, Unreadable };
    Status status = Status::Unreadable;
    std::vector<std::string> lines;
    std::vector<RecordKind> kinds;
    KindTotals total;
    std::array<KindTotals, RecordKindCount> byKind{};
};
// Reads the file through the capped reader: a link, a folder or a file
// over the month file cap is not read (Unreadable, with a log line).
DataFileRecords readDataFileRecords(const std::string& path);
// The records of a data file's bytes, sorted and counted as a display does.
DataFileRecords dataFileRecordsOf(std::string_view bytes);

// One row of the summary: its title, colour, whether it is bold, and the
// four cells after the title.
struct SummaryRow {
    std::string title;
    std::uint32_t colour = 0;
    bool bold = false;
    std::array<std::string, 4> cells;
};
std::array<SummaryRow, 5> summaryRows(const DataFileRecords& records);

// Deletes the ticked lines from the file as it is now: under the file's
// lock it is read again and cut into lines as the display cut it; each
// ticked line goes, known by its bytes and, among identical lines, by its
// place among them, whether or not it holds a whole record; the empty lines
// go, every other line stays in its order (those added since the display
// was read included), and the file is replaced whole. shown holds every
// line the display listed, ticked which of them to drop; left (when given)
// receives the records of the file as written. False, with the reason, when
// the file was left as it was.
bool deleteRecordLines(const std::string& path, const std::vector<std::string>& shown,
                       const std::vector<bool>& ticked, std::string& reason,
                       DataFileRecords* left = nullptr);

}  // namespace daybrook
