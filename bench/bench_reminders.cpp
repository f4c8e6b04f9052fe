// The reminder check on a large month: 50 000 lines of today's month, 500 of
// them reminders due now, all three ways off, reminded.log emptied before
// each run so that every due reminder is given.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "tidewire/modDaybrookToolbar.h"

using namespace daybrook;

namespace {

// Bytes of one month file: a leading blank line, then records dated 7 March 2003 for odd i and 10
// to 27 March for even i, with every (lines / due)th record given a reminder at 08:30 on 7 March.
std::string monthBytes(int lines, int due)
{
    std::string bytes = "\r\n";
    for (int i = 0; i < lines; ++i) {
        EventRecord r;
        r.DateEvent = "20030" + std::string(i % 2 ? "307" : "3" + std::to_string(10 + i % 18));
        r.id = "D" + r.DateEvent + std::to_string(1000 + i);
        r.Reference = "Appointment";
        char time[8];
        std::snprintf(time, sizeof time, "%02d%02d", 8 + i % 10, i % 60);
        r.TimeEvent = time;
        r.length = "60";
        r.details = "Event " + std::to_string(i) + " review budget plan";
        // With 50,000 lines and 500 due, the step is 100, so i = 0, 100, ..., 49,900 carry
        // reminders: 500 in all, all on even i and so on later days. For example, i = 100 falls on
        // 20 March, since 100 % 18 = 10.
        if (i % (lines / due) == 0) {
            r.DateRemind = "20030307";
            r.TimeRemind = "0830";
        }
        bytes += FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
    }
    return bytes;
}

void BM_CheckReminders(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    setProgramFolder(folder);
    setProgramName("tidewire");
    setPrompt(std::make_shared<ScriptedPrompt>());
    // The fixed clock sets now to 09:00 on 7 March 2003, half an hour after every reminder time,
    // which puts D200303.dat in the current month.
    setClock(std::make_shared<FixedClock>(QDateTime(QDate(2003, 3, 7), QTime(9, 0, 0))));
    const std::string data = folder + "/data/";
    std::filesystem::create_directories(data);
    writeFileAtomic(data + "D200303.dat", monthBytes(50000, 500));
    glbIniFile = joinPath(folder, "daybrook.ini");
    glbDiaryDatapath = data;
    const std::string ini = "[diary]\r\ndataPath=" + data +
                            "\r\n[reminders]\r\nscrollmessage=0\r\nsound=0\r\npopupwindow=0\r\n";
    // Only CheckReminders is timed; rewriting the ini and deleting the log happen while timing is
    // paused.
    for (auto _ : state) {
        state.PauseTiming();
        writeFileAtomic(glbIniFile, ini);
        std::error_code ec;
        std::filesystem::remove(joinPath(folder, "reminded.log"), ec);
        state.ResumeTiming();
        CheckReminders(nullptr);
    }
}
BENCHMARK(BM_CheckReminders)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The application object is made before Initialize and lives until every benchmark has run.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
