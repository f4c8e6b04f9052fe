// Loading a month into memory against simply reading the same file: the read
// is the physical limit, so the ratio of the two says what the parsing costs.
#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <random>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

namespace {

// Realistic lines of about 150 bytes: appointments, file usage and meetings.
std::string generateMonth(int year, int month, int lines)
{
    static const char* references[] = {"Appointment", "PCFile", "Meeting with sales", "Phone"};
    static const char* words[] = {"review", "budget", "report", "client", "draft",  "call",
                                  "plan",   "notes",  "team",   "weekly", "server", "invoice"};
    // Seeding with the line count makes each size give the same bytes on every run, while the
    // three sizes differ from one another.
    std::mt19937 rng(static_cast<unsigned>(lines));
    // The text opens with one empty line before the first record, as the save benchmark's new
    // month file does.
    std::string out = "\r\n";
    std::map<int, int> perDay;
    char buf[512];
    for (int i = 0; i < lines; ++i) {
        // Days stop at 28 so every generated date exists in any month, February included.
        const int day = 1 + static_cast<int>(rng() % 28);
        // Each day numbers its own records, so the third record on 5 March 2001 gets the id
        // D200103050003.
        const int seq = ++perDay[day];
        std::string details;
        while (details.size() < 48) details += std::string(words[rng() % 12]) + " ";
        // Fields are split by 0x1f; every fifth line carries "PCFile" in the sixth field, and the
        // line ends with a trailing separator and CRLF.
        std::snprintf(buf, sizeof buf,
                      "D%04d%02d%02d%04d\x1f%04d%02d%02d\x1f%s\x1f%02d%02d\x1f%d\x1f"
                      "%s\x1fjsmith\x1f/home/jsmith/Documents/%s.odt\x1fJ%03d\x1f\x1f\x1f%d\x1f"
                      "\x1fOffice\x1f%s\x1f\r\n",
                      year, month, day, seq, year, month, day, references[rng() % 4],
                      static_cast<int>(8 + rng() % 10), static_cast<int>(rng() % 60),
                      static_cast<int>(15 * (1 + rng() % 8)), i % 5 == 0 ? "PCFile" : "",
                      words[rng() % 12], static_cast<int>(rng() % 1000),
                      static_cast<int>(1 + rng() % 5), details.c_str());
        out += buf;
    }
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    // Keyed by line count, the same number the benchmarks take as their argument.
    std::map<int, std::pair<QDate, std::string>> months;  // lines -> date, file

    Fixture()
    {
        setProgramFolder(dir.path().toStdString());
        setProgramName("bench");
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
        glbNumDaysToDisplay = 1;
        glbDiaryDatapath = dir.path().toStdString() + "/";
        int month = 1;
        for (int lines : {1000, 10000, 30000}) {
            // Each size gets its own month of 2001: January 1,000, February 10,000, March 30,000.
            // The 15th only serves to name the file.
            const QDate date(2001, month, 15);
            const std::string file = GetDiaryFileNameForDate(date);
            writeFileAtomic(file, generateMonth(2001, month, lines));
            months[lines] = {date, file};
            ++month;
        }
    }
};

Fixture& fixture()
{
    // Built once on first use and shared by every benchmark, so the temporary folder lives until
    // the program exits.
    static Fixture f;
    return f;
}

void BM_LoadDiaryData(benchmark::State& state)
{
    // at() throws for a size that was not written, so the registered Args must stay in step with
    // the fixture's sizes.
    const auto& [date, file] = fixture().months.at(static_cast<int>(state.range(0)));
    // Bytes processed are iterations times file size, so the figure compares directly with
    // BM_ReadFileOnly.
    const auto size = static_cast<std::int64_t>(readFileBytes(file)->size());
    for (auto _ : state) {
        LoadDiaryData(date);
        benchmark::DoNotOptimize(glbDiaryEvents.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    // The line count comes from the last load.
    state.counters["lines"] = glbDiaryEventCount;
}

void BM_ReadFileOnly(benchmark::State& state)
{
    const auto& [date, file] = fixture().months.at(static_cast<int>(state.range(0)));
    std::int64_t size = 0;
    for (auto _ : state) {
        auto bytes = readFileBytes(file);
        size = static_cast<std::int64_t>(bytes->size());
        benchmark::DoNotOptimize(bytes->data());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_GetUniqueID(benchmark::State& state)
{
    const auto& [date, file] = fixture().months.at(30000);
    for (auto _ : state) {
        std::string id = GetUniqueID(file, date, "\x1f");
        benchmark::DoNotOptimize(id.data());
    }
    // Counted as one whole read of the month per call.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(readFileBytes(file)->size()));
}

}  // namespace

BENCHMARK(BM_LoadDiaryData)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFileOnly)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetUniqueID)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
