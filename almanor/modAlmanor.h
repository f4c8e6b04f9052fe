#pragma once

#include <cstdint>
#include <string>

namespace daybrook {

// Almanor's own state. Its debug mode is gBoolDebugMode of the server
// exchange: each program is a process of its own, so there is one per
// program.

// A key went down in the main window with Shift, Ctrl or Alt held; cleared
// by the next key release. The lists' column sorting reads it.
extern bool gBoolShiftKeyDown;
// From the start of the main window's Load until just after it is shown.
extern bool gBoolMainWindowLoading;
// Almanor's command line after the program name, its words joined by one
// blank: the log level the main window starts with.
extern std::string glbCommandLine;

// The log level a command line asks for: its leading number rounded with
// halves to even; 0 for an empty or non-numeric text. A number outside
// -32,768..32,767 gives 0 and one log line.
std::int16_t commandLineLogLevel(const std::string& commandLine);

// The program: one copy per program folder, the splash, then the main
// window until it ends the program.
int runAlmanor(int argc, char** argv);

}  // namespace daybrook
