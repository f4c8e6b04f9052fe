#pragma once

#include <QProcessEnvironment>
#include <string>

class QProcess;

namespace daybrook::test {

// Waits up to ms milliseconds for a helper process a test started; one that
// has not ended by then is killed and fails the test, as does one that ended
// with an exit code other than 0 (its standard error goes with the failure).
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
