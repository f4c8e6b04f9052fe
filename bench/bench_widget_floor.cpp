// Baselines of the diary views: the widgets filled with as many plain texts
// as the month grid and the month list show, with nothing worked out.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTableWidget>
#include <QTreeWidget>

#include "BenchSupport.h"

namespace {

// Widgets need an application object: made on first use, kept to the end.
void needApplication()
{
    static int argc = 1;
    static char name[] = "bench_widget_floor";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

// The list: one row of four texts per event.
void BM_BaselinePlainRows(benchmark::State& state)
{
    needApplication();
    QTreeWidget list;
    list.setColumnCount(4);
    const QString text = QStringLiteral("budget review with the client team");
    for (auto _ : state) {
        list.clear();
        for (int i = 0; i < state.range(0); ++i) {
            auto* row = new QTreeWidgetItem(&list);
            row->setText(0, QStringLiteral("20240301"));
            row->setText(1, QStringLiteral("0930"));
            row->setText(2, QStringLiteral("30"));
            row->setText(3, text);
        }
    }
}
BENCHMARK(BM_BaselinePlainRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The grid: 31 days of 20 half-hour slots, each event's text added to its
// cell.
void BM_BaselinePlainCells(benchmark::State& state)
{
    needApplication();
    QTableWidget grid(20, 31);
    for (auto _ : state) daybrook::bench::fillPlainCells(grid, state.range(0));
}
BENCHMARK(BM_BaselinePlainCells)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
