#include "diary_store/modPIM_Interface.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "foundation/modSysInfo.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

std::string glbDiaryDatapath;
std::string glbCurrentDiaryFile;
std::string glbTaskFile;

std::vector<EventRecord> glbDiaryEvents;
std::int32_t glbDiaryEventCount = 0;
std::string glbMainDiaryFile;
std::string glbExtraDiaryFile;
bool gBoolExtraDiaryDataLoaded = false;
QDate glbDiaryDate;
std::string glbDiaryFileTime;
std::int16_t glbNumDaysToDisplay = 1;

namespace {

const std::string CRLF = "\r\n";

enum class ReadResult { Ok, CantOpen, ReadError };

// Reads a whole file, telling a file that cannot be opened from one that
// fails while it is read; on a read error `bytes` keeps what was read and
// `error` the system's error number.
ReadResult readWholeFile(const std::string& path, std::string& bytes, int& error)
{
    bytes.clear();
    error = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return ReadResult::CantOpen;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return ReadResult::ReadError;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

std::string twoDigits(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string yyyymmdd(const QDate& date)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year(), date.month(), date.day());
    return buf;
}

std::string monthFileName(const QDate& date)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "D%04d%02d.dat", date.year(), date.month());
    return buf;
}

bool endsWithNoCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && equalsNoCase(text.substr(text.size() - tail.size()), tail);
}

std::string withTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Creates a month file holding one empty line without ever adding that line
// to a file someone else made meanwhile: the content is written under a
// temporary name and linked to the real name, which fails when it exists.
bool createMonthFile(const std::string& name)
{
    const std::string folder = name.substr(0, name.find_last_of('/') + 1);
    std::string tmpl = folder + "." + fileNameOf(name) + ".new-XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    bool ok = ::write(fd, CRLF.data(), CRLF.size()) == static_cast<ssize_t>(CRLF.size());
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::link(tmpl.c_str(), name.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: an exclusive create does the same.
        int out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out >= 0) {
            ok = ::write(out, CRLF.data(), CRLF.size()) == static_cast<ssize_t>(CRLF.size());
            ok = (::close(out) == 0) && ok;
        } else {
            ok = errno == EEXIST;
        }
    }
    ::unlink(tmpl.c_str());
    return ok;
}

// Month files of the data folder: names D*.DAT in any case, without the
// memory dump. The "_NET" copies for the server do not end in .dat.
std::vector<std::string> monthFilesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() < 5 || (name[0] != 'D' && name[0] != 'd') ||
            !endsWithNoCase(name, ".dat") || equalsNoCase(name, "D000101.DAT") ||
            name.find("_NET") != std::string::npos)
            continue;
        if (fileExists(joinPath(folder, name))) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the records of a month file's bytes into the array from the given
// index on, and returns the new count. Records already standing there are
// overwritten field by field, so a reload reuses their storage.
std::size_t readRecordsAt(std::size_t first, std::string_view bytes)
{
    std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (!bytes.empty() && bytes.back() != '\n') ++lines;
    glbDiaryEvents.resize(first + lines);
    std::size_t i = first;
    forEachLine(bytes, [&i](std::string_view line) { ParseRecordLine(line, glbDiaryEvents[i++]); });
    return i;
}

// The lines of each month file as this program last knew them: as loaded,
// or as its last save wrote its own records. A save compares the array with
// them to find this program's own additions and deletions, and applies only
// those to the file as it is by then, so what other programs wrote since
// survives.
std::map<std::string, std::string>& knownLines()
{
    static std::map<std::string, std::string> known;
    return known;
}

// The blank spare records that follow the records read.
void endWithSpares(std::size_t count, std::size_t spares)
{
    glbDiaryEvents.resize(count + spares);
    for (std::size_t i = count; i < count + spares; ++i) glbDiaryEvents[i] = EventRecord{};
}

// Only lines that were read whole count when a read fails midway.
std::string_view completeLines(const std::string& bytes)
{
    auto lastLf = bytes.find_last_of('\n');
    return lastLf == std::string::npos ? std::string_view{}
                                       : std::string_view(bytes).substr(0, lastLf + 1);
}

}  // namespace

// ---- Record line -----------------------------------------------------------

bool isBlankRecord(const EventRecord& r)
{
    return trim(r.id).empty() && trim(r.Reference).empty() && trim(r.TimeEvent).empty() &&
           trim(r.details).empty();
}

void appendRecordField(std::string& line, const std::string& field, const std::string& separator)
{
    std::size_t start = line.size();
    line += field;
    for (std::size_t i = start; i < line.size(); ++i) {
        char c = line[i];
        if (c == RecordSeparator || c == '\r' || c == '\n' || c == '\0') line[i] = ' ';
    }
    line += separator;
}

std::string FormatRecordLine(const EventRecord& r, const std::string& separator,
                             const std::string& suffix)
{
    if (isBlankRecord(r)) {
        WriteLog("This record does not have an id - " + r.DateEvent + " " + r.TimeEvent + " " +
                     r.details,
                 3);
        return {};
    }
    std::string line;
    line.reserve(r.id.size() + r.DateEvent.size() + r.Reference.size() + r.TimeEvent.size() +
                 r.length.size() + r.Action.size() + r.ContactID.size() + r.url.size() +
                 r.JobToDoID.size() + r.DateRemind.size() + r.TimeRemind.size() +
                 r.Priority.size() + r.status.size() + r.ActionToPerform.size() + r.details.size() +
                 15 * separator.size() + suffix.size());
    for (const std::string* f :
         {&r.id, &r.DateEvent, &r.Reference, &r.TimeEvent, &r.length, &r.Action, &r.ContactID,
          &r.url, &r.JobToDoID, &r.DateRemind, &r.TimeRemind, &r.Priority, &r.status,
          &r.ActionToPerform, &r.details})
        appendRecordField(line, *f, separator);
    line += suffix;
    return line;
}

