#include "foundation/cFileIO.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/BusyCursor.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

namespace {

// openFile's mark for an "OUTPUT" rewrite, which holds no open file.
constexpr int NoDescriptor = -2;
constexpr std::size_t ReadChunk = 65536;
// How long the wait for a file lets the window system run between tries.
constexpr int WaitPollMs = 50;

std::string errorText(int error)
{
    return std::strerror(error);
}

int openForReading(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A rewrite replaces what the name points to, so a link keeps being a link.
std::string rewriteTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) return resolved;
    }
    return path;
}

// Whether a rewrite of target can be made: its folder must take a new file
// and the target must not be a folder. 0, or the errno that stands in the way.
int rewriteBlocker(const std::string& target)
{
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) return EISDIR;
    const std::string folder = folderOf(target);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
    return 0;
}

// Whether a file of this many bytes could still be written: the limits that
// a write of it would run into, found before the lines go anywhere, so the
// line that passes them is the one reported. 0, or the errno of the write.
int sizeBlocker(std::size_t bytes, const std::string& folder)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        bytes > limit.rlim_cur)
        return EFBIG;
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0 &&
        bytes > static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize)
        return ENOSPC;
    return 0;
}

}  // namespace

cFileIO::~cFileIO()
{
    closeFile();
}

void cFileIO::init(const std::string& fileName)
{
    // A new name starts afresh: a file still open under the old name is let
    // go, so no later read or write can reach it under the new one.
    closeFile();
    fileName_ = fileName;
    moreData_ = false;
    lastError_.clear();
}

bool cFileIO::waitUntilFileCanBeOpened(std::int16_t maxSeconds)
{
    // The deadline is the second of the call plus maxSeconds, on a clock read
    // to the whole second: the wait gives up between maxSeconds and
    // maxSeconds + 1 seconds after the call. The system time only places the
    // call within its second; the waiting itself is measured on a monotonic
    // timer, so a clock that stands still or jumps cannot stretch it.
    const qint64 intoSecond = QDateTime::currentMSecsSinceEpoch() % 1000;
    const qint64 windowMs = (static_cast<qint64>(maxSeconds) + 1) * 1000 - intoSecond;
    QElapsedTimer elapsed;
    elapsed.start();

    closeFile();
    BusyCursor busy;
    const std::string path = nativePath(fileName_);
    std::int64_t attempts = 0;
    // On Linux a file can be opened for reading while another program is
    // still writing it, so this tells only that the file is there and
    // readable. That a file from the server is complete is told by its ".OK"
    // companion, never by this wait.
    for (;;) {
        const int fd = openForReading(path);
        if (fd >= 0) {
            ::close(fd);
            WriteLog("SUCCESS - waitUntilFileCanOpened took " + Str(attempts) + " attempts for " +
                         fileName_,
                     3);
            return true;
        }
        const qint64 left = windowMs - elapsed.elapsed();
        if (left <= 0) break;
        processEventsFor(static_cast<int>(std::min<qint64>(WaitPollMs, left)));
        ++attempts;
    }
    WriteLog("FAIL - waitUntilFileCanOpened Timed out waiting for file to be opened after " +
                 Str(attempts) + " attempts for file " + fileName_,
             0);
    return false;
}

void cFileIO::openFile(const std::string& mode)
{
    const std::string m = toUpper(mode);
    Mode wanted;
    if (m == "APPEND")
        wanted = Mode::Append;
    else if (m == "OUTPUT")
        wanted = Mode::Output;
    else if (m == "INPUT")
        wanted = Mode::Input;
    else {
        thePrompt().messageBox("Invalid method of opening file", PromptButtons::OK,
                               PromptIcon::None, {});
        return;
    }

    // The object holds one file at a time: one still open is closed first.
    closeFile();
    const std::string path = nativePath(fileName_);
    int fd = -1;
    switch (wanted) {
        case Mode::Append:
            // Never through a link, never waiting on a pipe: the file may
            // stand in a folder other users can write.
            fd = openForAppend(path).fd;
            break;
        case Mode::Output:
            // The lines are kept until closeFile hands them to the one
            // whole-file writer; what would stop that write is found now.
            target_ = rewriteTarget(path);
            rewrite_.clear();
            if (const int error = rewriteBlocker(target_); error != 0)
                errno = error;
            else
                fd = NoDescriptor;
            break;
        case Mode::Input:
        case Mode::None:
            fd = openForReading(path);
            break;
    }
    if (fd < 0 && fd != NoDescriptor) {
        lastError_ = errorText(errno);
        WriteLog("cFileIO - An error occurred opening the file " + fileName_ + CRLF +
                     "Err = " + lastError_,
                 0);
        return;
    }
    fileNumber_ = fd == NoDescriptor ? -1 : fd;
    mode_ = wanted;
    rewriteFailed_ = false;
    buffer_.clear();
    bufferPos_ = 0;
    open_ = true;
    moreData_ = true;
}

bool cFileIO::writeLine(const std::string& text)
{
    if (!open_) {
        lastError_ = errorText(EBADF);
        return false;
    }
    if (mode_ == Mode::Output) {
        if (const int error =
                sizeBlocker(rewrite_.size() + text.size() + CRLF.size(), folderOf(target_));
            error != 0) {
            lastError_ = errorText(error);
            rewriteFailed_ = true;
            return false;
        }
        rewrite_ += text;
        rewrite_ += CRLF;
        return true;
    }
    // An append that fails half way is cut back, so no broken line is left
    // for the next reader.
    const bool written = mode_ == Mode::Append
                             ? appendToOpenFile(fileNumber_, text + CRLF, nativePath(fileName_))
                             : writeAllTo(fileNumber_, text + CRLF);
    if (written) return true;
    lastError_ = errorText(errno);
    return false;
}

