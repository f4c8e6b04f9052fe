// Rawmill's data-file check: a month of 30,000 record lines chosen in the
// check window (the file read, every line parsed, sorted into its kind and
// coloured, the summary filled, the window repainted). The baseline fills the
// same kind of view, at the same size, with the same file's lines as plain
// rows: the bytes read and split, nothing else worked out.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QStringListModel>
#include <QTreeView>
#include <memory>

#include "bench/BenchSupport.h"
#include "datatools/rawmill/frmCheckDataFiles.h"
#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

using namespace daybrook;

namespace {

// One month of `lines` events of every kind: normal ones, some with a
// reminder, usage events and file edits.
const bench::MonthFolder& month(int lines)
{
    static std::unique_ptr<bench::MonthFolder> made;
    if (!made) {
        setProgramName("bench_data_file_check");
        setPrompt(std::make_shared<ScriptedPrompt>());
        made = std::make_unique<bench::MonthFolder>(
            bench::writeMonthFolder(1, lines, [](EventRecord& r, int i) {
                r.TimeEvent = "0930";
                r.length = std::to_string(5 + i % 90);
                r.details = "Budget review " + std::to_string(i) + " - draft - Office";
                switch (i % 4) {
                    case 0:
                        r.Reference = "Meeting";
                        break;
                    case 1:
                        r.Reference = "Call";
                        r.DateRemind = r.DateEvent;
                        break;
                    case 2:
                        r.Reference = "PCFile";
                        r.Action = "Usage";
                        break;
                    default:
                        r.Reference = "PCFile";
                        r.Action = "Edit";
                }
            }));
        setProgramFolder(made->tmp->path().toStdString());
    }
    return *made;
}

void BM_CheckWindowShowsMonth(benchmark::State& state)
{
    month(static_cast<int>(state.range(0)));
    frmCheckDataFiles window;
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.lstDataFiles->setCurrentRow(-1);
        window.lstDataFiles->setCurrentRow(0);
        QApplication::processEvents();
    }
    state.SetLabel(std::to_string(window.lstRecords->model()->rowCount()) + " records");
}
BENCHMARK(BM_CheckWindowShowsMonth)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaselinePlainRowsInTheView(benchmark::State& state)
{
    month(static_cast<int>(state.range(0)));
    std::vector<std::string> files;
    CreateDiaryDataFileList({}, {}, files, true);
    QWidget window;
    window.resize(twipsToPixels(7320), twipsToPixels(5370));
    QTreeView view(&window);
    view.setGeometry(twipsRect(1350, 3150, 5955, 2220));
    view.setHeaderHidden(true);
    view.setUniformRowHeights(true);
    QStringListModel model;
    view.setModel(&model);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        const auto bytes = readFileBytes(files[1]);
        QStringList rows;
        for (std::string_view line : splitLines(*bytes))
            if (!line.empty()) rows.push_back(QString::fromUtf8(line.data(), line.size()));
        model.setStringList(rows);
        QApplication::processEvents();
    }
    state.SetLabel(std::to_string(model.rowCount()) + " rows");
}
BENCHMARK(BM_BaselinePlainRowsInTheView)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
