#pragma once

#include <gtest/gtest.h>
#include <QProcessEnvironment>
#include <string>

class QProcess;

namespace daybrook::test {

// Waits up to ms milliseconds for a program a test started to end; true once
// it has. A program that ended before the call counts, its end seen while the
// test kept events running (waitFor and the like): QProcess's own wait
// answers false for it.
bool waitForEnd(QProcess& process, int ms);

// Whether a program a test started ends within ms milliseconds with exit code
// `code`, whether it ended before the call or ends during it. A program that
// never started, did not end in time or died of a signal fails, with what it
// wrote to its standard error where the test reads that.
::testing::AssertionResult endsWithCode(QProcess& process, int code, int ms);

// Whether a program a test started ends within ms milliseconds killed by
// `signal`: the end of a program the test killed (SIGKILL), or ended with a
// signal it takes no action on (SIGTERM), as the test meant it.
::testing::AssertionResult endsOnSignal(QProcess& process, int signal, int ms);

// Waits up to ms milliseconds for a helper process a test started; one that
// has not ended by then is killed and fails the test, as does one that ended
// other than with exit code 0 (its standard error goes with the failure).
void finishProcess(QProcess& process, int ms = 120000);

// Stops a program a test started, as Ctrl-C would; one that has not ended
// within 5 s is killed.
void stopProcess(QProcess& process);

// The environment of a program of the suite that a test starts: headless,
// its boxes scripted from prompts.txt and written to transcript.txt of its
// program folder, its desktop folders below xdgRoot (none of the user's own
// is touched).
QProcessEnvironment programEnvironment(const std::string& programFolder,
                                       const std::string& xdgRoot);

}  // namespace daybrook::test