void ParseRecordLine(std::string_view line, EventRecord& r)
{
    std::string* fields[] = {&r.id,        &r.DateEvent,       &r.Reference,  &r.TimeEvent,
                             &r.length,    &r.Action,          &r.ContactID,  &r.url,
                             &r.JobToDoID, &r.DateRemind,      &r.TimeRemind, &r.Priority,
                             &r.status,    &r.ActionToPerform, &r.details};
    // Positions are unbounded: a line longer than 32,767 characters is read
    // whole rather than cut.
    std::size_t pos = 0;
    bool more = true;
    for (std::string* field : fields) {
        std::size_t sep = more ? line.find(RecordSeparator, pos) : std::string_view::npos;
        if (sep == std::string_view::npos) {
            more = false;
            field->clear();
            continue;
        }
        field->assign(line.data() + pos, sep - pos);
        pos = sep + 1;
    }

    // A negative value needs a minus sign; most lengths skip the conversion.
    if (r.length.find('-') != std::string::npos && Val(r.length) < 0) r.length = "30";
    if (r.length.size() > 3) {
        WriteLog("Event on " + r.DateEvent + " at " + r.TimeEvent +
                     " has an invalid length - changing to 30 minute default" + CRLF + r.details,
                 0);
        r.length = "30";
    }
}

bool IsPCFile(const EventRecord& r)
{
    return r.Action == "PCFile" || r.Reference == "PCFile";
}

bool IsMeeting(const EventRecord& r)
{
    return r.Action.compare(0, 7, "Meeting") == 0 || r.Reference.compare(0, 7, "Meeting") == 0;
}

// ---- Event identifiers -----------------------------------------------------

namespace {

// What the identifier scan found of one date in a file: the last and the
// highest identifier of the first line's letter, and the highest of the file
// name's own letter. An appender keeps it up to date line by line.
struct IdScan {
    std::string prefix, fallbackPrefix;
    std::string last, highest, fallbackHighest;

    void see(std::string_view line)
    {
        if (line.size() < 9) return;
        std::string_view id = line.substr(0, 13);
        if (id.compare(0, 9, prefix) == 0) {
            last = id;
            if (id > highest) highest = id;
        } else if (id.compare(0, 9, fallbackPrefix) == 0 && id > fallbackHighest) {
            fallbackHighest = id;
        }
    }
};

IdScan scanIds(std::string_view content, const std::string& file, const QDate& date)
{
    // The letter comes from the first line when it starts with one. An empty
    // first line, or one starting with a blank or another character, would
    // give a letter no identifier carries, and the count would start again
    // at 0001: the file name's letter is taken instead.
    const std::string name = fileNameOf(file);
    char letter = name.empty() ? 'D' : name[0];
    std::string_view first = content.substr(0, content.find('\n'));
    if (!first.empty() && std::isalpha(static_cast<unsigned char>(first[0]))) letter = first[0];

    const std::string dateText = yyyymmdd(date);
    IdScan scan;
    scan.prefix = letter + dateText;
    scan.fallbackPrefix = (endsWithNoCase(file, "DAT") ? "D" : "C") + dateText;
    forEachLine(content, [&scan](std::string_view line) { scan.see(line); });
    return scan;
}

std::string nextIdOf(const IdScan& scan, const QDate& date)
{
    if (!scan.highest.empty()) {
        WriteLog("GetUniqueID : old ID = " + scan.last, 3);
        return createNextID(date, scan.highest);
    }
    // Nothing of the first line's letter: the identifier gets the file's own
    // letter, and must then follow the identifiers of that letter already
    // standing in the file.
    if (!scan.fallbackHighest.empty()) return createNextID(date, scan.fallbackHighest);
    return scan.fallbackPrefix + "0001";
}

}  // namespace

std::string uniqueIDInText(std::string_view content, const std::string& file, const QDate& date)
{
    return nextIdOf(scanIds(content, file, date), date);
}

std::string GetUniqueID(const std::string& file, const QDate& date,
                        [[maybe_unused]] const std::string& separator)
{
    std::string bytes;
    int error = 0;
    switch (readWholeFile(file, bytes, error)) {
        case ReadResult::CantOpen:
            thePrompt().messageBox("Cant open filename '" + file + "'", PromptButtons::OK,
                                   PromptIcon::None, "");
            return {};
        case ReadResult::ReadError:
            // Carrying on with the matches found so far could hand out an
            // identifier already in use further down the file.
            WriteLog("Diary File is blank (no big deal')  " + file + "'", 0);
            return {};
        case ReadResult::Ok:
            break;
    }
    return uniqueIDInText(bytes, file, date);
}

std::string createNextID(const QDate& date, const std::string& previous)
{
    if (previous.empty()) {
        WriteLog("createNextID was passed null ID", 1);
        return {};
    }
    const std::string year = std::to_string(date.year());
    if (year.size() < 4)
        thePrompt().messageBox(
            "ERROR - txtYear in getUniqueID is less than 4 digits - what the hell is going on "
            "here ?",
            PromptButtons::OK, PromptIcon::None, "");
    const std::string dateText = year + twoDigits(date.month()) + twoDigits(date.day());

    std::int64_t sequence = 1;
    if (previous.compare(1, 8, dateText) == 0) {
        const std::string tail =
            previous.size() >= 4 ? previous.substr(previous.size() - 4) : previous;
        // The tail is read as a number the way Val reads it ("1D20" is 1e20),
        // so a damaged identifier can hold any value: one past the last
        // sequence is as far as it counts, without overflowing.
        const std::int64_t last = roundHalfEven(Val(tail));
        sequence = last >= 9999 ? 10000 : last + 1;
    }
    // Four digits are all an identifier has: the scan and the keys rely on
    // 13 characters, so a date with 9999 events gets no further one.
    if (sequence > 9999) {
        WriteLog("createNextID - no identifier left for " + dateText + " after " + previous, 0);
        return {};
    }
    if (sequence < 1) sequence = 1;
    char seq[8];
    std::snprintf(seq, sizeof seq, "%04d", static_cast<int>(sequence));
    const std::string result = previous.substr(0, 1) + dateText + seq;
    WriteLog("createNextID = " + result, 3);
    return result;
}

std::int32_t GetKeyFromID(const std::string& id)
{
    const std::string tail = id.size() > 8 ? id.substr(id.size() - 8) : id;
    const double value = Val(trim(tail));
    if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
    return static_cast<std::int32_t>(roundHalfEven(value));
}

std::string BuildIDFromKey(const QDate& date, std::int32_t key)
{
    char year[16];
    std::snprintf(year, sizeof year, "%04d", date.year());
    if (key < 0 || key > 99999999) return std::string("D") + year;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", static_cast<int>(key));
    return std::string("D") + year + digits;
}

// ---- Data folder and month files -------------------------------------------

