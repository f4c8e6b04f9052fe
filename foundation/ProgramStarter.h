#pragma once

#include <memory>
#include <string>
#include <vector>

namespace daybrook {

// The one way the suite starts a process: an executable with an argument
// list, never through a shell. A seam: tests put a recording starter in its
// place and see what would have started, without starting anything.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program and returns at once; false when no process could be
    // created.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Starts the program and returns when it has ended; meanwhile the
    // caller's windows and timers keep running and the wait takes no
    // processor time. False when no process could be created.
    virtual bool runAndWait(const std::string& program,
                            const std::vector<std::string>& arguments) = 0;
};

// Real processes (QProcess), sharing our standard handles and environment.
class SystemProgramStarter : public ProgramStarter {
public:
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
    bool runAndWait(const std::string& program, const std::vector<std::string>& arguments) override;
};

// The program's starter; setProgramStarter(nullptr) goes back to real ones.
ProgramStarter& theProgramStarter();
void setProgramStarter(std::shared_ptr<ProgramStarter> starter);

// What this module keeps between calls, in one object so that a test can put
// it back as a program starts with it.
struct ProgramStarterState {
    std::shared_ptr<ProgramStarter> starter;  // none: real processes
    void reset() { *this = ProgramStarterState{}; }
};
ProgramStarterState& programStarterState();

// Why a program could not be started, for the log: a missing file or
// folder, a file that may not run, or else the system's refusal.
std::string whyNotStarted(const std::string& program);

// The executable of one of the suite's programs in the program folder:
// "Rawmill.exe", "rawmill" or "<program folder>/Rawmill.exe" all give
// "<program folder>/rawmill".
std::string suiteProgramPath(const std::string& name);

}  // namespace daybrook
