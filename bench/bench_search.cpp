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

#include "almanor/DiaryFileSearch.h"
#include "almanor/views/ListColumns.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"

using namespace daybrook;

namespace {

constexpr int Months = 120;
constexpr int LinesPerMonth = 5000;
const char* const RareWord = "zanzibar";

struct Fixture {
    std::unique_ptr<QTemporaryDir> tmp;
    std::string data;
};

// One line in 2,500 holds the rare word, in capitals, so a search without
// regard to case finds two a month.
Fixture& fixture()
{
    static Fixture f = [] {
        Fixture made;
        made.tmp = std::make_unique<QTemporaryDir>();
        made.data = made.tmp->path().toStdString() + "/data/";
        std::error_code ec;
        std::filesystem::create_directories(made.data, ec);
        static const char* words[] = {"review", "budget", "report", "client", "draft",  "call",
                                      "plan",   "notes",  "team",   "weekly", "server", "invoice"};
        std::mt19937 rng(7);
        const std::string sep(1, RecordSeparator);
        for (int m = 0; m < Months; ++m) {
            const int year = 2015 + m / 12, month = 1 + m % 12;
            std::string bytes;
            char text[64];
            for (int i = 0; i < LinesPerMonth; ++i) {
                EventRecord r;
                std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, 1 + i % 28);
                r.DateEvent = text;
                std::snprintf(text, sizeof text, "D%s%04d", r.DateEvent.c_str(), 1 + i / 28);
                r.id = text;
                std::snprintf(text, sizeof text, "%02d%02d", 8 + int(rng() % 11), int(rng() % 60));
                r.TimeEvent = text;
                r.length = std::to_string(5 * (1 + rng() % 24));
                const bool usage = rng() % 5 == 0;
                r.Reference = usage ? "PCFile" : "Meeting";
                r.Action = usage ? "Usage" : "";
                while (r.details.size() < 20 + rng() % 40)
                    r.details += std::string(words[rng() % 12]) + " ";
                if (i % 2500 == 1234) r.details += "ZANZIBAR trip";
                bytes += FormatRecordLine(r, sep, "") + "\r\n";
            }
            std::snprintf(text, sizeof text, "D%04d%02d.dat", year, month);
            writeFileAtomic(made.data + text, bytes, Durability::Disposable);
        }
        glbDiaryDatapath = made.data;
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
