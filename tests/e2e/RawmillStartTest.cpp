// Tidewire starts the real rawmill through the system's program starter, and
// the raw usage log becomes usage events in the month file.

#include <signal.h>

#include <QDir>
#include <cstdlib>

#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook::test {
namespace {

using RawmillStartTest = TestEnv;

TEST_F(RawmillStartTest, TidewireStartsRawmillWhichTurnsTheRawLogIntoEvents)
{
    linkProgram(DAYBROOK_BIN_DIR "/rawmill", path("rawmill"));
    const std::string data = folder() + "/data/";
    QDir().mkpath(QString::fromStdString(data));
    // The minimum event time of 3 decides which runs become events: only the runs of at least
    // three minutes are expected in the month file.
    writeFile(glbIniFile, "[diary]\r\ndataPath=" + data + "\r\n[intervals]\r\nminEventTime=3\r\n");
    std::string raw;
    const char* captions[] = {"Budget",      "Budget",      "Budget", "Budget", "Mail, inbox",
                              "Mail, inbox", "Mail, inbox", "Budget", "Notes",  "Notes"};
    // One line a minute from 09:00 to 09:09, a single minute digit each: Budget for four minutes,
    // Mail for three, then Budget once and Notes twice, both too short.
    for (int i = 0; i < 10; ++i)
        raw += "20260302,09:0" + std::to_string(i) + ":00,jsmith," + captions[i] + "\r\n";
    writeFile(path("diary.raw"), raw);
    setProgramStarter(nullptr);

    RunRawLogProcessor(nullptr);

    const std::string month = data + "D202603.dat";
    auto events = [&] {
        std::vector<std::string> found;
        forEachLine(readFile(month), [&](std::string_view line) {
            EventRecord r;
            ParseRecordLine(line, r);
            // A blank line still parses into a record, so it is skipped rather than counted.
            if (!line.empty()) found.push_back(r.details + "|" + r.length + "|" + r.TimeEvent);
        });
        return found;
    };
    const bool done = waitFor(
        [&] {
            // All three at once: the raw log taken away, the lock released, and both events
            // written.
            return !fileExists(path("diary.raw")) && !fileExists(path("rawmill.lock")) &&
                   events().size() == 2;
        },
        60000);
    if (!done) {
        // The lock file names the process that holds it.
        if (const int pid = std::atoi(readFile(path("rawmill.lock")).c_str()); pid > 0)
            ::kill(pid, SIGKILL);
    }
    ASSERT_TRUE(done);
    // Each event's time is its start plus its length, as 0900 plus 4 gives 0904.
    EXPECT_EQ(events(), (std::vector<std::string>{"Budget|4|0904", "Mail, inbox|3|0907"}));
    EXPECT_NE(readFile(path("diary_logged.old")).find(raw), std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
