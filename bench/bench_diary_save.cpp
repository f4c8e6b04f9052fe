// Adding and saving records: single appends against one batch of the same
// events, appends into a large month, and the save of a large loaded month.
// Every append and save reads the file under its lock, so the file's size is
// what each of them pays for.
#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <random>

#include "diary_store/DiaryChanges.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

namespace {

// Events of about 150 bytes, each with its own details.
std::vector<EventRecord> makeEvents(int year, int month, int count, const std::string& tag)
{
    static const char* words[] = {"review", "budget", "report", "client", "draft",  "call",
                                  "plan",   "notes",  "team",   "weekly", "server", "invoice"};
    std::mt19937 rng(static_cast<unsigned>(count));
    std::vector<EventRecord> events;
    events.reserve(static_cast<std::size_t>(count));
    char buf[64];
    for (int i = 0; i < count; ++i) {
        EventRecord r;
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, 1 + i % 28);
        r.DateEvent = buf;
        std::snprintf(buf, sizeof buf, "%02d%02d", 8 + static_cast<int>(rng() % 10),
                      static_cast<int>(rng() % 60));
        r.TimeEvent = buf;
        r.Reference = i % 5 == 0 ? "PCFile" : "Appointment";
        r.length = std::to_string(15 * (1 + rng() % 8));
        r.ContactID = "jsmith";
        r.url = "/home/jsmith/Documents/" + std::string(words[rng() % 12]) + ".odt";
        r.ActionToPerform = "Office";
        r.details = tag + " " + std::to_string(i) + " " + words[rng() % 12] + " " +
                    words[rng() % 12] + " " + words[rng() % 12];
        events.push_back(std::move(r));
    }
    return events;
}

struct Fixture {
    QTemporaryDir dir;
    std::string folder;
    std::string bigMonth;    // 20,000 lines
    std::string saveMonth;   // 30,000 lines
    std::string batchMonth;  // 30,000 lines that batches are added to

    Fixture()
    {
        folder = dir.path().toStdString();
        setProgramFolder(folder);
        setProgramName("bench");
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
        glbNumDaysToDisplay = 1;
        glbDiaryDatapath = folder + "/";
        glbCurrentDiaryFile = GetDiaryFileNameForDate(QDate(2001, 1, 1));
        bigMonth = filled(QDate(2001, 2, 1), 20000);
        saveMonth = filled(QDate(2001, 3, 1), 30000);
        batchMonth = filled(QDate(2001, 4, 1), 30000);
    }

    std::string filled(const QDate& date, int lines)
    {
        const std::string file = GetDiaryFileNameForDate(date);
        std::vector<EventRecord> events = makeEvents(date.year(), date.month(), lines, "filled");
        AddDiaryRecords(events);
        return file;
    }