void InitDiaryPaths(const std::string& settingsFile)
{
    const std::string file = settingsFile.empty() ? glbIniFile : settingsFile;
    glbDiaryDatapath = nativePath(ReadINI(file, "diary", "dataPath"));
    ValidateDataPath(glbDiaryDatapath);
    if (glbDiaryDatapath.empty()) glbDiaryDatapath = programFolder();
    glbDiaryDatapath = withTrailingSlash(glbDiaryDatapath);
    glbCurrentDiaryFile = GetDiaryFileNameForDate(clockNow().date());
    glbTaskFile = resolveFileNoCase(glbDiaryDatapath + "tasks.dat");
}

void ValidateDataPath(std::string& path)
{
    std::string probe = path;
    if (CheckDatapathWritable(probe)) return;

    auto typed = thePrompt().inputBox(
        "Enter the path of any existing Diary files from Corvane Software - if you havent used "
        "this program before click OK to use the applications current directory",
        "Corvane Softwares Diary - Path for Datafiles", programFolder());
    std::string answer = typed ? nativePath(*typed) : std::string();
    if (answer.empty()) answer = programFolder();
    answer = withTrailingSlash(answer);

    probe = answer;
    if (!CheckDatapathWritable(probe)) {
        thePrompt().messageBox("The path you chose does not exist , or is invalid. " + CRLF +
                                   "Please run the config screen again.",
                               PromptButtons::OK, PromptIcon::None, "Path not valid - run Config");
        return;
    }
    WriteINI("diary", "dataPath", answer, glbIniFile);
    if (ReadINI(glbIniFile, "diary", "dataPath") != trim(answer)) {
        // The settings file refused the folder: fall back to where the older
        // diary kept its files, and to the program folder in the settings.
        const std::string text = "The path '" + answer + "' does not exist, or is invalid";
        WriteLog(text, 0);
        thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
        glbDiaryDatapath = FindOldDiaryDataPath();
        WriteINI("diary", "dataPath", programFolder() + "/", glbIniFile);
        return;
    }
    path = answer;
}

std::string FindOldDiaryDataPath()
{
    const std::string folder = programFolder();
    std::string value;
    if (auto oldIni = findFileNoCase(folder, "diary.ini")) {
        WriteLog("Diary INI file found in current directory", 0);
        value = ReadINI(*oldIni, "diary", "dataPath");
    }
    if (value.empty()) {
        if (auto ini = findFileNoCase(folder, "daybrook.ini")) {
            WriteLog("Diary INI file found in " + folder, 0);
            value = ReadINI(*ini, "diary", "dataPath");
        } else {
            auto typed = thePrompt().inputBox(
                "Enter the path where Corvane Software's Quillary is installed. This is so you "
                "can view a files history - ie when it was edited and when you worked on it." +
                    CRLF + "If you dont have the diary installed, press cancel",
                "Path where Corvane Software's Diary is installed", folder);
            std::string answer = typed ? nativePath(*typed) : std::string();
            if (answer.empty()) {
                value = folder;
            } else {
                if (answer.size() > 1 && answer.back() == '/') answer.pop_back();
                value = ReadINI(resolveFileNoCase(joinPath(answer, "daybrook.ini")), "diary",
                                "dataPath");
            }
        }
    }
    value = nativePath(value);
    WriteLog("Diary Files are located in :" + value, 0);
    return value;
}

std::string GetDiaryFileNameForDate(const QDate& date)
{
    const std::string name = resolveFileNoCase(glbDiaryDatapath + monthFileName(date));
    if (!fileExists(name) && !createMonthFile(name)) {
        WriteLog("ErrGetDiaryFileNameForDate: Cant open " + name, 0);
        thePrompt().messageBox(
            "Cant open the file " + name + CRLF + "Make sure another program is not using it",
            PromptButtons::OK, PromptIcon::Critical, "Problem creating datafile");
    }
    return name;
}

std::int32_t CreateDiaryDataFileList(const QDate& fromDate, const QDate& toDate,
                                     std::vector<std::string>& list, bool allFiles)
{
    list.assign(21, std::string());
    const std::vector<std::string> found = monthFilesInFolder(glbDiaryDatapath);
    std::vector<std::string> taken;

    if (allFiles) {
        if (found.empty()) {
            WriteLog("hmmm.. cant seem to find any datafiles - aborting CreateDiaryDataFileList",
                     0);
            return 0;
        }
        taken = found;
    } else {
        const int fromMonth = fromDate.year() * 12 + fromDate.month() - 1;
        const int toMonth = toDate.year() * 12 + toDate.month() - 1;
        if (fromMonth > toMonth) {
            WriteLog("CreateDiaryDataFileList - the range from " + yyyymmdd(fromDate) + " to " +
                         yyyymmdd(toDate) + " runs backwards - no files listed",
                     0);
            return 0;
        }
        if (found.empty()) {
            thePrompt().messageBox("There are no datafiles in the directory " + glbDiaryDatapath,
                                   PromptButtons::OK, PromptIcon::None, "");
            return 0;
        }
        std::set<std::string> wanted;
        for (int m = fromMonth; m <= toMonth; ++m)
            wanted.insert(toUpper(monthFileName(QDate(m / 12, m % 12 + 1, 1))));
        for (const std::string& name : found)
            if (wanted.count(toUpper(name))) taken.push_back(name);
    }

    const auto count = static_cast<std::int32_t>(taken.size());
    list.assign(static_cast<std::size_t>(count) + 2, std::string());
    for (std::int32_t i = 0; i < count; ++i)
        list[static_cast<std::size_t>(i) + 1] = joinPath(glbDiaryDatapath, taken[i]);
    return count;
}

// ---- Loading months and finding records ------------------------------------

std::string fileStamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lld.%09ld %lld", static_cast<long long>(st.st_mtim.tv_sec),
                  static_cast<long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_size));
    return buf;
}

