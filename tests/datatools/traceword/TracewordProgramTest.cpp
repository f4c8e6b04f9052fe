// A scan beside a real rawmill adding usage events to the same month.

#include <QProcess>
#include <set>

#include "TracewordEnv.h"
#include "common/HelperProcess.h"

namespace daybrook::test {
namespace {

// Holds the rawmill process so that TearDown can kill it if a failing test leaves it running.
class TracewordProgramTest : public TracewordEnv {
protected:
    void TearDown() override
    {
        if (rawmill.state() != QProcess::NotRunning) {
            rawmill.kill();
            rawmill.waitForFinished(5000);
        }
        TracewordEnv::TearDown();
    }
    QProcess rawmill;
};

TEST_F(TracewordProgramTest, AScanAndARealRawmillShareAMonthWithoutLosingALine)
{
    const int rawLines = 2000;
    const int files = 1500;
    const QDate day(2026, 3, 2);
    std::string raw;
    for (int i = 0; i < rawLines; ++i) {
        const QDateTime at(day, QTime(0, 0).addSecs(60 * (i % 1440)));
        raw += FormatDate(at, "yyyymmdd") + "," + FormatDate(at, "hh:mm:ss") + ",jsmith,Window " +
               std::to_string(i) + "\r\n";
    }
    writeFile(path("diary.raw"), raw);
    std::string list;
    for (int i = 0; i < files; ++i) {
        const std::string file = drives + "/c/work/file " + std::to_string(i) + ".txt";
        // Every file's time falls on the same day, so its event goes to the same month file that
        // rawmill writes.
        makeFile(file, QDateTime(day, QTime(0, 0).addSecs(60 * (i % 1440))));
        list += file + "\r\n";
    }
    writeFile(path("all-files.txt"), list);
    // With the clock at noon the next day, every file is one calendar day old, within the 3 days
    // given to the scan.
    setNow(QDateTime(day.addDays(1), QTime(12, 0)));
    linkProgram(DAYBROOK_BIN_DIR "/rawmill", path("rawmill"));

    rawmill.setProcessChannelMode(QProcess::ForwardedChannels);
    rawmill.start(QString::fromStdString(path("rawmill")),
                  {"1", QString::fromStdString(path("diary.raw"))});
    ASSERT_TRUE(rawmill.waitForStarted(10000));
    // The scan only runs while this flag is clear.
    gBoolStopScan = false;
    // Runs while rawmill is still working, so both write D202603.dat at the same time.
    const ScanResult scan = ScanFileList(path("all-files.txt"), 3, files, {});
    finishProcess(rawmill, 120000);
    EXPECT_EQ(scan.added, files);

    std::set<std::string> ids;
    std::set<std::string> details;
    int lines = 0;
    forEachLine(readFile(data + "D202603.dat"), [&](std::string_view line) {
        if (line.empty()) return;
        ++lines;
        EventRecord r;
        ParseRecordLine(line, r);
        ids.insert(r.id);
        details.insert(r.details);
    });
    // One line per raw line and per file, each with its own id: neither writer overwrote the
    // other's lines or reused an id.
    EXPECT_EQ(lines, rawLines + files);
    EXPECT_EQ(ids.size(), std::size_t(rawLines + files));
    for (int i = 0; i < rawLines; ++i)
        EXPECT_TRUE(details.count("Window " + std::to_string(i))) << i;
    for (int i = 0; i < files; ++i)
        EXPECT_TRUE(details.count("file " + std::to_string(i) + ".txt (10 bytes)")) << i;
}

}  // namespace
}  // namespace daybrook::test
