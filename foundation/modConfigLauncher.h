#pragma once

#include <cstdint>
#include <string>

namespace daybrook {

// The program launcher of modConfig. The suite's programs start each other,
// outside programs and documents by file name: a command ending in EXE, COM
// or BAT (any case) is a program file and runs as a new process, anything
// else goes to the desktop's "Open" action.

// Starts a program file, or opens any other command (a document, a folder, a
// URL, a program followed by arguments) with the desktop's "Open" action. A
// failure is logged at level 0 and shown in a message box; the caller carries
// on. minimized is kept for the callers: the desktop decides where a new
// window of another process goes.
void StartProgram(const std::string& command, std::int16_t minimized);

// Runs a command line (program and arguments, never through a shell) and
// returns only when the process has ended. Meanwhile the caller's windows and
// timers keep running; the wait takes no processor time.
void RunAndWait(const std::string& commandLine);
void ExecuteAndWait(const std::string& commandLine);

// True when the last three characters, upper-cased, are EXE, COM or BAT.
bool isProgramFile(const std::string& command);

// Where a program file runs from: one of the suite's own programs, named
// "<program folder>/Name.exe" (or just "Name.exe"), is the executable "name"
// in the program folder; any other program file runs as named.
std::string resolveProgramFile(const std::string& file);

// The message shown for a failed "Open", by the failure's code (2 file not
// found, 3 path not found, 5 access denied, 31 no association, ...).
std::string shellExecuteMessage(int code, const std::string& command);

// A handler that can run again while a wait inside it keeps processing
// window events (a timer firing during RunAndWait) starts with one of these
// on its own flag and returns at once when busy() says it is still running.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag), busy_(flag) { flag_ = true; }
    ~BusyGuard()
    {
        if (!busy_) flag_ = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    bool busy() const { return busy_; }

private:
    bool& flag_;
    bool busy_;
};

}  // namespace daybrook