void LoadDiaryData(const QDate& date)
{
    BusyCursor busy;
    glbDiaryEventCount = 0;
    gBoolExtraDiaryDataLoaded = false;
    glbCurrentDiaryFile = GetDiaryFileNameForDate(date);
    glbDiaryFileTime = "garbage";

    std::string bytes;
    int error = 0;
    ReadResult result;
    {
        // Under the file's lock, so that no append is read half written.
        FileLock lock(glbCurrentDiaryFile);
        result = readWholeFile(glbCurrentDiaryFile, bytes, error);
    }
    const std::string_view usable =
        result == ReadResult::Ok ? std::string_view(bytes) : completeLines(bytes);
    const std::size_t count = readRecordsAt(0, usable);
    knownLines().clear();
    knownLines()[glbCurrentDiaryFile] =
        result == ReadResult::Ok ? std::move(bytes) : std::string(usable);
    // Also after a failure the count, the spare record, the date and the
    // file describe what the array holds, so nothing indexes past it and a
    // later save cannot aim at the month loaded before.
    endWithSpares(count, 1);
    glbDiaryEventCount = static_cast<std::int32_t>(count);
    glbDiaryDate = date;
    glbMainDiaryFile = glbCurrentDiaryFile;

    if (result != ReadResult::Ok) {
        thePrompt().messageBox("An error occurred while loading the Diary datafile " + CRLF +
                                   std::to_string(error) + " = " + std::strerror(error),
                               PromptButtons::OK, PromptIcon::None, "");
        return;
    }
    glbDiaryFileTime = fileStamp(glbCurrentDiaryFile);
    WriteLog("LoadDiaryData loaded " + Str(static_cast<std::int64_t>(glbDiaryEventCount)) +
                 " records from " + glbCurrentDiaryFile,
             3);

    if (glbNumDaysToDisplay == 7) {
        const QDate before = date.addDays(-7);
        const QDate after = date.addDays(7);
        if (before.month() != date.month())
            LoadExtraDiaryData(before);
        else if (after.month() != date.month())
            LoadExtraDiaryData(after);
    }
}

void LoadExtraDiaryData(const QDate& date)
{
    if (gBoolExtraDiaryDataLoaded) {
        WriteLog("WARNING - LoadExtraDiaryData function called for " +
                     FormatDate(date, "yyyy-mm-dd") +
                     " but exited function without loading data because the flag "
                     "'gBoolExtraDiaryDataLoaded' was set to TRUE'",
                 0);
        return;
    }
    const std::string file = GetDiaryFileNameForDate(date);
    std::string bytes;
    int error = 0;
    ReadResult result;
    {
        FileLock lock(file);
        result = readWholeFile(file, bytes, error);
    }
    const auto mainCount = static_cast<std::size_t>(glbDiaryEventCount);

    if (result != ReadResult::Ok) {
        // With the flag clear a save writes one month file only: the other
        // month's records must not stay behind in the array to land there.
        endWithSpares(mainCount, 1);
        const std::string text = "Error occurred loading extra information " +
                                 std::to_string(error) + " = " + std::strerror(error);
        thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
        WriteLog(text, 0);
        return;
    }
    const std::size_t count = readRecordsAt(mainCount, bytes);
    knownLines()[file] = std::move(bytes);
    endWithSpares(count, 2);
    gBoolExtraDiaryDataLoaded = true;
    glbExtraDiaryFile = file;
    glbDiaryEventCount = static_cast<std::int32_t>(count);
}

std::int32_t FindRecordIndexByID(const std::string& id)
{
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i)
        if (glbDiaryEvents[i].id == id) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t FindEvent(const QDate& date, const std::string& timeText, const std::string& details)
{
    const std::string dateText = yyyymmdd(date);
    const std::string wanted = trim(details);
    std::int32_t remembered = -1;
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i) {
        const EventRecord& r = glbDiaryEvents[i];
        if (r.DateEvent != dateText || trim(r.details) != wanted) continue;
        if (r.TimeEvent == timeText) return static_cast<std::int32_t>(i);
        remembered = static_cast<std::int32_t>(i);
    }
    return remembered;
}

// ---- Adding and saving records ---------------------------------------------

namespace {

const std::string SaveLogHyphens(41, '-');
const std::string MarkerLine =
    "this was changed by the Almanor- save it to the server Mr. Tidewire";

bool isBlankText(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A record files by its date only when that is a real yyyymmdd date: any
// other text would build the name of a month file that does not exist.
bool parseRecordDate(const std::string& text, QDate& date)
{
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    date = QDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                 std::stoi(text.substr(6, 2)));
    return date.isValid() && date.year() > 0;
}

// A search text as the record writer stores it, between two separators.
std::string storedField(const std::string& text)
{
    std::string field(1, RecordSeparator);
    appendRecordField(field, text, std::string(1, RecordSeparator));
    return field;
}

// The duplicate test of the appender: the three texts each stand as a whole
// field somewhere after the identifier, independently of each other.
bool lineHoldsEvent(std::string_view line, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField)
{
    return line.find(dateField, 4) != std::string_view::npos &&
           line.find(timeField, 8) != std::string_view::npos &&
           line.find(detailsField, 11) != std::string_view::npos;
}

// The same over a whole file's bytes. The details are looked for across the
// whole text first: they are the rarest of the three, and no match can span
// two lines, since none of the texts holds a line break.
bool textHoldsEvent(std::string_view bytes, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField)
{
    std::size_t from = 0;
    while (from < bytes.size()) {
        const void* hit = ::memmem(bytes.data() + from, bytes.size() - from, detailsField.data(),
                                   detailsField.size());
        if (!hit) return false;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data());
        const std::size_t lineEnd = bytes.find('\n', at);
        const std::size_t end = lineEnd == std::string_view::npos ? bytes.size() : lineEnd;
        const std::size_t lf = at == 0 ? std::string_view::npos : bytes.rfind('\n', at - 1);
        const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineHoldsEvent(line, dateField, timeField, detailsField)) return true;
        from = end + 1;
    }
    return false;
}

std::string monthDigitsOf(const std::string& path)
{
    return path.size() >= 6 ? path.substr(path.size() - 6, 2) : std::string();
}

std::string markerPathFor(const std::string& dataFile)
{
    return joinPath(programFolder(), fileNameOf(dataFile) + ".dataChanged");
}

// Appends to one month file under its lock: the file is read once, and every
// record is tested for a duplicate and given its identifier against the file
// as read plus the lines queued before it, exactly as one append at a time
// would see them; flush() writes the queued lines in one append.
class MonthAppender {
public:
    MonthAppender(std::string file, bool manyRecords)
        : file_(std::move(file)), lock_(file_), indexed_(manyRecords)
    {
        if (!lock_.locked()) {
            WriteLog("AddDiaryRecord - cant lock " + file_ + " - nothing added", 0);
            return;
        }
        int error = 0;
        switch (readWholeFile(file_, original_, error)) {
            case ReadResult::CantOpen:
                thePrompt().messageBox("Cant open filename '" + file_ + "'", PromptButtons::OK,
                                       PromptIcon::None, "");
                WriteLog("AddDiaryRecord - cant read " + file_ + " - nothing added", 0);
                return;
            case ReadResult::ReadError:
                WriteLog("Diary File is blank (no big deal')  " + file_ + "'", 0);
                return;
            case ReadResult::Ok:
                break;
        }
        if (indexed_) forEachLine(original_, [this](std::string_view line) { remember(line); });
        ready_ = true;
    }

