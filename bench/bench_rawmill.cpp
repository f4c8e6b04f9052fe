// Rawmill's batch run: a year of raw usage log (one line a minute, forty
// captions in runs of 1 to 90 minutes) into twelve new months, and a day of
// it into a month of 10,000 lines. The baseline is awk doing the least the
// run must do: grouping the same lines by consecutive caption and copying the
// non-blank ones to a second file.
#include <benchmark/benchmark.h>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <random>

#include "bench/BenchSupport.h"
#include "datatools/rawmill/modRawmill.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

using namespace daybrook;

namespace {

namespace fs = std::filesystem;

// Raw lines from the start, one a minute.
std::string rawLog(const QDateTime& start, int minutes)
{
    std::mt19937 rng(7);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(minutes) * 80);
    std::string caption;
    int left = 0;
    QDateTime at = start;
    for (int i = 0; i < minutes; ++i) {
        if (left == 0) {
            caption = "Window " + std::to_string(rng() % 40) + " - Budget, draft - Office";
            left = 1 + static_cast<int>(rng() % 90);
        }
        --left;
        bytes += FormatDate(at, "yyyymmdd") + "," + FormatDate(at, "hh:mm:ss") + ",jsmith," +
                 caption + "\r\n";
        at = at.addSecs(60);
    }
    return bytes;
}

struct Case {
    std::string name;
    QDateTime start;
    int minutes;
    int monthLines;  // of the month the lines fall in, before the run
};

const Case cases[] = {
    {"year into twelve new months", QDateTime(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC), 525600, 0},
    {"day into a 10,000-line month", QDateTime(QDate(2015, 1, 15), QTime(0, 0), Qt::UTC), 1440,
     10000},
};

struct Fixture {
    bench::MonthFolder folder;
    std::string raw;
    std::string bytes;

    explicit Fixture(const Case& c)
    {
        folder = bench::writeMonthFolder(c.monthLines > 0 ? 1 : 0, c.monthLines,
                                         [](EventRecord& r, int i) {
                                             r.Reference = "Appointment";
                                             r.TimeEvent = "0930";
                                             r.length = "30";
                                             r.details = "budget review " + std::to_string(i);
                                         });
        const std::string top = folder.tmp->path().toStdString();
        setProgramFolder(top);
        setProgramName("rawmill");
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
        glbCurrentDiaryFile = folder.data + "D201501.dat";
        glbRawInputFile = top + "/diary.raw";
        glbArchiveFile = top + "/diary_logged.old";
        gintMinRunLength = 1;
        raw = glbRawInputFile;
        bytes = rawLog(c.start, c.minutes);
    }

    // The raw log back, the archive and the months as they were.
    void reset(const Case& c)
    {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder.data, ec))
            if (c.monthLines == 0 || entry.path().filename() != "D201501.dat")
                fs::remove(entry.path(), ec);
        fs::remove(glbArchiveFile, ec);
        writeFileAtomic(raw, bytes, Durability::Disposable);
    }
};

void BM_Rawmill(benchmark::State& state)
{
    const Case& c = cases[state.range(0)];
    Fixture f(c);
    // The month of the day run keeps its 10,000 lines: only the new events go.
    const std::string month = f.folder.data + "D201501.dat";
    const std::string monthBytes = c.monthLines > 0 ? readFileBytes(month).value_or("") : "";
    for (auto _ : state) {
        state.PauseTiming();
        f.reset(c);
        if (c.monthLines > 0) writeFileAtomic(month, monthBytes, Durability::Disposable);
        state.ResumeTiming();
        autosummarise();
    }
    // What the last run did, so that a run doing less shows.
    std::error_code ec;
    std::int64_t events = 0;
    for (const auto& entry : fs::directory_iterator(f.folder.data, ec))
        forEachLine(readFileBytes(entry.path().string()).value_or(""), [&](std::string_view line) {
            events += line.find("\x1fUsage\x1f") != line.npos;
        });
    state.counters["events"] = static_cast<double>(events);
    state.counters["archiveMB"] = static_cast<double>(fs::file_size(glbArchiveFile, ec)) / 1e6;
    state.SetLabel(c.name);
}
BENCHMARK(BM_Rawmill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaselineAwkGrouping(benchmark::State& state)
{
    const Case& c = cases[state.range(0)];
    Fixture f(c);
    const QString program = QStringLiteral(
        "NF { print > out }"
        "{ i = index($0, \",\"); r = substr($0, i + 1); i = index(r, \",\"); r = substr(r, i + 1);"
        "  i = index(r, \",\"); caption = substr(r, i + 1);"
        "  if (caption != last) { runs++; last = caption } }"
        "END { print runs }");
    for (auto _ : state) {
        state.PauseTiming();
        f.reset(c);
        state.ResumeTiming();
        QProcess awk;
        awk.start("awk", {"-v", QString::fromStdString("out=" + glbArchiveFile), program,
                          QString::fromStdString(f.raw)});
        if (!awk.waitForFinished(600000) || awk.exitCode() != 0) {
            state.SkipWithError("awk failed");
            break;
        }
    }
    state.SetLabel(c.name);
}
BENCHMARK(BM_BaselineAwkGrouping)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
