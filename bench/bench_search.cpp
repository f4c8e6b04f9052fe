// Almanor's power search over every month file ("Any Date"): ten years of
// months of 5,000 lines each, for a rare word and for an empty text (every
// line), the rows added to a results list as the window adds them. The
// baseline is grep counting the same word in the same files.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "almanor/DiaryFileSearch.h"
#include "almanor/views/ListColumns.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"

using namespace daybrook;

namespace {

constexpr int Months = 120;
constexpr int LinesPerMonth = 5000;
const char* const RareWord = "zanzibar";

// One line in 2,500 holds the rare word, in capitals, so a search without
// regard to case finds two a month.
bench::MonthFolder& fixture()
{
    static bench::MonthFolder f = [] {
        static const char* words[] = {"review", "budget", "report", "client", "draft",  "call",
                                      "plan",   "notes",  "team",   "weekly", "server", "invoice"};
        std::mt19937 rng(7);
        char text[16];
        bench::MonthFolder made =
            bench::writeMonthFolder(Months, LinesPerMonth, [&](EventRecord& r, int i) {
                std::snprintf(text, sizeof text, "%02d%02d", 8 + int(rng() % 11), int(rng() % 60));
                r.TimeEvent = text;
                r.length = std::to_string(5 * (1 + rng() % 24));
                const bool usage = rng() % 5 == 0;
                r.Reference = usage ? "PCFile" : "Meeting";
                r.Action = usage ? "Usage" : "";
                while (r.details.size() < 20 + rng() % 40)
                    r.details += std::string(words[rng() % 12]) + " ";
                if (i % 2500 == 1234) r.details += "ZANZIBAR trip";
            });
        for (const ListColumn& col : ListColumns) glbListViewHeadings.*col.field = col.headingKey;
        return made;
    }();
    return f;
}

void BM_PowerSearchAnyDate(benchmark::State& state)
{
    fixture();
    std::int64_t rows = 0;
    for (auto _ : state) {
        QTreeWidget list;
        std::vector<std::string> files;
        CreateDiaryDataFileList(QDate(), QDate(), files, true);
        DiaryFileSearch search;
        for (std::string& file : files)
            if (!file.empty()) search.files.push_back(std::move(file));
        search.sd = "19000101";
        search.ed = "29991231";
        search.text = state.range(0) == 1 ? RareWord : "";
        search.found = [&](const EventRecord& r) { AddRecordToResultsList(r, &list); };
        rows = SearchListOfDiaryFiles(search).rows;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_BaselineGrepCount(benchmark::State& state)
{
    const QString folder = QString::fromStdString(fixture().data);
    const QString pattern = state.range(0) == 1 ? RareWord : "";
    for (auto _ : state) {
        QProcess grep;
        grep.start("grep", {"-c", "-r", "-i", pattern, folder});
        if (!grep.waitForFinished(60000)) state.SkipWithError("grep did not finish");
        benchmark::DoNotOptimize(grep.readAllStandardOutput());
    }
}

// Arg 1: the rare word; arg 0: every line (reported only).
void searches(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_PowerSearchAnyDate)->Apply(searches);
BENCHMARK(BM_BaselineGrepCount)->Apply(searches);

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