    const std::string& file() const { return file_; }
    bool ready() const { return ready_; }

    // Queues the record; false when it is a duplicate or gets no identifier.
    bool add(EventRecord& record, const QDate& date)
    {
        if (holdsEvent(storedField(record.DateEvent), storedField(record.TimeEvent),
                       storedField(record.details))) {
            WriteLog("AddDiaryRecord: Cant add " + record.details + "  - already exists", 3);
            return false;
        }
        std::string id = nextId(date);
        if (!id.empty() && id.back() == RecordSeparator) id.pop_back();
        // The date has used up its identifiers; createNextID has logged it.
        if (id.empty()) return false;
        record.id = id;
        std::string line = FormatRecordLine(record, std::string(1, RecordSeparator), "");
        if (trim(line).empty()) {
            WriteLog("Trying to add blank record - aborting", 0);
            return false;
        }
        WriteLog("AddDiaryRecord (File Append) to " + file_ + " - " + line, 3);

        const bool wasEmpty = original_.empty() && added_.empty();
        added_.push_back(std::move(line));
        const std::string& stored = added_.back();
        if (wasEmpty)
            ids_.clear();  // the first line now decides the letter
        else if (auto it = ids_.find(record.DateEvent); it != ids_.end())
            it->second.see(stored);
        if (indexed_) remember(stored);
        return true;
    }

    // Writes what was queued; false when the lines could not be appended.
    bool flush()
    {
        if (added_.empty()) return true;
        // A last line without its line end would otherwise swallow the first
        // new line.
        std::string bytes = !original_.empty() && original_.back() != '\n' ? CRLF : std::string();
        for (const std::string& line : added_) bytes += line + CRLF;
        bool ok = appendToFile(file_, bytes);
        if (!ok) {
            WriteLog("AddDiaryRecord - force all files to close to allow saving of diary record",
                     0);
            ok = appendToFile(file_, bytes);
        }
        if (!ok) {
            WriteLog("AddDiaryRecord - could not append to " + file_ + " -" +
                         Str(static_cast<std::int64_t>(added_.size())) + " event(s) not added",
                     0);
            return false;
        }
        glbDiaryFileTime = fileStamp(file_);
        return true;
    }

private:
    bool holdsEvent(const std::string& dateField, const std::string& timeField,
                    const std::string& detailsField) const
    {
        auto holds = [&](std::string_view line) {
            return lineHoldsEvent(line, dateField, timeField, detailsField);
        };
        if (indexed_) {
            // Only lines holding the details as a field can match.
            auto it =
                byField_.find(std::string_view(detailsField).substr(1, detailsField.size() - 2));
            if (it == byField_.end()) return false;
            return std::any_of(it->second.begin(), it->second.end(),
                               [&](std::uint32_t i) { return holds(lines_[i]); });
        }
        return textHoldsEvent(original_, dateField, timeField, detailsField) ||
               std::any_of(added_.begin(), added_.end(),
                           [&](const std::string& line) { return holds(line); });
    }

    // Indexes a line under every field that the details test could find:
    // the text between two separators, the first of them at 11 or later.
    void remember(std::string_view line)
    {
        const auto index = static_cast<std::uint32_t>(lines_.size());
        lines_.push_back(line);
        std::size_t open = line.find(RecordSeparator, 11);
        while (open != std::string_view::npos) {
            const std::size_t close = line.find(RecordSeparator, open + 1);
            if (close == std::string_view::npos) break;
            auto& where = byField_[line.substr(open + 1, close - open - 1)];
            if (where.empty() || where.back() != index) where.push_back(index);
            open = close;
        }
    }

    std::string nextId(const QDate& date)
    {
        const std::string key = yyyymmdd(date);
        auto it = ids_.find(key);
        if (it == ids_.end()) {
            std::string content = original_;
            if (!added_.empty() && !content.empty() && content.back() != '\n') content += CRLF;
            for (const std::string& line : added_) content += line + CRLF;
            it = ids_.emplace(key, scanIds(content, file_, date)).first;
        }
        return nextIdOf(it->second, date);
    }

    std::string file_;
    FileLock lock_;
    bool indexed_;
    bool ready_ = false;
    std::string original_;
    std::deque<std::string> added_;  // a deque keeps the lines where the index saw them
    std::vector<std::string_view> lines_;
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> byField_;
    std::map<std::string, IdScan> ids_;  // by date text
};

// How many copies of a line a save keeps, from the copies this program knew
// (known), the file holds now (now) and the array holds (ours): a side that
// left the line alone takes the other's count; when both added or both
// removed copies they are taken to be the same change.
int mergedCount(int known, int now, int ours)
{
    if (ours == known) return now;
    if (now == known) return ours;
    if (now > known && ours > known) return std::max(now, ours);
    if (now < known && ours < known) return std::min(now, ours);
    return std::max(0, now + ours - known);
}

struct WantedLine {
    std::string line;
    std::size_t record;
};

std::string_view idOfLine(std::string_view line)
{
    return line.substr(0, line.find(RecordSeparator));
}

