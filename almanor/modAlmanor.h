#pragma once

#include <QDateTime>
#include <cstdint>
#include <string>

#include "foundation/cMessageLog.h"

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

// The load-test front end: one user of a diary server, writing request files
// into a network folder and waiting for the answers. Its names live apart,
// since the exchange Almanor links has a WaitForServerData of its own.
namespace modAlmanor {

// The load-test window's log, set up when the window loads.
extern cMessageLog glbMessageLog;

// The server's reply to a request of the given extension in folder F (ending
// with '/'): the results file's lines, each followed by CR LF, once the file
// ends with "ABCDEFGH" and the server's SERVER.FIN is there. "" when either
// does not come within the given seconds. The results file is deleted after.
std::string WaitForServerData(const std::string& folder, const std::string& extension,
                              std::int16_t seconds);

// One random test record line (fields separated by character 31), drawn
// from a generator seeded by the clock: a clock that stands still gives the
// same sequence of records.
std::string MakeRandomTestRecord(bool olderLayout);

// The record MakeRandomTestRecord makes from its three draws n (0..10),
// h (0..22) and m (0..57) at the given moment.
std::string testRecordFor(int n, int h, int m, const QDateTime& now, bool olderLayout);

// The developer program that opens the load-test window: --folder and
// --user fill its two boxes; a second copy running from the same program
// folder plays the second test user.
int runAlmanorLoadTest(int argc, char** argv);

}  // namespace modAlmanor

}  // namespace daybrook
