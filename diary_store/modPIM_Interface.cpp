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
#include <set>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Wait.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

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

std::string fileNameOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

std::string uniqueIDInText(std::string_view content, const std::string& file, const QDate& date)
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
    const std::string prefix = letter + dateText;
    const std::string fallbackLetter = endsWithNoCase(file, "DAT") ? "D" : "C";
    const std::string fallbackPrefix = fallbackLetter + dateText;

    std::string_view last, highest, fallbackHighest;
    forEachLine(content, [&](std::string_view line) {
        if (line.size() < 9) return;
        std::string_view id = line.substr(0, 13);
        if (id.compare(0, 9, prefix) == 0) {
            last = id;
            if (id > highest) highest = id;
        } else if (id.compare(0, 9, fallbackPrefix) == 0 && id > fallbackHighest) {
            fallbackHighest = id;
        }
    });

    if (!highest.empty()) {
        WriteLog("GetUniqueID : old ID = " + std::string(last), 3);
        return createNextID(date, std::string(highest));
    }
    // Nothing of the first line's letter: the identifier gets the file's own
    // letter, and must then follow the identifiers of that letter already
    // standing in the file.
    if (!fallbackHighest.empty()) return createNextID(date, std::string(fallbackHighest));
    return fallbackPrefix + "0001";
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
        sequence = roundHalfEven(Val(tail)) + 1;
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
    const ReadResult result = readWholeFile(glbCurrentDiaryFile, bytes, error);
    const std::size_t count =
        readRecordsAt(0, result == ReadResult::Ok ? std::string_view(bytes) : completeLines(bytes));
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
    const ReadResult result = readWholeFile(file, bytes, error);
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

}  // namespace daybrook