void cFileIO::printLine(const std::string& text, bool silent)
{
    if (!writeLine(text) && !silent)
        thePrompt().messageBox(
            "An error occurred printing to file " + fileName_ + CRLF + "Err = " + lastError_,
            PromptButtons::OK, PromptIcon::None, {});
}

bool cFileIO::appendLine(const std::string& text, bool silent)
{
    bool ok;
    if (open_) {
        ok = writeLine(text);
    } else {
        openFile("APPEND");
        ok = open_ && writeLine(text);
        closeFile();
    }
    if (!ok) reportAppendFailure(silent);
    return ok;
}

bool cFileIO::appendWhole(const std::string& lines, bool silent)
{
    closeFile();
    if (appendToFile(nativePath(fileName_), lines)) return true;
    lastError_ = errorText(errno);
    WriteLog(
        "cFileIO - An error occurred appending to file " + fileName_ + CRLF + "Err = " + lastError_,
        0);
    reportAppendFailure(silent);
    return false;
}

void cFileIO::reportAppendFailure(bool silent)
{
    if (silent) return;
    thePrompt().messageBox(
        "An error occurred appending to file " + fileName_ + CRLF + "Err = " + lastError_,
        PromptButtons::OK, PromptIcon::None, {});
}

// 1 when bytes are ready to read, 0 at the end of the file, -1 on a failure.
int cFileIO::fill()
{
    if (bufferPos_ < buffer_.size()) return 1;
    buffer_.clear();
    bufferPos_ = 0;
    if (!open_) {
        lastError_ = errorText(EBADF);
        return -1;
    }
    buffer_.resize(ReadChunk);
    ssize_t n;
    do {
        n = ::read(fileNumber_, buffer_.data(), ReadChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        lastError_ = errorText(errno);
        buffer_.clear();
        return -1;
    }
    buffer_.resize(static_cast<std::size_t>(n));
    return n > 0 ? 1 : 0;
}

// Asks what to do about a failed read. True: try the step again; false: the
// caller returns an empty text (Ignore, or Abort once the program was told to
// end).
bool cFileIO::retryAfterReadError()
{
    const PromptAnswer answer = thePrompt().messageBox(
        "An error occurred reading from the file " + fileName_ + CRLF + "Err = " + lastError_ +
            "Click OK to resume",
        PromptButtons::AbortRetryIgnore, PromptIcon::None, "Error reading from File");
    if (answer == PromptAnswer::Retry) return true;
    if (answer == PromptAnswer::Abort) {
        // Nothing may be left half written: an unfinished rewrite of this
        // object is dropped (the old file stays), and every other rewrite is
        // still in its temporary file.
        discardRewrite();
        closeFile();
        moreData_ = false;
        endProgram(1);
    }
    return false;
}

std::string cFileIO::getLine()
{
    for (;;) {
        const int ready = fill();
        if (ready == 0) {
            moreData_ = false;
            return {};
        }
        if (ready > 0) break;
        if (!retryAfterReadError()) return {};
    }
    std::string line;
    for (;;) {
        const auto end = buffer_.find_first_of("\r\n", bufferPos_);
        if (end != std::string::npos) {
            line.append(buffer_, bufferPos_, end - bufferPos_);
            bufferPos_ = end + 1;
            if (buffer_[end] == '\r' && fill() > 0 && buffer_[bufferPos_] == '\n') ++bufferPos_;
            return line;
        }
        line.append(buffer_, bufferPos_, std::string::npos);
        bufferPos_ = buffer_.size();
        const int ready = fill();
        if (ready == 0) return line;
        if (ready < 0 && !retryAfterReadError()) return {};
    }
}

void cFileIO::discardRewrite()
{
    if (!open_ || mode_ != Mode::Output) return;
    rewrite_.clear();
    rewrite_.shrink_to_fit();
    open_ = false;
    mode_ = Mode::None;
}

bool cFileIO::commitRewrite()
{
    std::string bytes = std::move(rewrite_);
    rewrite_.clear();
    if (rewriteFailed_) {
        if (lastError_.empty()) lastError_ = errorText(EIO);
        WriteLog("cFileIO - " + fileName_ + " keeps its old content: a line could not be written",
                 0);
        return false;
    }
    if (writeFileAtomic(target_, bytes)) return true;
    lastError_ = errorText(errno);
    WriteLog(
        "cFileIO - An error occurred saving the file " + fileName_ + CRLF + "Err = " + lastError_,
        0);
    return false;
}

void cFileIO::closeFile()
{
    if (!open_) return;
    if (mode_ == Mode::Output)
        commitRewrite();
    else if (fileNumber_ >= 0)
        ::close(fileNumber_);
    fileNumber_ = -1;
    open_ = false;
    mode_ = Mode::None;
    buffer_.clear();
    bufferPos_ = 0;
}

void cFileIO::Clear()
{
    ::unlink(nativePath(fileName_).c_str());
}

std::string cFileIO::LoadFileToString(const std::string& separator)
{
    closeFile();
    openFile("INPUT");
    std::string result;
    // Only while the file is open: a failed open keeps the flag of an earlier
    // read, which must not start reading from no file at all.
    while (open_ && moreData_) result += getLine() + separator;
    return result;
}

}  // namespace daybrook