// The lines a save writes to a file: this program's own lines (in the order
// given) with its own additions and deletions applied to the file as it is
// now, then the lines other programs added since (in file order). A new
// event of this program whose identifier another program has taken
// meanwhile gets the next free one, in the line and in the array.
std::vector<std::string> mergeWithFile(std::vector<WantedLine>& wanted, const std::string* known,
                                       const std::string& current, const std::string& file)
{
    struct Counts {
        int known = 0, now = 0, ours = 0, keep = 0;
    };
    std::unordered_map<std::string_view, Counts> counts;
    counts.reserve(wanted.size() * 2 + 16);
    auto eachLine = [](std::string_view bytes, auto&& f) {
        forEachLine(bytes, [&f](std::string_view line) {
            if (!isBlankText(line)) f(line);
        });
    };
    if (known) eachLine(*known, [&](std::string_view line) { ++counts[line].known; });
    eachLine(current, [&](std::string_view line) { ++counts[line].now; });
    for (const WantedLine& w : wanted) ++counts[w.line].ours;
    for (auto& [line, c] : counts) c.keep = mergedCount(c.known, c.now, c.ours);

    std::vector<std::string> out;
    out.reserve(wanted.size() + 16);
    std::vector<std::pair<std::size_t, std::size_t>> newOfOurs;  // wanted index, out index
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        Counts& c = counts[wanted[k].line];
        if (c.keep <= 0) continue;
        --c.keep;
        if (c.ours > c.known && c.now <= c.known) newOfOurs.emplace_back(k, out.size());
        out.push_back(wanted[k].line);
    }
    std::unordered_set<std::string> othersIds;
    eachLine(current, [&](std::string_view line) {
        Counts& c = counts[line];
        if (c.keep <= 0) return;
        --c.keep;
        out.emplace_back(line);
        othersIds.emplace(idOfLine(line));
    });
    if (othersIds.empty() || newOfOurs.empty()) return out;

    std::unordered_set<std::string> knownIds;
    if (known) eachLine(*known, [&](std::string_view line) { knownIds.emplace(idOfLine(line)); });
    std::string content;  // every identifier in use, for the next free one
    for (std::size_t k = 0; k < newOfOurs.size(); ++k) {
        auto [w, o] = newOfOurs[k];
        const std::string id(idOfLine(wanted[w].line));
        if (id.empty() || knownIds.count(id) || !othersIds.count(id)) continue;
        EventRecord& record = glbDiaryEvents[wanted[w].record];
        QDate date;
        if (!parseRecordDate(record.DateEvent, date)) continue;
        if (content.empty()) {
            content = current;
            for (const std::string& line : out) content += "\n" + line;
        }
        const std::string fresh = uniqueIDInText(content, file, date);
        if (fresh.empty()) continue;
        WriteLog("SaveDiaryArray - ID " + id + " was taken by another program meanwhile - " +
                     record.details + " saved as " + fresh,
                 0);
        record.id = fresh;
        wanted[w].line = fresh + wanted[w].line.substr(id.size());
        out[o] = wanted[w].line;
        content += "\n" + out[o];
    }
    return out;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& lead)
{
    std::size_t size = lead.size();
    for (const std::string& line : lines) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    bytes += lead;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += CRLF;
    }
    return bytes;
}

std::string knownText(const std::vector<WantedLine>& wanted)
{
    std::string text;
    for (const WantedLine& w : wanted) text += w.line + "\n";
    return text;
}

const std::string* knownLinesOf(const std::string& file)
{
    auto it = knownLines().find(file);
    return it == knownLines().end() ? nullptr : &it->second;
}

// A month file is replaced through one temporary file of a fixed name beside
// it: only the holder of the file's lock writes it, and a save that died
// half way leaves one stale file that the next save overwrites.
std::string saveTempOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return folder + "." + fileNameOf(path) + ".saving";
}

bool writeSaveTemp(const std::string& path, const std::string& bytes, int& error)
{
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    const std::string temp = saveTempOf(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        error = errno;
        return false;
    }
    ::fchmod(fd, mode);
    bool ok = writeAllTo(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = errno;
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool commitSaveTemp(const std::string& path, int& error)
{
    const std::string temp = saveTempOf(path);
    if (renameFile(temp, path)) return true;
    error = errno;
    ::unlink(temp.c_str());
    return false;
}

// The file as it is now; a file that has gone counts as empty.
bool readCurrent(const std::string& path, std::string& bytes, int& error)
{
    const ReadResult result = readWholeFile(path, bytes, error);
    if (result == ReadResult::CantOpen && error == ENOENT) {
        bytes.clear();
        return true;
    }
    return result == ReadResult::Ok;
}

// Appends the marker line to the data file's change marker; false (with the
// system's error number) when it could not be written.
bool appendMarker(const std::string& dataFile, int& error)
{
    errno = 0;
    if (appendToFile(markerPathFor(dataFile), MarkerLine + CRLF)) return true;
    error = errno ? errno : EIO;
    return false;
}

void reportSaveError(int error, const std::string& target)
{
    const std::string text = "An error occurred while saving the diary file. Err#" +
                             std::to_string(error) + " = " + std::strerror(error);
    WriteLog(text, 0);
    thePrompt().messageBox(
        text + CRLF + " Press 'Yes' to try and continue, or press 'No' to abort changes",
        PromptButtons::YesNo, PromptIcon::None, "Error Saving Diary Datafile :" + target);
}

}  // namespace

bool EventInFile(const std::string& dateText, const std::string& timeText,
                 const std::string& details)
{
    std::string bytes;
    int error = 0;
    if (readWholeFile(glbCurrentDiaryFile, bytes, error) != ReadResult::Ok) return false;
    return textHoldsEvent(bytes, storedField(dateText), storedField(timeText),
                          storedField(details));
}

bool AddDiaryRecord(EventRecord& record)
{
    std::vector<bool> added;
    std::vector<EventRecord> one{record};
    AddDiaryRecords(one, &added);
    record = std::move(one.front());
    return added.front();
}

std::int32_t AddDiaryRecords(std::vector<EventRecord>& records, std::vector<bool>* added)
{
    if (added) added->assign(records.size(), false);
    if (records.empty()) return 0;
    if (glbCurrentDiaryFile.empty()) InitDiaryPaths("");

    std::unique_ptr<MonthAppender> appender;
    std::vector<std::size_t> queued;
    std::int32_t count = 0;
    auto flush = [&]() {
        if (appender && appender->flush()) {
            count += static_cast<std::int32_t>(queued.size());
            if (added)
                for (std::size_t i : queued) (*added)[i] = true;
        }
        queued.clear();
        appender.reset();
    };

    QDate fileMonth;
    for (std::size_t i = 0; i < records.size(); ++i) {
        EventRecord& record = records[i];
        QDate date;
        if (!parseRecordDate(record.DateEvent, date)) {
            WriteLog("AddDiaryRecord - '" + record.DateEvent +
                         "' is not a date (yyyymmdd) - not added: " + record.details,
                     0);
            continue;
        }
        if (!appender || date.year() != fileMonth.year() || date.month() != fileMonth.month()) {
            flush();
            glbCurrentDiaryFile = GetDiaryFileNameForDate(date);
            // An index of the file's fields pays for itself from a handful of
            // records on; fewer search the file's text directly.
            appender = std::make_unique<MonthAppender>(glbCurrentDiaryFile, records.size() >= 8);
            fileMonth = date;
        }
        if (appender->ready() && appender->add(record, date)) queued.push_back(i);
    }
    flush();
    return count;
}

bool DeleteDiaryRecord(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= glbDiaryEvents.size()) {
        WriteLog("DeleteDiaryRecord - no record at index" + Str(static_cast<std::int64_t>(index)) +
                     " - nothing deleted",
                 0);
        return false;
    }
    BusyCursor busy;
    for (std::size_t i = static_cast<std::size_t>(index); i + 1 < glbDiaryEvents.size(); ++i)
        glbDiaryEvents[i] = glbDiaryEvents[i + 1];
    --glbDiaryEventCount;
    return SaveDiaryArray(nullptr);
}

