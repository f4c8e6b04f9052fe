/*
 * Reads and writes keys of settings files, checks that a data folder takes a file and tells the
 * user why not, turns date, time and duration texts into values and back, and starts programs or
 * opens documents. ReadINI reads through readOnce, which clips a value to the buffer size;
 * WriteINI and writeSettingsReported share writeIniKey, which logs each failed write.
 * CheckDatapathWritable runs datapathWriteError and passes a failure to reportFolderNotWritten,
 * which shows a full disk only once per device, using the set kept by folderWriteState.
 * StartProgram sends program files through startProgramFile and everything else through
 * openWithDesktop; both turn a failure into a code whose text comes from shellExecuteMessage.
 * ExecuteAndWait uses splitCommandLine to find the program and its arguments.
 */
#include "foundation/modConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/ProgramStarter.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "foundation/modSysInfo.h"
#include "platform/DesktopOpen.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/SingleInstance.h"
#include "platform/TextConv.h"

namespace daybrook {

std::string glbIniFile;

namespace {

// Values are read through a buffer of this many characters, its NUL included.
constexpr std::size_t IniBufferSize = 32000;

// A value longer than the buffer keeps only its first IniBufferSize - 1 characters (31999), the
// most the buffer holds beside its NUL.
std::string readOnce(const std::string& file, const std::string& section, const std::string& key)
{
    std::string v = profileRead(nativePath(file), section, key);
    if (v.size() > IniBufferSize - 1) v.resize(IniBufferSize - 1);
    return v;
}

}  // namespace

std::string ReadINI(const std::string& file, const std::string& section, const std::string& key)
{
    std::string value = readOnce(file, section, key);
    // A second read catches a value another program was just rewriting.
    if (value.empty()) value = readOnce(file, section, key);
    // Both an empty value and a missing key end up here: each is logged at level 3 and gives an
    // empty text.
    if (value.empty()) {
        WriteLog(
            "Warning - failed to read INI :file=" + file + "    sect=" + section + "   key=" + key,
            3);
        return {};
    }
    // Cut at the first NUL before trimming, so only the text before it counts.
    auto nul = value.find('\0');
    if (nul != std::string::npos) value.resize(nul);
    return trim(value);
}

namespace {

// reason receives profileWrite's explanation; the failure is logged here at level 0, and showing
// it is left to the caller.
bool writeIniKey(const std::string& section, const std::string& key, const std::string& value,
                 const std::string& file, std::string& reason)
{
    if (profileWrite(nativePath(file), section, key, value, &reason)) return true;
    WriteLog("WriteINI - could not write [" + section + "] " + key + " to " + file + " - " + reason,
             0);
    return false;
}

}  // namespace

bool WriteINI(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file)
{
    std::string reason;
    return writeIniKey(section, key, value, file, reason);
}

bool writeSettingsReported(const std::vector<IniKey>& keys, const std::string& file)
{
    for (const IniKey& k : keys) {
        std::string reason;
        if (writeIniKey(k.section, k.key, k.value, file, reason)) continue;
        // The reason begins the second line of the box, so its first letter is capitalised; an
        // empty reason is left as it is.
        if (!reason.empty())
            reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
        thePrompt().messageBox("The settings could not be written to " + file + CRLF + reason,
                               PromptButtons::OK, PromptIcon::Critical, "");
        return false;
    }
    return true;
}

bool isDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

std::string diskFullText(int error)
{
    return "the disk is full (" + std::string(std::strerror(error)) + ")";
}

// The test file is the folder plus the trimmed program name plus ".tmp": folder "/data" and a
// program named diary give "/data/diary.tmp", after '/' has been appended to the caller's text.
int datapathWriteError(std::string& folder)
{
    if (trim(folder).empty()) return ENOENT;
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    const std::string path = nativePath(folder + trim(programName()) + ".tmp");

    ::unlink(path.c_str());
    // Never through a link: one planted in a shared folder must not get its
    // target overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // unlink clears a file left by an earlier check; if one could not be removed, O_EXCL makes
    // open fail and its errno is returned.
    if (fd < 0) return errno;
    const std::string text =
        "this is a temp file to check the datapath   \r\n"
        "You can delete it to save space (wow - 100 bytes!)\r\n"
        "\r\n";
    // The write's error comes first; close's error counts only when the write succeeded, since
    // some errors are reported only when the file is closed.
    int error = writeAllTo(fd, text) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// error is zeroed first, so a blank folder gives false with 0 and shows no box, whereas
// datapathWriteError gives ENOENT for it.
bool CheckDatapathWritable(std::string& folder, int* error)
{
    if (error) *error = 0;
    if (trim(folder).empty()) return false;
    const int failure = datapathWriteError(folder);
    if (failure == 0) return true;
    if (error) *error = failure;
    // folder already carries the separator that datapathWriteError appended, so the file named in
    // the box matches the one tried.
    reportFolderNotWritten(folder, folder + trim(programName()) + ".tmp", failure);
    return false;
}

void reportLockNotMade(const SingleInstance& lock)
{
    // Reports the lock file's folder, with '/' appended, so the box reads like that of the
    // data-folder check.
    std::string folder = folderOf(lock.lockFile());
    if (folder.back() != '/') folder += '/';
    reportFolderNotWritten(folder, lock.lockFile(), lock.error());
}

FolderWriteState& folderWriteState()
{
    // Created on the first call and shared by every report in the run; reset() empties it.
    static FolderWriteState state;
    return state;
}

void reportFolderNotWritten(const std::string& folder, const std::string& file, int error)
{
    const std::string logLine =
        "There was an error creating the file in the directory '" + folder + "' ";
    const std::string firstLine = "There was an error writing to the directory '" + folder + "' ";
    if (isDiskFull(error)) {
        // The folder is right and only the space is missing: the guesses
        // below would send the user looking for another folder.
        std::string reason = diskFullText(error);
        WriteLog(logLine + "- " + reason, 0);
        // One box for a full disk, however many of the program's folders on
        // it are found so (the program folder's lock, the data folder at
        // each step of the start).
        struct stat st {};
        // insert returns false in .second when the device is already in toldFull, so a later
        // full-disk report on the same disk only logs; when stat fails the box is always shown.
        if (::stat(nativePath(folder).c_str(), &st) == 0 &&
            !folderWriteState().toldFull.insert(st.st_dev).second)
            return;
        // diskFullText starts with "the", so swapping its first letter gives "The disk is full
        // (...)".
        reason[0] = 'T';
        thePrompt().messageBox(firstLine + "\r\n" + reason + ".", PromptButtons::OK,
                               PromptIcon::Critical, "Problem writing to Directory");
        return;
    }
    // Every other error gets the general box; it names the file, not the error number.
    WriteLog(logLine, 0);
    thePrompt().messageBox(firstLine +
                               "\r\n"
                               "It may not exist, or you may not have write permissions to it.\r\n"
                               "Another reason could be that the temporary file \r\n"
                               "(" +
                               file +
                               ")\r\n"
                               " is in use by another application.",
                           PromptButtons::OK, PromptIcon::Critical, "Problem writing to Directory");
}

}  // namespace daybrook

namespace daybrook {

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// A part of a time text converts when, without its blanks, it is a whole
// number with an optional sign.
bool convertPart(const std::string& part, int& value)
{
    const std::string t = trim(part);
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    // A lone sign is not a number: "+" or "-" fail and value is left untouched; " -7 " gives -7.
    if (i >= t.size()) return false;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    value = static_cast<int>(Val(t));
    return true;
}

// Starting at or past the end gives an empty text instead of the exception substr would throw; a
// length past the end is clipped.
std::string partOf(const std::string& text, std::size_t from, std::size_t length)
{
    return from < text.size() ? text.substr(from, length) : std::string();
}

}  // namespace

std::string ExtractFileName(const std::string& path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1])) return path.substr(i);
    return {};
}

