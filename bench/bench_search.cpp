// Almanor's power search over every month file ("Any Date"): ten years of
// months of 5,000 lines each, for a rare word, a common word and an empty
// text (every line), the rows made and added to a hidden results list in
// one batch; and the same searches through the power search window, its Search
// button, results window and first paint, beside that window's creation and
// first paint alone. The baseline is grep counting the same word in the
// same files.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "almanor/AlmanorResultsDiary.h"
#include "almanor/DiaryFileSearch.h"
#include "almanor/frmEventSearchClient.h"
#include "almanor/views/ListColumns.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"
#include "server_exchange/frmSearchResults.h"

using namespace daybrook;

namespace {

constexpr int Months = 120;
constexpr int LinesPerMonth = 5000;
const char* const RareWord = "zanzibar";
const char* const CommonWord = "lunch";

// Arg 1: the rare word; 2: the common word; 0: every line.
const char* searchText(std::int64_t arg)
{
    return arg == 1 ? RareWord : arg == 2 ? CommonWord : "";
}

// One line in 2,500 holds the rare word, in capitals, so a search without
// regard to case finds two a month; one in 13 the common word (46,200 in
// all).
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
                if (i % 13 == 6) r.details += "lunch";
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
        search.text = searchText(state.range(0));
        QList<QTreeWidgetItem*> found;
        search.found = [&](const EventRecord& r) { found.append(newResultsRow(r)); };
        rows = SearchListOfDiaryFiles(search).rows;
        list.addTopLevelItems(found);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The Search button of the power search window, "Any Date", to the first
// paint of its results window; the window's own results window goes before
// the next round, untimed.
void BM_PowerSearchThroughWindow(benchmark::State& state)
{
    fixture();
    frmEventSearchClient window;
    window.Form_Load();
    window.show();
    window.optDate[1]->setChecked(true);
    window.txtSearch->setText(searchText(state.range(0)));
    QApplication::processEvents();
    std::int64_t rows = 0;
    for (auto _ : state) {
        window.cmdSearch_Click();
        QApplication::processEvents();
        state.PauseTiming();
        frmSearchResults* results = window.lastResults();
        rows = results ? results->lvResults->topLevelItemCount() : 0;
        delete results;
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// What the window cannot help: a results window made, its columns set up,
// shown and painted once, empty.
void BM_BaselineResultsWindowFirstPaint(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        frmSearchResults* results = newDiaryResultsWindow("Diary");
        results->lvResults->show();
        QApplication::processEvents();
        state.PauseTiming();
        delete results;
        state.ResumeTiming();
    }
}

void BM_BaselineGrepCount(benchmark::State& state)
{
    const QString folder = QString::fromStdString(fixture().data);
    const QString pattern = searchText(state.range(0));
    for (auto _ : state) {
        QProcess grep;
        grep.start("grep", {"-c", "-r", "-i", pattern, folder});
        if (!grep.waitForFinished(60000)) state.SkipWithError("grep did not finish");
        benchmark::DoNotOptimize(grep.readAllStandardOutput());
    }
}

// Arg 1: the rare word; 2: the common word; 0: every line (reported only).
void searches(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

void windowSearches(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

void timed(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_PowerSearchAnyDate)->Apply(searches);
BENCHMARK(BM_PowerSearchThroughWindow)->Apply(windowSearches);
BENCHMARK(BM_BaselineResultsWindowFirstPaint)->Apply(timed);
BENCHMARK(BM_BaselineGrepCount)->Apply(searches);

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
