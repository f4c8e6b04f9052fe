#pragma once

class QProcess;

namespace daybrook::test {

// Waits up to ms milliseconds for a helper process a test started; one that
// has not ended by then is killed and fails the test, as does one that ended
// with an exit code other than 0 (its standard error goes with the failure).
void finishProcess(QProcess& process, int ms = 120000);

}  // namespace daybrook::test