bool SaveDiaryArray([[maybe_unused]] QWidget* window)
{
    if (gBoolExtraDiaryDataLoaded) return SaveMultipleMonthsDiaryDataToDisk();

    const std::string separator(1, RecordSeparator);
    std::vector<WantedLine> lines;
    lines.reserve(glbDiaryEvents.size() + 1);
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i) {
        if (glbDiaryEvents[i].id.empty())
            WriteLog("SaveDiaryArray - ID(" + Str(static_cast<std::int64_t>(i)) + ")  = Null", 3);
        lines.push_back({FormatRecordLine(glbDiaryEvents[i], separator, ""), i});
    }
    lines.push_back({std::string(), glbDiaryEvents.size()});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const WantedLine& a, const WantedLine& b) { return a.line < b.line; });

    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& here = lines[i].line;
        const std::string& next = lines[i + 1].line;
        if (here.compare(0, 13, next, 0, 13) != 0) continue;
        const std::string id = here.substr(0, 13);
        WriteLog("Duplicate ID - " + id + "  in record '" + here, 3);
        const bool usage = next.find(separator + "Usage" + separator, 14) != std::string::npos;
        if (usage || trim(here).empty()) continue;
        if (thePrompt().messageBox(next + " has duplicate id - do you want to delete it ?",
                                   PromptButtons::YesNo, PromptIcon::None,
                                   "Duplicate ID Found") == PromptAnswer::Yes) {
            lines[i + 1].line.clear();
            WriteLog("User deleted duplicate ID#" + here, 0);
        }
    }

    // The loaded month's file, whatever file an add or another month's load
    // pointed glbCurrentDiaryFile at meanwhile: writing these records into
    // another month's file would replace that month's events.
    auto monthOf = [](const std::string& file) { return roundHalfEven(Val(monthDigitsOf(file))); };
    std::string target = glbMainDiaryFile;
    if (monthOf(target) != glbDiaryDate.month() && glbDiaryDate.isValid())
        target = GetDiaryFileNameForDate(glbDiaryDate);
    if (target.empty()) {
        WriteLog("SaveDiaryArray - no month is loaded - nothing saved", 0);
        return false;
    }

    struct stat st {};
    const auto lastIndex = static_cast<std::int64_t>(glbDiaryEvents.size()) - 1;
    if (::stat(target.c_str(), &st) == 0 && lastIndex * 250 < st.st_size) {
        WriteLog(
            "DANGER - YOU MAY BE OVERWRITING THE WRONG FILE - the number of events seems a "
            "little low to be overwriting such a large file",
            3);
        if (thePrompt().messageBox("DANGER - YOU MAY BE OVERWRITING THE WRONG FILE - PRESS CANCEL "
                                   "TO ABORT (or press OK if you think its ok)",
                                   PromptButtons::OKCancel, PromptIcon::None,
                                   "Warning the number of events seems a little low to be "
                                   "overwriting such a large file") == PromptAnswer::Cancel)
            return false;
    }
    // The month file being worked on is not the loaded one (an add moved it):
    // worth a line in the log, though the save keeps to the loaded month.
    if (monthOf(glbCurrentDiaryFile) != glbDiaryDate.month())
        WriteLog("Warning - may be saving to wrong spot", 0);

    const std::string saveLog = joinPath(programFolder(), "single-save.log");
    WriteLogToFile(saveLog, SaveLogHyphens + target, 2, 3);
    WriteLogToFile(saveLog, "SAVING DATA TO " + target, 2, 3);
    WriteLogToFile(saveLog, SaveLogHyphens + target, 2, 3);

    std::vector<WantedLine> wanted;
    wanted.reserve(lines.size());
    for (WantedLine& w : lines)
        if (!trim(w.line).empty()) wanted.push_back(std::move(w));

    int error = 0;
    std::size_t count = 0;
    bool written = false;
    {
        FileLock lock(target);
        std::string current;
        if (!lock.locked()) {
            error = EWOULDBLOCK;
        } else if (readCurrent(target, current, error)) {
            std::vector<std::string> merged =
                mergeWithFile(wanted, knownLinesOf(target), current, target);
            std::sort(merged.begin(), merged.end());
            count = merged.size();
            written = writeSaveTemp(target, joinLines(merged, ""), error) &&
                      commitSaveTemp(target, error);
        }
    }
    if (!written) {
        // The old file stands as it was, so no marker may send it as saved.
        reportSaveError(error, target);
        return false;
    }
    knownLines()[target] = knownText(wanted);
    WriteLog(
        "SaveDiaryData saved " + Str(static_cast<std::int64_t>(count)) + " records to " + target,
        3);
    if (!appendMarker(target, error)) {
        reportSaveError(error, target);
        return true;
    }
    WriteLog("Made warning file " + markerPathFor(target) +
                 " for Tidewire to save the diary file " + target,
             0);
    return true;
}

