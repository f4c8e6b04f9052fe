#pragma once

#include <string>
#include <utility>
#include <vector>

namespace daybrook {

// What a helper program did: whether it started and ended by itself within
// its time, its exit code and what it wrote.
struct ProcessRun {
    bool started = false;
    bool finished = false;  // ended within the time-out (a process past it is killed)
    int exitCode = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
    bool ok() const { return finished && exitCode == 0; }
};

// Runs a program with an argument list, never through a shell, with
// standard input closed (it reads end of file), and waits for it at most
// timeoutMs, as waitForProcessEnd waits. environment adds or replaces
// variables of our own environment.
ProcessRun runProcess(const std::string& program, const std::vector<std::string>& arguments,
                      int timeoutMs,
                      const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace daybrook