QDate ParseDateText(const std::string& text)
{
    const int year = static_cast<int>(Val(partOf(text, 0, 4)));
    const int month = static_cast<int>(Val(partOf(text, 4, 2)));
    const int day = static_cast<int>(Val(text.size() >= 2 ? text.substr(text.size() - 2) : text));
    // Starting from 1 January and adding lets out-of-range parts roll over: "20241300" gives month
    // 13, which is January 2025, then day 0, which is 31 December 2024. A non-numeric year reads
    // as 0, which QDate cannot hold.
    const QDate first(year, 1, 1);
    if (!first.isValid()) return {};
    return first.addMonths(month - 1).addDays(day - 1);
}

std::string FormatTimeHHMM(std::int16_t hour, std::int16_t minute)
{
    // Pads a single digit: 9 gives "09"; values of two or more characters stay as they are.
    auto two = [](std::int16_t v) {
        std::string s = std::to_string(v);
        return s.size() == 1 ? "0" + s : s;
    };
    return two(hour) + two(minute);
}

std::string FormatDuration(std::int16_t minutes)
{
    // 60 stays in minutes, "60 min  "; 61 gives "1 hr 1 min  " and 120 gives "2 hr 0 min  ".
    if (minutes < 61) return std::to_string(minutes) + " min  ";
    const int hours = minutes / 60;
    return std::to_string(hours) + " hr " + std::to_string(minutes - 60 * hours) + " min  ";
}