bool SaveMultipleMonthsDiaryDataToDisk()
{
    const std::string& mainFile = glbMainDiaryFile;
    const std::string& extraFile = glbExtraDiaryFile;
    WriteLog("Saving Multiple months data to " + mainFile + " and  " + extraFile, 0);
    if (mainFile == extraFile) {
        thePrompt().messageBox("ERROR - trying to save multiple months to the same file - aborting",
                               PromptButtons::OK, PromptIcon::None, "");
        return false;
    }
    WriteLog("----------------- Entered SaveMultipleMonthsDiaryDataToDisk -----------------", 3);
    const std::string saveLog = joinPath(programFolder(), "multi-save.log");
    WriteLogToFile(saveLog, SaveLogHyphens + glbCurrentDiaryFile, 2, 3);
    WriteLogToFile(saveLog, "SAVING DATA ", 3, 3);
    WriteLogToFile(saveLog, SaveLogHyphens + glbCurrentDiaryFile, 2, 3);

    const std::string mainMonth = monthDigitsOf(mainFile);
    const std::string separator(1, RecordSeparator);
    std::vector<WantedLine> wantedMain, wantedExtra;
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i) {
        std::string line = FormatRecordLine(glbDiaryEvents[i], separator, "");
        if (line.empty()) continue;
        const std::string month =
            glbDiaryEvents[i].DateEvent.size() > 4 ? glbDiaryEvents[i].DateEvent.substr(4, 2) : "";
        (month == mainMonth ? wantedMain : wantedExtra).push_back({std::move(line), i});
    }

    int error = 0;
    bool written = false;
    std::vector<std::string> mergedMain, mergedExtra;
    {
        // Both locks, always taken in the same order, for the one exchange.
        const bool mainFirst = mainFile < extraFile;
        FileLock first(mainFirst ? mainFile : extraFile);
        FileLock second(mainFirst ? extraFile : mainFile);
        std::string currentMain, currentExtra;
        if (!first.locked() || !second.locked()) {
            error = EWOULDBLOCK;
        } else if (readCurrent(mainFile, currentMain, error) &&
                   readCurrent(extraFile, currentExtra, error)) {
            mergedMain = mergeWithFile(wantedMain, knownLinesOf(mainFile), currentMain, mainFile);
            mergedExtra =
                mergeWithFile(wantedExtra, knownLinesOf(extraFile), currentExtra, extraFile);
            // Both files are written before either replaces its old one; when
            // the second cannot replace its file the first gets its old
            // content back, so an event moving between them is never lost.
            written = writeSaveTemp(mainFile, joinLines(mergedMain, CRLF), error);
            if (written && !writeSaveTemp(extraFile, joinLines(mergedExtra, CRLF), error)) {
                ::unlink(saveTempOf(mainFile).c_str());
                written = false;
            }
            if (written && !commitSaveTemp(mainFile, error)) {
                ::unlink(saveTempOf(extraFile).c_str());
                written = false;
            } else if (written && !commitSaveTemp(extraFile, error)) {
                int ignored = 0;
                if (!(writeSaveTemp(mainFile, currentMain, ignored) &&
                      commitSaveTemp(mainFile, ignored)))
                    WriteLog("SaveMultipleMonthsDiaryDataToDisk - could not put back " + mainFile,
                             0);
                written = false;
            }
        }
    }
    if (!written) {
        WriteLog("An Error occurred while saving the diary database to one of the diary files : " +
                     mainFile + " or  " + extraFile,
                 0);
        if (thePrompt().messageBox(
                "An Error occurred while saving the diary database to one of the diary files : " +
                    CRLF + CRLF + mainFile + " or  " + CRLF + extraFile + CRLF + CRLF +
                    "You may have to run the 'Keddle' program sent to you which will re-index the "
                    "records to the correct place. Do you want to save all records to a dummy "
                    "file, ready for indexing?",
                PromptButtons::YesNo, PromptIcon::None,
                "Diary - Problem saving Database file ") == PromptAnswer::Yes)
            DumpDiaryArray();
        return false;
    }
    knownLines()[mainFile] = knownText(wantedMain);
    knownLines()[extraFile] = knownText(wantedExtra);
    WriteLog("SaveMultipleMonthsDiaryDataToDisk saved " +
                 Str(static_cast<std::int64_t>(mergedExtra.size())) + " records to " + extraFile +
                 " and  " + Str(static_cast<std::int64_t>(mergedMain.size())) + " records to " +
                 mainFile,
             3);
    for (const std::string* file : {&mainFile, &extraFile})
        if (!appendMarker(*file, error)) reportSaveError(error, *file);
    return true;
}

void DumpDiaryArray()
{
    const std::string path = resolveFileNoCase(glbDiaryDatapath + "D000101.DAT");
    std::string bytes = "Dumped Diary Database from Memory on " +
                        FormatDate(clockNow(), "yyyy-mm-dd hh:mm:ss") + CRLF;
    std::int64_t count = 0;
    const std::string separator(1, RecordSeparator);
    for (const EventRecord& record : glbDiaryEvents) {
        const std::string line = FormatRecordLine(record, separator, "");
        if (trim(line).empty()) continue;
        bytes += line + CRLF;
        ++count;
    }
    errno = 0;
    if (!writeFileAtomic(path, bytes)) {
        // This is the last copy of the records the user was told about: a
        // failure must not be shown as saved.
        const std::string reason = errno ? std::strerror(errno) : "write failed";
        WriteLog("DumpDiaryArray - could not write " + path + " - " + reason, 0);
        thePrompt().messageBox("The records could not be saved to the file " + path + CRLF + reason,
                               PromptButtons::OK, PromptIcon::Critical, "Dump Memory Failed");
        return;
    }
    thePrompt().messageBox("Saved " + Str(count) + " records to the file " + path + CRLF +
                               "You can now re-index the database",
                           PromptButtons::OK, PromptIcon::Information, "Dump Memory Completed");
}

// ---- Change requests and pick lists ----------------------------------------

bool WriteChangeRequest(const EventRecord& oldRecord, const EventRecord& newRecord)
{
    const std::string separator(1, RecordSeparator);
    const std::string path = resolveFileNoCase(joinPath(programFolder(), "_CHANGE_REQUEST.TXT"));
    const std::string group = "; " + FormatDate(clockNow(), "yyyymmdd hh:mm:ss") + " by PC User " +
                              GetCurrentUserName() + CRLF + "OLD " +
                              FormatRecordLine(oldRecord, separator, "") + CRLF + "NEW " +
                              FormatRecordLine(newRecord, separator, "") + CRLF;
    // One append under the file's lock, so that the toolbar taking the file
    // away never gets half a group.
    FileLock lock(path);
    if (lock.locked() && appendToFile(path, group)) return true;
    WriteLog("WriteChangeRequest - could not write " + path +
                 " - change request lost: " + newRecord.details,
             0);
    return false;
}

void LoadLocationLists(QWidget* control)
{
    LoadFileToListBox(control, joinPath(glbDiaryDatapath, "common_locations.txt"), 0);
    LoadFileToListBox(control, joinPath(glbDiaryDatapath, "locations.txt"), 0);
}

void LoadReferenceLists(QWidget* control)
{
    LoadFileToListBox(control, joinPath(glbDiaryDatapath, "common_references.txt"), 0);
    LoadFileToListBox(control, joinPath(glbDiaryDatapath, "references.txt"), 0);
}

}  // namespace daybrook
