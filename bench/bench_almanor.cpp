// Almanor's redisplay of the period on show, headless, from the loaded month
// to the finished window: the day, week and month as the timed grid and as
// the list, with 1k, 10k and 30k generated events in the month, at log level
// 0 and at level 3 (trace lines written); and the same with other events on
// every redisplay. The baseline is the views' fill of the same period alone,
// without the window's own work around it (settings read, task list, status
// and captions, layout, and the paint of the shown window while the
// redisplay lets window events run). With BENCH_HIDDEN set the window is
// never shown, which leaves the paint out.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "almanor/frmClientDiaryMain.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/EventList.h"
#include "almanor/views/GetBeginningDate.h"
#include "almanor/views/GridLayout.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/TimedGrid.h"
#include "bench/GeneratedMonth.h"
#include "dialcraft/modDefaultSettings.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

namespace {

const QDate Shown(2024, 3, 13);

// The generated month of the views' benchmark, without reminders, shown
// on a fixed day.
void loadGeneratedMonth(int count)
{
    bench::loadGeneratedMonth(count, false);
    glbDiaryDate = Shown;
}

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<frmClientDiaryMain> window;

    Setup()
    {
        const std::string folder = dir.path().toStdString();
        setProgramFolder(folder);
        setProgramName("almanor");
        setPrompt(std::make_shared<ScriptedPrompt>());
        setClock(std::make_shared<FixedClock>(QDateTime(Shown, QTime(10, 20))));
        glbIniFile = joinPath(folder, "daybrook.ini");
        CreateDefaultIni();
        if (!WriteINI("calendar", "ShowFileList", "1", glbIniFile)) std::abort();
        InitDiaryPaths("");
        window = std::make_unique<frmClientDiaryMain>();
        window->resize(1400, 860);
        window->MonthView1()->setValue(Shown);
        ReadDiarySettings();
        SetupDiaryDisplay(*window);
        if (!qEnvironmentVariableIsSet("BENCH_HIDDEN")) window->show();
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

// Period 0 day, 1 week, 2 month; kind 0 grid, 1 list.
frmClientDiaryMain& choose(int period, int kind, int count, int level)
{
    frmClientDiaryMain& w = *setup().window;
    const std::int16_t days[3] = {1, 7, 31};
    glbNumDaysToDisplay = days[period];
    checkOnly(w, &DiaryMainWindow::mnuViewType, period, 3);
    checkOnly(w, &DiaryMainWindow::mnuViewTypeDaily, kind, 3);
    w.gridDays()->setVisible(kind == 0);
    w.lstDiary()->setVisible(kind == 1);
    loadGeneratedMonth(count);
    glbLogLevel = std::int16_t(level);
    return w;
}

void BM_Redisplay(benchmark::State& state)
{
    frmClientDiaryMain& w =
        choose(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)));
    for (auto _ : state) {
        QDate date = Shown;
        w.DiaryTopLevelDisplay(date);
    }
    state.counters["events shown"] = double(glbShownEventCount);
    glbLogLevel = 0;
}

// The same, with other events on every redisplay (two generated months of
// nearly the same size by turns): no cell shows what it showed before, so
// nothing laid out for an earlier paint is of use.
void BM_RedisplayNewTexts(benchmark::State& state)
{
    frmClientDiaryMain& w =
        choose(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)));
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loadGeneratedMonth(int(state.range(2)) + (++turn % 2));
        state.ResumeTiming();
        QDate date = Shown;
        w.DiaryTopLevelDisplay(date);
    }
    glbLogLevel = 0;
}

void BM_BaselineViewFill(benchmark::State& state)
{
    frmClientDiaryMain& w =
        choose(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)));
    const QDate first = GetBeginningDate(Shown);
    for (auto _ : state) {
        w.lstFiles()->clear();
        if (state.range(1) == 0) {
            SetupGrid(glbTimeSlots, w.gridDays(), first, glbNumDaysToDisplay, w);
            DisplayScheduleInGrid(glbTimeSlots, w.gridDays(), first, glbNumDaysToDisplay, false,
                                  w.lstFiles());
        } else {
            DisplayEventsInList(w, w.lstDiary(), first, glbNumDaysToDisplay, glbListViewHeadings);
        }
    }
    glbLogLevel = 0;
}

void periods(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"period", "list", "events", "level"});
    for (int level : {0, 3})
        for (int kind : {0, 1})
            for (int period : {0, 1, 2})
                for (int count : {1000, 10000, 30000}) b->Args({period, kind, count, level});
}

BENCHMARK(BM_Redisplay)->Apply(periods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedisplayNewTexts)->Apply(periods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineViewFill)->Apply(periods)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The window goes before the application object does.
    return bench::runWidgetBenchmarks(argc, argv, [] { setup().window.reset(); });
}
