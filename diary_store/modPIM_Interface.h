#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// forEachLine: the lines of a month file are cut as those of every text file.
#include "platform/TextConv.h"

namespace daybrook {

// The field separator of every stored or sent record line (unit separator).
constexpr char RecordSeparator = '\x1f';

// One diary event or task in memory. Fields stand in memory order; the line
// order is different (details come last in a line).
struct EventRecord {
    std::string id;
    std::string DateEvent;
    std::string Reference;
    std::string TimeEvent;
    std::string details;
    std::string length;
    std::string Action;
    std::string ContactID;
    std::string url;
    std::string JobToDoID;
    std::string DateRemind;
    std::string TimeRemind;
    std::string Priority;
    std::string status;
    std::string ActionToPerform;

    bool operator==(const EventRecord&) const = default;
};

// ---- Record line -----------------------------------------------------------

// The record as one line (no line end). A blank record (id, Reference,
// TimeEvent and details all empty after trimming) has no line: the result is
// empty and a trace line is logged.
std::string FormatRecordLine(const EventRecord& record, const std::string& separator,
                             const std::string& suffix);
// Fills every field of the record from a line without its line end. Never
// fails: missing fields come back empty, a bad length is repaired.
void ParseRecordLine(std::string_view line, EventRecord& record);
// A length the record reader repairs to the default of 30 minutes, since a
// day's grid cannot hold it: one with a minus sign and a negative value, or
// one longer than three characters.
constexpr int RepairedLengthMinutes = 30;
bool isLengthRepaired(std::string_view length);
bool IsPCFile(const EventRecord& record);
bool IsMeeting(const EventRecord& record);

bool isBlankRecord(const EventRecord& record);
// Appends one field and the separator to a line being built. Character 31,
// CR, LF and NUL inside the field become blanks, so text from outside can
// never add a field or a line.
void appendRecordField(std::string& line, const std::string& field, const std::string& separator);
// Turns every field of the record into what the record writer stores of it,
// by the same rule, so that a record kept after its line was written is the
// record a load of that line reads.
void keepAsStored(EventRecord& record);

// ---- Event identifiers -----------------------------------------------------

// The next identifier of the date in the file (full path), or the empty text
// when the file cannot be read or the date has no identifier left. Takes no
// lock: callers that append hold the month file's FileLock around it.
std::string GetUniqueID(const std::string& file, const QDate& date, const std::string& separator);
// The same worked out from the file's bytes already in memory, for callers
// that read the file once for several identifiers.
std::string uniqueIDInText(std::string_view content, const std::string& file, const QDate& date);
std::string createNextID(const QDate& date, const std::string& previous);
std::int32_t GetKeyFromID(const std::string& id);
std::string BuildIDFromKey(const QDate& date, std::int32_t key);

// ---- Data folder and month files -------------------------------------------

// The years the diary handles, as its search over all dates has them. An
// event from outside dated before or after them is never filed: a year-1
// date would name the memory dump's file.
constexpr int FirstDiaryYear = 1900;
constexpr int LastDiaryYear = 2999;
inline bool isDiaryYear(int year)
{
    return year >= FirstDiaryYear && year <= LastDiaryYear;
}

extern std::string glbDiaryDatapath;     // ends with '/' after InitDiaryPaths
extern std::string glbCurrentDiaryFile;  // the month file being worked on
extern std::string glbTaskFile;

void InitDiaryPaths(const std::string& settingsFile);
void ValidateDataPath(std::string& path);
std::string FindOldDiaryDataPath();
// The month file of the date; created holding one empty line when missing.
std::string GetDiaryFileNameForDate(const QDate& date);
// Full paths of the existing month files of the range (or every D*.DAT file)
// at list[1..n]; returns n. Creates no file.
std::int32_t CreateDiaryDataFileList(const QDate& fromDate, const QDate& toDate,
                                     std::vector<std::string>& list, bool allFiles);

// ---- Loading months and finding records ------------------------------------

extern std::vector<EventRecord> glbDiaryEvents;
extern std::int32_t glbDiaryEventCount;
extern std::string glbMainDiaryFile;
extern std::string glbExtraDiaryFile;
extern bool gBoolExtraDiaryDataLoaded;
extern QDate glbDiaryDate;
// The loaded file's stamp (see fileStamp); "garbage" while a load runs.
extern std::string glbDiaryFileTime;
// The same for the other month a week across a month's end loads.
extern std::string glbExtraDiaryFileTime;
// Days the diary view shows (1, 7 or 31); set by the display settings.
extern std::int16_t glbNumDaysToDisplay;

void LoadDiaryData(const QDate& date);
void LoadExtraDiaryData(const QDate& date);
std::int32_t FindRecordIndexByID(const std::string& id);
std::int32_t FindEvent(const QDate& date, const std::string& timeText, const std::string& details);

// Modification time to the nanosecond and size of a file as one text, so that
// two writes within one second still change it; empty when the file is
// missing.
std::string fileStamp(const std::string& path);

// ---- Adding and saving records ---------------------------------------------

// Appends the record to the month file of its DateEvent (a real yyyymmdd
// date) under the file's lock, with a new identifier, unless that file
// already holds its date, time and details. glbCurrentDiaryFile becomes that
// file. True when the line was appended.
bool AddDiaryRecord(EventRecord& record);
// What became of one record of a batch: appended, skipped because its
// month file holds it already, not added because its month file is at the
// readers' cap (64 MB), or not added for another reason (a month file that
// could not be locked, read or written, a record without a date or an
// identifier).
enum class AddOutcome { Added, AlreadyThere, Full, Failed };
// What makes a record one its month file holds already: its date, time and
// details, or, for events that each stand for one file, its date, time and
// url (the file's path; a record without one goes by its details): two files
// of one name in two folders are two events.
enum class SameEventBy { Details, Url };
// The same for many records with one read and one lock per month file;
// files, identifiers and results are those of one AddDiaryRecord after the
// other. Returns how many were appended; added (when given) tells which,
// outcomes (when given) what became of each.
std::int32_t AddDiaryRecords(std::vector<EventRecord>& records, std::vector<bool>* added = nullptr,
                             std::vector<AddOutcome>* outcomes = nullptr,
                             SameEventBy sameBy = SameEventBy::Details);
// True when glbCurrentDiaryFile holds a line with the three texts as fields.
bool EventInFile(const std::string& dateText, const std::string& timeText,
                 const std::string& details);
// Removes the record at the index from the array and saves the month.
bool DeleteDiaryRecord(std::int32_t index);
// Writes the loaded month back to the loaded month's file: this program's
// own additions and deletions are applied to the file as it is now, under its
// lock, and the change marker gains a line. False when nothing was written.
bool SaveDiaryArray();
bool SaveMultipleMonthsDiaryDataToDisk();
// The whole array to glbDiaryDatapath + "D000101.DAT" for re-indexing.
void DumpDiaryArray();

// ---- Change requests ---------------------------------------------------------

// Appends one group (when, OLD line, NEW line) to _CHANGE_REQUEST.TXT in the
// program folder. A cancellation is a new record without date and time.
bool WriteChangeRequest(const EventRecord& oldRecord, const EventRecord& newRecord);

}  // namespace daybrook