    // An empty month file (one empty line), as a new month starts.
    std::string emptyMonth()
    {
        const std::string file = GetDiaryFileNameForDate(QDate(2001, 5, 1));
        writeFileAtomic(file, "\r\n");
        return file;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// 2,000 events into a new month, by the given way of adding them.
template <class Add>
void appendIntoEmptyMonth(benchmark::State& state, Add add)
{
    Fixture& f = fixture();
    const std::vector<EventRecord> events = makeEvents(2001, 5, 2000, "new");
    for (auto _ : state) {
        state.PauseTiming();
        f.emptyMonth();
        std::vector<EventRecord> copy = events;
        state.ResumeTiming();
        add(copy);
    }
    state.counters["events"] = 2000;
}

void BM_SingleAppends2000IntoEmptyMonth(benchmark::State& state)
{
    appendIntoEmptyMonth(state, [](std::vector<EventRecord>& events) {
        for (EventRecord& r : events) benchmark::DoNotOptimize(AddDiaryRecord(r));
    });
}

void BM_BatchAppend2000IntoEmptyMonth(benchmark::State& state)
{
    appendIntoEmptyMonth(state, [](std::vector<EventRecord>& events) {
        benchmark::DoNotOptimize(AddDiaryRecords(events));
    });
}

// Events added to a filled month file, put back as it was before each run;
// the bytes counted are the month read as often as the adds read it.
template <class Add>
void appendIntoFilledMonth(benchmark::State& state, const std::string& file,
                           const std::vector<EventRecord>& events, std::int64_t reads, Add add)
{
    const std::string original = *readFileBytes(file);
    for (auto _ : state) {
        state.PauseTiming();
        writeFileAtomic(file, original);
        std::vector<EventRecord> copy = events;
        state.ResumeTiming();
        add(copy);
    }
    state.SetBytesProcessed(state.iterations() * reads *
                            static_cast<std::int64_t>(original.size()));
}

// The batch into a full month: what the batch into an empty one costs plus
// reading the month once and indexing it.
void BM_BatchAppend2000Into30000LineMonth(benchmark::State& state)
{
    appendIntoFilledMonth(state, fixture().batchMonth, makeEvents(2001, 4, 2000, "new"), 1,
                          [](std::vector<EventRecord>& events) {
                              benchmark::DoNotOptimize(AddDiaryRecords(events));
                          });
    state.counters["events"] = 2000;
}

void BM_SingleAppends200Into20000LineMonth(benchmark::State& state)
{
    appendIntoFilledMonth(state, fixture().bigMonth, makeEvents(2001, 2, 200, "added"), 200,
                          [](std::vector<EventRecord>& events) {
                              for (EventRecord& r : events)
                                  benchmark::DoNotOptimize(AddDiaryRecord(r));
                          });
}

void BM_Save30000LineMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    LoadDiaryData(QDate(2001, 3, 1));
    const std::string marker = ChangeMarker("D200103.dat").path();
    std::size_t record = 1;
    for (auto _ : state) {
        // One edited record per save, as the event dialog makes it.
        glbDiaryEvents[record].details += "!";
        record = record % 29000 + 1;
        benchmark::DoNotOptimize(SaveDiaryArray());
        state.PauseTiming();
        std::remove(marker.c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(readFileBytes(f.saveMonth)->size()));
}

// Baselines: the same bytes moved with nothing else done. One append of
// the 2,000 lines; reading the 20,000-line month as often as the single
// appends read it; reading and rewriting the 30,000-line month as a save
// does (synced, renamed over).
void BM_BaselineAppendOnce2000Lines(benchmark::State& state)
{
    Fixture& f = fixture();
    std::string bytes;
    for (const EventRecord& r : makeEvents(2001, 5, 2000, "new"))
        bytes += FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = f.emptyMonth();
        state.ResumeTiming();
        benchmark::DoNotOptimize(appendToFile(file, bytes));
    }
}

void BM_BaselineRead20000LineMonth200Times(benchmark::State& state)
{
    Fixture& f = fixture();
    std::int64_t size = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            auto bytes = readFileBytes(f.bigMonth);
            size = static_cast<std::int64_t>(bytes->size());
            benchmark::DoNotOptimize(bytes->data());
        }
    }
    state.SetBytesProcessed(state.iterations() * 200 * size);
}

void BM_BaselineRewrite30000LineMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    std::int64_t size = 0;
    for (auto _ : state) {
        auto bytes = readFileBytes(f.saveMonth);
        size = static_cast<std::int64_t>(bytes->size());
        benchmark::DoNotOptimize(writeFileAtomic(f.saveMonth, *bytes));
    }
    state.SetBytesProcessed(state.iterations() * size);
}

}  // namespace

BENCHMARK(BM_SingleAppends2000IntoEmptyMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchAppend2000IntoEmptyMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchAppend2000Into30000LineMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleAppends200Into20000LineMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save30000LineMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineAppendOnce2000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineRead20000LineMonth200Times)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineRewrite30000LineMonth)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
