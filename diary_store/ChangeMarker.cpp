/*
 * Manages the marker file kept in the program folder for each data file. A writer appends one line
 * per change and can take back only its own append. A sender renames the marker to a hidden name
 * carrying its process number, then either deletes it once the send is confirmed or appends it
 * onto any marker written meanwhile. fromName and fromTakenName rebuild markers from names found
 * in the folder.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "diary_store/DiaryChanges.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

const std::string Suffix = ".dataChanged";
const std::string TakenSuffix = ".sending";

bool allDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

ChangeMarker::ChangeMarker(const std::string& dataFile)
    : dataName_(fileNameOf(dataFile)), path_(joinPath(programFolder(), dataName_ + Suffix))
{
}

std::optional<ChangeMarker> ChangeMarker::fromName(const std::string& name)
{
    // Refuses a name that is only the suffix or shorter, a hidden name, another ending (compared
    // without case), or a name isPlainFileName rejects.
    if (name.size() <= Suffix.size() || name.front() == '.' || !endsWithNoCase(name, Suffix) ||
        !isPlainFileName(name))
        return std::nullopt;
    ChangeMarker marker(name.substr(0, name.size() - Suffix.size()));
    // The name as it stands: its ending may be spelt in another case.
    marker.path_ = joinPath(programFolder(), name);
    return marker;
}

std::optional<ChangeMarker> ChangeMarker::fromTakenName(const std::string& name, bool& takerRuns)
{
    takerRuns = false;
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(TakenSuffix)) return std::nullopt;
    // For ".a.txt.dataChanged.42.sending", inner is "a.txt.dataChanged.42"; the last dot splits
    // off "42" as the process number and leaves the marker name for fromName.
    const std::string inner = name.substr(1, name.size() - 1 - TakenSuffix.size());
    const auto dot = inner.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string pid = inner.substr(dot + 1);
    // At most nine digits, so std::stol cannot overflow and the number fits a 32-bit pid_t.
    if (!allDigits(pid) || pid.size() > 9) return std::nullopt;
    auto marker = fromName(inner.substr(0, dot));
    if (!marker) return std::nullopt;
    marker->takenPath_ = joinPath(programFolder(), name);
    const auto taker = static_cast<pid_t>(std::stol(pid));
    // Signal 0 only probes: success, or EPERM (the process runs under another user), means the
    // taker lives; this process's own number counts as not running.
    takerRuns = taker > 0 && taker != ::getpid() && (::kill(taker, 0) == 0 || errno == EPERM);
    return marker;
}

std::string ChangeMarker::name() const
{
    return fileNameOf(path_);
}

bool ChangeMarker::exists() const
{
    return findFileNoCase(programFolder(), dataName_ + Suffix).has_value();
}

bool ChangeMarker::append(int& error, std::string_view line)
{
    struct stat st {};
    // The state before the append is kept so that takeBack can restore exactly this length, or
    // remove a file this call created.
    existed_ = ::lstat(path_.c_str(), &st) == 0;
    length_ = existed_ ? st.st_size : 0;
    const std::string bytes = std::string(line) + CRLF;
    errno = 0;
    if (appendToFile(path_, bytes)) {
        appended_ = static_cast<off_t>(bytes.size());
        return true;
    }
    error = errno ? errno : EIO;
    appended_ = 0;
    // A failed append is cut back already; a marker it made stays empty.
    if (!existed_ && ::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(path_.c_str());
    return false;
}

bool ChangeMarker::write(std::string_view line)
{
    int error = 0;
    if (append(error, line)) return true;
    WriteLog("Could not write the change marker " + path_ + " - " + std::strerror(error), 0);
    return false;
}

void ChangeMarker::takeBack()
{
    if (appended_ == 0) return;
    const off_t appended = appended_;
    appended_ = 0;
    // Only while the marker holds exactly what it held plus this line: a
    // line of another change is left (one line too many only sends the file
    // again), and a folder at its name is never touched.
    struct stat st {};
    // For example, a 70-byte marker after a 72-byte line is undone only while it is 142 bytes; a
    // rename by a sender or another writer's line stops it.
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != length_ + appended)
        return;
    const bool undone =
        existed_ ? ::truncate(path_.c_str(), length_) == 0 : ::unlink(path_.c_str()) == 0;
    if (!undone) WriteLog("The change marker " + path_ + " could not be taken back", 0);
}

bool ChangeMarker::take()
{
    // The hidden name carries this process's number so that fromTakenName can tell whether the
    // sender still runs.
    takenPath_ =
        joinPath(programFolder(), "." + name() + "." + std::to_string(::getpid()) + TakenSuffix);
    return renameFile(path_, takenPath_);
}

bool ChangeMarker::dropTaken()
{
    // An already missing taken file counts as dropped.
    if (::unlink(takenPath_.c_str()) == 0 || errno == ENOENT) return true;
    WriteLog("Cant delete " + takenPath_ + " - " + std::strerror(errno), 0);
    return false;
}

bool ChangeMarker::putBack()
{
    // Appended, so a marker a change wrote meanwhile keeps its lines too.
    const auto bytes = readFileBytes(takenPath_);
    if (!bytes || !appendToFile(path_, *bytes)) {
        WriteLog("Cant put the change marker " + takenPath_ + " back as " + path_, 0);
        return false;
    }
    return dropTaken();
}

}  // namespace daybrook
