// Talliant's TimeSheet: a month file of 30,000 lines read, its usage events
// summed into the list and the report file written, beside reading the same
// bytes with nothing else done. Two months: a third of the lines usage
// events (the rest appointments), and every line a usage event with the
// filter empty, so each line is taken apart.
#include <benchmark/benchmark.h>
#include <QComboBox>
#include <QTreeWidget>

#include "addons/talliant/frmTimesheet.h"
#include "addons/talliant/modTimesheet.h"
#include "bench/BenchSupport.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

namespace {

constexpr int MonthLines = 30000;

struct Month {
    bench::MonthFolder folder;
    std::string file;

    explicit Month(int usageEvery)
    {
        folder = bench::writeMonthFolder(1, MonthLines, [usageEvery](EventRecord& r, int i) {
            const bool usage = i % usageEvery == 0;
            r.Reference = usage ? "PCFile" : "Appointment";
            r.Action = usage ? "Usage" : "";
            r.ContactID = "jsmith";
            char time[8];
            std::snprintf(time, sizeof time, "%02d%02d", 8 + (i / 28) % 10, (i * 7) % 60);
            r.TimeEvent = time;
            r.length = usage ? " " + std::to_string(1 + i % 90) : "30";
            r.details = usage ? (i % 11 == 0 ? "Screen Saver" : "Budget 2015.ods - Sheets")
                              : "budget review " + std::to_string(i);
        });
        file = folder.data + "D201501.dat";
        setProgramFolder(folder.tmp->path().toStdString());
        setProgramName("talliant");
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
    }
};

void timeSheet(benchmark::State& state, int usageEvery)
{
    Month month(usageEvery);
    glbDataPath = month.folder.data;
    frmTimesheet form;
    form.cmbYear->setCurrentIndex(form.cmbYear->findText("2015"));
    form.cmbMonth->setCurrentIndex(0);
    for (auto _ : state) form.cmdManual_Click();
    if (form.lvStat->topLevelItemCount() != 31 + 4 + 1 ||
        !fileExists(joinPath(programFolder(), "rep-2015Jan.csv")))
        state.SkipWithError("the timesheet was not built");
    state.SetBytesProcessed(state.iterations() * std::int64_t(readFileBytes(month.file)->size()));
}

void BM_TimeSheet30kThirdUsage(benchmark::State& state)
{
    timeSheet(state, 3);
}
BENCHMARK(BM_TimeSheet30kThirdUsage)->Unit(benchmark::kMillisecond);

void BM_TimeSheet30kAllUsage(benchmark::State& state)
{
    timeSheet(state, 1);
}
BENCHMARK(BM_TimeSheet30kAllUsage)->Unit(benchmark::kMillisecond);

// The sums and rows alone, from bytes already read.
void BM_TimesheetRows30kThirdUsage(benchmark::State& state)
{
    Month month(3);
    const std::string bytes = *readFileBytes(month.file);
    for (auto _ : state)
        benchmark::DoNotOptimize(timesheetRows(bytes, "", "Screen Saver", 2015, 1).rows.size());
}
BENCHMARK(BM_TimesheetRows30kThirdUsage)->Unit(benchmark::kMillisecond);

// The pieces of a click beside the sums: the search for the usage lines
// over the whole month (SSE2, and AVX2 where the processor has it), the
// list filled, and the report made and written.
void BM_TimesheetSearch30kThirdUsage(benchmark::State& state)
{
    const bool avx2 = state.range(0) != 0;
    if (avx2 && !storetext_detail::processorHasAvx2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    Month month(3);
    const std::string bytes = *readFileBytes(month.file);
    const std::string usage = storedField("Usage");
    const auto search =
        avx2 ? storetext_detail::findStoredFieldAvx2 : storetext_detail::findStoredFieldSse2;
    for (auto _ : state) {
        std::size_t hits = 0;
        for (std::size_t pos = search(bytes, usage, 0); pos != std::string::npos;
             pos = search(bytes, usage, pos + 1))
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_TimesheetSearch30kThirdUsage)
    ->ArgName("avx2")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_TimesheetList(benchmark::State& state)
{
    Month month(3);
    const TimesheetBuild build =
        timesheetRows(*readFileBytes(month.file), "", "Screen Saver", 2015, 1);
    frmTimesheet form;
    for (auto _ : state) form.showTimesheet(build.rows);
}
BENCHMARK(BM_TimesheetList)->Unit(benchmark::kMicrosecond);

void BM_TimesheetReportWritten(benchmark::State& state)
{
    Month month(3);
    const TimesheetBuild build =
        timesheetRows(*readFileBytes(month.file), "", "Screen Saver", 2015, 1);
    frmTimesheet form;
    form.showTimesheet(build.rows);
    const std::string file = joinPath(programFolder(), "rep-2015Jan.csv");
    for (auto _ : state)
        writeFileAtomic(file, timesheetReport(form.listedRows()), Durability::Disposable);
}
BENCHMARK(BM_TimesheetReportWritten)->Unit(benchmark::kMicrosecond);

void BM_BaselineReadMonth30k(benchmark::State& state)
{
    Month month(3);
    for (auto _ : state) {
        CappedRead read = readFileCapped(month.file, MonthFileCap);
        benchmark::DoNotOptimize(read.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(readFileBytes(month.file)->size()));
}
BENCHMARK(BM_BaselineReadMonth30k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