std::string durationText(std::int64_t minutes)
{
    // Within 16 bits FormatDuration gives the text; past it the same rule runs in 64 bits: 40000
    // gives "666 hr 40 min  ".
    if (minutes >= INT16_MIN && minutes <= INT16_MAX)
        return FormatDuration(static_cast<std::int16_t>(minutes));
    // Beyond 16 bits (a month of heavy PC usage) in the same form.
    if (minutes < 61) return std::to_string(minutes) + " min  ";
    return std::to_string(minutes / 60) + " hr " + std::to_string(minutes % 60) + " min  ";
}

std::int16_t ConvertTimeToMinutes(const std::string& text)
{
    int hours = 0;
    int minutes = 0;
    // Hours come from characters 1-2, minutes from 4-5 and seconds from 7-8. The minutes are
    // converted even when the hours fail, so a single box covers both, and a part that fails stays
    // 0.
    bool failed = !convertPart(partOf(text, 0, 2), hours);
    failed = !convertPart(partOf(text, 3, 2), minutes) || failed;
    const std::string seconds = partOf(text, 6, 2);

    // A 12-hour time: 12 AM is the first hour of the day, 1 to 11 PM the
    // afternoon; 12 PM is noon and stays as it is.
    const std::string tail = toUpper(trim(text));
    const bool am = tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "AM") == 0;
    const bool pm = tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "PM") == 0;
    // "12:30:00 AM" gives 30 minutes; "01:15:00 PM" gives 13 hours, that is 795 minutes.
    if (am && hours == 12)
        hours = 0;
    else if (pm && hours >= 1 && hours <= 11)
        hours += 12;

    int result = 0;
    if (hours > 0) result = hours * 60;
    result += minutes;
    // The seconds are compared as text: "30" to "59" round up and "29" does not; "08:15:45" gives
    // 496.
    if (seconds > "29") ++result;

    // The box and log line do not stop the result: the minutes from the parts that converted are
    // still returned.
    if (failed) {
        const std::string message =
            "Cant convert " + text + " into a single digit for the diary record. ";
        thePrompt().messageBox(message, PromptButtons::OK, PromptIcon::None, {});
        WriteLog(message, 0);
    }
    // Two digits of hours and of minutes always fit in 16 bits.
    return static_cast<std::int16_t>(result);
}

void splitTextIntoFields(std::vector<std::string>& fields, const std::string& text,
                         std::int16_t count, char delimiter)
{
    // Cleared first, so entries past the last field found come back empty.
    for (auto& f : fields) f.clear();
    if (fields.empty()) {
        WriteLog("Error in splitTextIntoFields", 3);
        return;
    }
    // With no delimiter the whole text is field 0.
    auto current = text.find(delimiter);
    if (current == std::string::npos) {
        fields[0] = text;
        return;
    }
    fields[0] = text.substr(0, current);
    // "a,b,c" with count 0 fills "a", "b", "c"; with count 1 it fills "a" and "b" and leaves out
    // "c" without logging.
    for (int j = 1; count == 0 || j <= count; ++j) {
        if (static_cast<std::size_t>(j) >= fields.size()) {
            WriteLog("Error in splitTextIntoFields", 3);
            return;
        }
        const auto next = text.find(delimiter, current + 1);
        if (next == std::string::npos) {
            fields[j] = text.substr(current + 1);
            return;
        }
        fields[j] = text.substr(current + 1, next - current - 1);
        current = next;
    }
}

}  // namespace daybrook

