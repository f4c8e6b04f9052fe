#pragma once

#include <cstdint>
#include <string>

namespace daybrook {

// A text file handled line by line: one file name, opened in one of three
// modes ("INPUT", "OUTPUT", "APPEND"), lines written or read with a more-data
// flag, closed, deleted, loaded whole, or waited for until it can be opened.
//
// Lines are bytes. A line written ends with CR LF; a line read ends at CR LF,
// a lone CR or a lone LF, and the end is not part of the text returned.
//
// "OUTPUT" rewrites the file whole: the lines are kept until closeFile hands
// them to the one whole-file writer (platform writeFileAtomic). So a program
// that ends half way, or a write that fails, leaves the old file as it was.
// A line that would pass the file-size limit or the disk's free space is
// refused when it is printed, so the error names the line that caused it.
class cFileIO {
public:
    cFileIO() = default;
    ~cFileIO();
    cFileIO(const cFileIO&) = delete;
    cFileIO& operator=(const cFileIO&) = delete;

    // Sets the file name and clears both flags; a file still open is closed.
    void init(const std::string& fileName);
    // True as soon as the file can be opened for reading; False when it could
    // not be within maxSeconds to maxSeconds + 1 seconds.
    bool waitUntilFileCanBeOpened(std::int16_t maxSeconds);
    void openFile(const std::string& mode);
    void printLine(const std::string& text, bool silent);
    // Writes to the open file, or opens the file for appending, writes and
    // closes it again when none is open. False when the line was not written
    // (after the error box, unless silent); callers with nothing to do on a
    // failure may ignore it.
    bool appendLine(const std::string& text, bool silent);
    // Appends lines (each already ended by CR LF) to the file in one append
    // under its lock, for a file another program takes away: all of them,
    // or on a failure none. A failure is logged and, unless silent, shown
    // as appendLine shows it; the result says which it was.
    bool appendWhole(const std::string& lines, bool silent);
    // The next line; an empty text once the end is reached, which also clears
    // the more-data flag. The last line of a file leaves the flag set.
    std::string getLine();
    void closeFile();
    // Deletes the file; a failure is ignored.
    void Clear();
    const std::string& fname() const { return fileName_; }
    // The description of the last failure since init; empty when none.
    const std::string& lastError() const { return lastError_; }
    void fname(const std::string& fileName) { fileName_ = fileName; }
    bool moreData() const { return moreData_; }
    // The whole file, every line followed by the separator, and one separator
    // more at the end. The file is left open.
    std::string LoadFileToString(const std::string& separator);

private:
    enum class Mode { None, Input, Output, Append };

    int fill();
    bool writeLine(const std::string& text);
    bool commitRewrite();
    void discardRewrite();
    bool retryAfterReadError();
    void reportAppendFailure(bool silent);

    std::string fileName_;
    int fileNumber_ = -1;  // the open file's descriptor; -1 when none is open
    bool moreData_ = false;
    bool open_ = false;
    Mode mode_ = Mode::None;
    std::string target_;   // the file an "OUTPUT" rewrite replaces at close
    std::string rewrite_;  // the lines of that rewrite, not yet written
    bool rewriteFailed_ = false;
    std::string lastError_;  // the platform's description of the last failure
    std::string buffer_;     // read ahead of the next line
    std::size_t bufferPos_ = 0;
};

}  // namespace daybrook
