// Tidewire's local search from the note box: every month file of the data
// folder (120 months of 5,000 lines) searched for a word without regard to
// case, alone (grepDiaryFilesForString) and with its results window filled
// (SearchLocalEvents). The baseline is grep counting the same word in the
// same files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "server_exchange/frmSearchResults.h"
#include "tidewire/modDaybrookToolbar.h"

using namespace daybrook;

namespace {

constexpr int Months = 120;
constexpr int LinesPerMonth = 5000;

// Every 250th line holds "Lunch with Sam", every 7th logs a file's use, the
// rest are plain notes: the word "lunch" hits 20 events a month.
bench::MonthFolder& folder()
{
    static bench::MonthFolder f = [] {
        char text[16];
        bench::MonthFolder made =
            bench::writeMonthFolder(Months, LinesPerMonth, [&](EventRecord& r, int i) {
                std::snprintf(text, sizeof text, "%02d%02d", 8 + i % 10, i % 60);
                r.TimeEvent = text;
                r.length = "30";
                r.Reference = i % 7 == 0 ? "PCFile" : "Note";
                r.details = i % 250 == 3 ? "Lunch with Sam about the spring catalogue"
                                         : "Review the weekly report for the client team";
            });
        // The search's log lines go to the temporary program folder.
        setProgramFolder(made.tmp->path().toStdString());
        return made;
    }();
    return f;
}

void BM_GrepDiaryFiles(benchmark::State& state)
{
    folder();
    std::int64_t found = 0;
    for (auto _ : state) {
        std::string text = "lunch";
        std::vector<std::string> lines;
        found = grepDiaryFilesForString(text, lines, "20000101", "21990101");
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["lines"] = static_cast<double>(found);
}

void BM_SearchLocalEvents(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        std::string text = "lunch";
        SearchLocalEvents(text, "20000101", "21990101");
        state.PauseTiming();
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSearchResults*>(w)) windows.emplace_back(w);
        for (const auto& w : windows) delete w.data();
        state.ResumeTiming();
    }
}

void BM_BaselineGrepCount(benchmark::State& state)
{
    const QString data = QString::fromStdString(folder().data);
    for (auto _ : state) {
        QProcess grep;
        grep.start("grep", {"-c", "-r", "-i", "lunch", data});
        if (!grep.waitForFinished(60000)) state.SkipWithError("grep did not finish");
        benchmark::DoNotOptimize(grep.readAllStandardOutput());
    }
}

void timed(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_GrepDiaryFiles)->Apply(timed);
BENCHMARK(BM_SearchLocalEvents)->Apply(timed);
BENCHMARK(BM_BaselineGrepCount)->Apply(timed);

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
