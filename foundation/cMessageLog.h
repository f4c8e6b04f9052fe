#pragma once

#include <any>
#include <cstdint>
#include <string>

class QListWidget;

namespace daybrook {

// A small log of its own: each call appends "yyyymmdd hh:mm:ss <details>" to
// the log file, whatever level or switches are passed. The error and
// temporary file names, the level, the list box and the error object are only
// held for the owner.
class cMessageLog {
public:
    void log(const std::string& details, std::int16_t level, bool toListBox, bool toErrorFile,
             bool toTempFile);
    void logError(const std::string& details, const std::any& errorObject, std::int16_t level,
                  bool toListBox, bool toErrorFile, bool toTempFile);
    void Clear(bool clearLog, bool clearErrorFile, bool clearTempFile);
    // Empty names take the defaults in the program folder: the program log,
    // "error.log" and "temp.log"; the caller's log file name receives its
    // default. Unless runSilent, logs "Started Program".
    void init(std::string& logFile, const std::string& errorFile, const std::string& tempFile,
              bool runSilent, std::int16_t level);

    QListWidget* listBox() const { return listBox_; }
    void listBox(QListWidget* box) { listBox_ = box; }
    std::int16_t LogLevel() const { return LogLevel_; }
    void LogLevel(std::int16_t level) { LogLevel_ = level; }
    const std::string& tempFile() const { return tempFile_; }
    void tempFile(const std::string& name) { tempFile_ = name; }
    const std::string& errorFile() const { return errorFile_; }
    void errorFile(const std::string& name) { errorFile_ = name; }
    const std::string& logFile() const { return logFile_; }
    void logFile(const std::string& name) { logFile_ = name; }
    bool runSilent() const { return runSilent_; }
    void runSilent(bool silent) { runSilent_ = silent; }
    const std::any& err() const { return err_; }
    void err(const std::any& errorObject) { err_ = errorObject; }

private:
    std::any err_;
    bool runSilent_ = false;
    std::string logFile_;
    std::string errorFile_;
    std::string tempFile_;
    std::int16_t LogLevel_ = 0;
    QListWidget* listBox_ = nullptr;
};

}  // namespace daybrook