namespace daybrook {

namespace {

// The codes of the original "Open" call that the message table knows.
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int BadExeImage = 11;
constexpr int NoAssociation = 31;

// Cleaned texts are compared first; canonical paths exist only for existing files, so two missing
// folders match only by text.
bool sameFolder(const std::string& a, const std::string& b)
{
    const QString qa = QDir::cleanPath(toDisplay(a));
    const QString qb = QDir::cleanPath(toDisplay(b));
    if (qa == qb) return true;
    const QString ca = QFileInfo(qa).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(qb).canonicalFilePath();
}

// A URL names its scheme before the colon; a single letter there is a drive.
bool looksLikeUrl(const std::string& command)
{
    auto colon = command.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(command[i]);
        const bool ok =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

// Why a file cannot be run or opened, in the codes of the message table; 0
// when nothing stands in the way.
int missingOrDenied(const std::string& path, int accessMode)
{
    // FileNotFound when only the file is missing, PathNotFound when its folder is missing too; an
    // existing one is then checked for the asked access (X_OK or R_OK).
    if (!fileExists(path) && !folderExists(path)) {
        return folderExists(folderOf(path)) ? FileNotFound : PathNotFound;
    }
    return ::access(path.c_str(), accessMode) == 0 ? 0 : AccessDenied;
}

void reportFailure(const std::string& logText, int code, const std::string& command)
{
    WriteLog(logText, 0);
    thePrompt().messageBox(shellExecuteMessage(code, command), PromptButtons::OK, PromptIcon::None,
                           "");
}

bool startProgramFile(const std::string& command)
{
    WriteLog("Started Program '" + command + "'", 3);
    const std::string program = resolveProgramFile(command);
    int code = missingOrDenied(program, X_OK);
    // Logged as started before any check; a refusal from theProgramStarter becomes BadExeImage
    // (11). The message names the command, not the resolved path.
    if (code == 0 && !theProgramStarter().start(program, {})) code = BadExeImage;
    if (code != 0) reportFailure("Failed to start Program '" + command + "'", code, command);
    return code == 0;
}

bool openWithDesktop(const std::string& command)
{
    std::string target = command;
    int code = 0;
    if (!looksLikeUrl(command)) {
        // A relative name is taken from the working folder of the "Open",
        // which is the user's home.
        target = nativePath(command);
        // Only non-URLs are looked up on disk and checked for reading; a URL goes straight to the
        // desktop.
        if (target.front() != '/') target = joinPath(homeFolder(), target);
        target = resolveFileNoCase(target);
        code = missingOrDenied(target, R_OK);
    }
    // A refused "Open" is reported as NoAssociation (31).
    if (code == 0 && !theDesktopOpen().open(target)) code = NoAssociation;
    if (code == 0)
        WriteLog("Successfully ShellExecute '" + command + "'", 3);
    else
        reportFailure("Failed to ShellExecute '" + command + "'", code, command);
    return code == 0;
}

// Where the program a command line names runs from.
std::string programPathFor(const std::string& word)
{
    // Program files are found through resolveProgramFile; any other word only becomes a native
    // path.
    return isProgramFile(word) ? resolveProgramFile(word) : nativePath(word);
}

}  // namespace

namespace {

// An executable regular file that is an ELF binary or a script starting with
// "#!". The execute bit alone says nothing: a share mounted with every file
// executable must still open its documents.
bool isExecutableProgram(const std::string& command)
{
    std::string path = nativePath(command);
    // Only absolute paths are examined; a bare name is never looked up on the search path.
    if (path.empty() || path.front() != '/') return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (::access(path.c_str(), X_OK) != 0) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    // At most four bytes are read: two settle "#!", all four are needed for the ELF mark.
    const ssize_t got = ::read(fd, magic, sizeof magic);
    ::close(fd);
    if (got >= 2 && magic[0] == '#' && magic[1] == '!') return true;
    return got == 4 && magic[0] == '\x7F' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

}  // namespace

bool isProgramFile(const std::string& command)
{
    // The extension test comes first and needs no disk access.
    if (command.size() >= 3) {
        const std::string last = toUpper(command.substr(command.size() - 3));
        if (last == "EXE" || last == "COM" || last == "BAT") return true;
    }
    return isExecutableProgram(command);
}

SplitCommand splitCommandLine(const std::string& commandLine)
{
    const auto words = [](const std::string& text) {
        std::vector<std::string> out;
        for (const QString& w : QProcess::splitCommand(toDisplay(text)))
            out.push_back(fromTyped(w));
        return out;
    };
    const std::string line = trim(commandLine);
    // Tried at each blank from the left: "/home/me/My Programs/tool -x" tries "/home/me/My", then
    // "/home/me/My Programs/tool", which exists, so "-x" is the single argument.
    if (!line.empty() && line.front() != '"') {
        for (auto blank = line.find(' '); blank != std::string::npos;
             blank = line.find(' ', blank + 1)) {
            const std::string program = programPathFor(line.substr(0, blank));
            if (fileExists(program)) return {program, words(line.substr(blank + 1))};
        }
        // The whole line as a program with no arguments.
        if (const std::string program = programPathFor(line); fileExists(program))
            return {program, {}};
    }
    // Quoted lines, or lines with no existing program, are split with quoting rules; the first
    // word is the program whether or not it exists.
    std::vector<std::string> parts = words(line);
    if (parts.empty()) return {};
    const std::string first = parts.front();
    parts.erase(parts.begin());
    return {programPathFor(first), parts};
}

std::string resolveProgramFile(const std::string& file)
{
    const std::string path = nativePath(file);
    const std::string name = fileNameOf(path);
    const bool bare = path.find('/') == std::string::npos;
    // A bare name skips the folder test and counts as one of the suite's own programs.
    if (!bare && !sameFolder(folderOf(path), programFolder())) return path;
    // Names of four characters or fewer, or with no dot fourth from the end, are not shortened:
    // bare "tool" stays "tool", while "/opt/suite/tool" is rebuilt in the program folder.
    if (name.size() <= 4 || name[name.size() - 4] != '.')
        return bare ? path : joinPath(programFolder(), name);
    // With program folder "/opt/suite", "Diary.EXE" becomes "/opt/suite/diary"; when that is
    // missing and "/opt/suite/Diary.EXE" exists, the latter is used.
    const std::string own = joinPath(programFolder(), toLower(name.substr(0, name.size() - 4)));
    const std::string asNamed = joinPath(programFolder(), name);
    // A file that really carries the extended name is run when no program of
    // the suite stands under the short one.
    if (!fileExists(own) && fileExists(asNamed)) return asNamed;
    return own;
}

std::string shellExecuteMessage(int code, const std::string& command)
{
    // Only code 2 adds the command on a second line; any code not listed gives "Unknown error".
    switch (code) {
        case 2:
            return "File not found\r\n" + command;
        case 3:
            return "Path not found";
        case 5:
            return "Access denied";
        case 8:
            return "Out of memory";
        case 11:
            return "Invalid EXE file or error in EXE image";
        case 26:
            return "A sharing violation occurred";
        case 27:
            return "Incomplete or invalid file association";
        case 28:
            return "DDE Time out";
        case 29:
            return "DDE transaction failed";
        case 30:
            return "DDE busy";
        case 31:
            return "No association for file extension";
        case 32:
            return "DLL not found";
        default:
            return "Unknown error";
    }
}

bool StartProgram(const std::string& command, std::int16_t minimized)
{
    if (command.empty()) return false;
    // A program followed by arguments does not end in its extension and
    // goes the "Open" way, as it always did.
    return isProgramFile(command) ? startProgramFile(command) : openWithDesktop(command);
}

void RunAndWait(const std::string& commandLine)
{
    ExecuteAndWait(commandLine);
}

void ExecuteAndWait(const std::string& commandLine)
{
    const auto [program, arguments] = splitCommandLine(commandLine);
    // A blank line yields no program: nothing runs and nothing is logged.
    if (program.empty()) return;
    // A failed start is only logged, with whyNotStarted's reason; no box is shown, unlike
    // StartProgram.
    if (!theProgramStarter().runAndWait(program, arguments))
        WriteLog("Failed to start Program '" + commandLine + "': " + whyNotStarted(program), 0);
}

}  // namespace daybrook
