// A month as large as its readers take (64 MiB): of records, and of a
// hundred events followed by blank lines. The load and the save of each
// against reading the same file. Each reports the memory the process held
// when it began (start_MiB) and the most it held while it ran (peak_MiB).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchSupport.h"
#include "diary_store/DiaryStoreState.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

namespace {

constexpr int RecordLines = 270000;  // the most a month of 28 days numbers

struct AtCap {
    bench::MonthFolder records, blanks;
    std::string recordsFile, blanksFile;

    AtCap()
    {
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
        glbNumDaysToDisplay = 1;
        // Details of a length that fills the month to just under the cap.
        EventRecord sample;
        sample.id = "D201501010001";
        sample.DateEvent = "20150101";
        sample.Reference = "Appointment";
        sample.TimeEvent = "0900";
        sample.length = "30";
        const std::size_t base = FormatRecordLine(sample, "\x1f", "").size() + 2;
        const std::size_t details = MonthFileCap / RecordLines - base - 1;
        auto fill = [details](EventRecord& r, int i) {
            r.Reference = "Appointment";
            r.TimeEvent = i % 2 ? "0900" : "1430";
            r.length = "30";
            while (r.details.size() < details) r.details += "budget review ";
            r.details.resize(details);
        };
        records = bench::writeMonthFolder(1, RecordLines, fill);
        recordsFile = records.data + "D201501.dat";
        blanks = bench::writeMonthFolder(1, 100, fill);
        blanksFile = blanks.data + "D201501.dat";
        std::string bytes = *readFileBytes(blanksFile);
        bytes.reserve(MonthFileCap);
        while (bytes.size() + 2 <= MonthFileCap) bytes += "\r\n";
        writeFileAtomic(blanksFile, bytes, Durability::Disposable);
        // Copies a save's benchmark puts back before each save.
        for (const std::string* file : {&recordsFile, &blanksFile})
            std::filesystem::copy_file(*file, *file + ".kept");
        setProgramFolder(records.tmp->path().toStdString());
        setProgramName("bench");
    }
};

AtCap& atCap()
{
    static AtCap a;
    return a;
}

const std::string& fileOf(const benchmark::State& state)
{
    AtCap& a = atCap();
    glbDiaryDatapath = state.range(0) ? a.blanks.data : a.records.data;
    return state.range(0) ? a.blanksFile : a.recordsFile;
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::stod(line.substr(name.size() + 1)) / 1024.0;
    return 0;
}

// Starts a measurement of memory from nothing loaded: what an earlier
// benchmark left goes back to the system, and the peak is reset to now.
void startMemory(benchmark::State& state)
{
    glbDiaryEvents = std::vector<EventRecord>();
    diaryStore().reset();
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    state.counters["start_MiB"] = statusMiB("VmRSS");
}

void countPeak(benchmark::State& state)
{
    state.counters["peak_MiB"] = statusMiB("VmHWM");
    state.counters["events"] = glbDiaryEventCount;
}

void BM_LoadMonthAtCap(benchmark::State& state)
{
    const std::string& file = fileOf(state);
    startMemory(state);
    for (auto _ : state) {
        LoadDiaryData(QDate(2015, 1, 15));
        benchmark::DoNotOptimize(glbDiaryEvents.data());
    }
    countPeak(state);
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(file)));
}

// One event changed and the month written back, the load between saves
// left out of the time.
void BM_SaveMonthAtCap(benchmark::State& state)
{
    const std::string& file = fileOf(state);
    const std::string kept = file + ".kept";
    startMemory(state);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The month as it was: a save drops the blank lines.
        std::filesystem::copy_file(kept, file, std::filesystem::copy_options::overwrite_existing);
        LoadDiaryData(QDate(2015, 1, 15));
        glbDiaryEvents[1].details = "changed " + std::to_string(++round);
        state.ResumeTiming();
        if (!SaveDiaryArray()) state.SkipWithError("the save failed");
    }
    std::filesystem::copy_file(kept, file, std::filesystem::copy_options::overwrite_existing);
    countPeak(state);
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(kept)));
}

void BM_BaselineReadMonthAtCap(benchmark::State& state)
{
    const std::string& file = fileOf(state);
    startMemory(state);
    for (auto _ : state) {
        auto bytes = readFileBytes(file);
        benchmark::DoNotOptimize(bytes->data());
    }
    countPeak(state);
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(file)));
}

}  // namespace

// Argument 0: a month of records; 1: a hundred events, then blank lines.
BENCHMARK(BM_LoadMonthAtCap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMonthAtCap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineReadMonthAtCap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
