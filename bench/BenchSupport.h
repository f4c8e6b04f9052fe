#pragma once

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "diary_store/modPIM_Interface.h"
#include "platform/Files.h"

namespace daybrook::bench {

// Runs the program's benchmarks inside an application object, offscreen
// unless a platform is named; atEnd runs before the application goes (a
// window kept between runs must go first).
inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd) atEnd();
    return 0;
}

// Runs the program's benchmarks inside a core application object, for those
// that measure no window.
inline int runCoreBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A temporary folder holding a data folder of month files from January 2015
// on, each of `lines` events spread over days 1 to 28 and numbered per day.
// fill gives event i of its month the rest of its fields. The diary store is
// pointed at the data folder.
struct MonthFolder {
    std::unique_ptr<QTemporaryDir> tmp;
    std::string data;
};

inline MonthFolder writeMonthFolder(int months, int lines,
                                    const std::function<void(EventRecord&, int)>& fill)
{
    MonthFolder made;
    made.tmp = std::make_unique<QTemporaryDir>();
    made.data = made.tmp->path().toStdString() + "/data/";
    std::error_code ec;
    std::filesystem::create_directories(made.data, ec);
    const std::string sep(1, RecordSeparator);
    char text[64];
    for (int m = 0; m < months; ++m) {
        const int year = 2015 + m / 12, month = 1 + m % 12;
        std::string bytes;
        for (int i = 0; i < lines; ++i) {
            EventRecord r;
            std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, 1 + i % 28);
            r.DateEvent = text;
            std::snprintf(text, sizeof text, "D%s%04d", r.DateEvent.c_str(), 1 + i / 28);
            r.id = text;
            fill(r, i);
            bytes += FormatRecordLine(r, sep, "") + "\r\n";
        }
        std::snprintf(text, sizeof text, "D%04d%02d.dat", year, month);
        writeFileAtomic(made.data + text, bytes, Durability::Disposable);
    }
    glbDiaryDatapath = made.data;
    return made;
}

// The floor of a grid fill: texts added to the grid's cells one after the
// other, down each column and then across, with nothing worked out. A grid
// with as many cells as texts gets one text in each.
inline void fillPlainCells(QTableWidget& grid, std::int64_t texts)
{
    const QString text = QStringLiteral("0930 budget review\n");
    const int rows = grid.rowCount(), columns = grid.columnCount();
    grid.clearContents();
    for (std::int64_t i = 0; i < texts; ++i) {
        const int row = int(i % rows), column = int((i / rows) % columns);
        QTableWidgetItem* cell = grid.item(row, column);
        if (!cell) grid.setItem(row, column, cell = new QTableWidgetItem);
        cell->setText(cell->text() + text);
    }
}

}  // namespace daybrook::bench
