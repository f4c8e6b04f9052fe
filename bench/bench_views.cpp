// A month switch of the diary views, from the loaded month to the filled
// widget, headless: the timed month grid (its layout and its fill) and the
// month list, each with 1k and 10k generated events.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "almanor/frmClientDiaryMain.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/EventList.h"
#include "almanor/views/GridLayout.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/TimedGrid.h"
#include "bench/GeneratedMonth.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;
using daybrook::bench::loadGeneratedMonth;

namespace {

// With the 31 days passed below, both views cover 1 to 31 March 2024.
const QDate First(2024, 3, 1);

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<frmClientDiaryMain> window;

    Setup()
    {
        setProgramFolder(dir.path().toStdString());
        setProgramName("bench");
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
        // The grid's rows come from these slot settings: from hour 9 to hour 19, two slots an
        // hour, built into the table before the window is made.
        glbTimeSlots.StartHour = 9;
        glbTimeSlots.StopHour = 19;
        glbTimeSlots.SlotsPerHour = 2;
        BuildTimeSlots(glbTimeSlots);
        glbWordwrap = glbAutosize = true;
        glbRowHeightMin = 255;
        glbRowHeightMax = 750;
        glbSpanningBackColor = 0xC0C0C0;
        glbMultiBackColor = 0xC0C0FF;
        glbFileAccessInAppointments = false;
        glbNumDaysToDisplay = 31;
        // Every column is first hidden through its pointer to member, and then only Date, Time,
        // Length and Details get headings, so the list shows those four.
        glbListViewHeadings = EventRecord{};
        for (const ListColumn& col : ListColumns) glbListViewHeadings.*col.field = HideHeading;
        glbListViewHeadings.DateEvent = "Date";
        glbListViewHeadings.TimeEvent = "Time";
        glbListViewHeadings.length = "Length";
        glbListViewHeadings.details = "Details";
        // The window is made only after the globals above are set, and its list columns are set up
        // from the same headings that BM_MonthList passes in.
        window = std::make_unique<frmClientDiaryMain>();
        window->resize(1400, 860);
        SetupListColumns(glbListViewHeadings, window->lstDiary());
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_MonthGrid(benchmark::State& state)
{
    frmClientDiaryMain& w = *setup().window;
    // The month is loaded before the timing loop, so only the switch is measured, not the load.
    loadGeneratedMonth(int(state.range(0)));
    for (auto _ : state) {
        // The grid fill is handed lstFiles, and the counter reads its count after the loop, so the
        // list is cleared each round to count one round's usage lines.
        w.lstFiles()->clear();
        // The layout comes first: the fill goes into the grid that SetupGrid has just laid out for
        // 31 days.
        SetupGrid(glbTimeSlots, w.gridDays(), First, 31, w);
        DisplayScheduleInGrid(glbTimeSlots, w.gridDays(), First, 31, false, w.lstFiles());
    }
    state.counters["usage lines"] = double(w.lstFiles()->count());
}
BENCHMARK(BM_MonthGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MonthList(benchmark::State& state)
{
    frmClientDiaryMain& w = *setup().window;
    loadGeneratedMonth(int(state.range(0)));
    for (auto _ : state) {
        w.lstFiles()->clear();
        DisplayEventsInList(w, w.lstDiary(), First, 31, glbListViewHeadings);
    }
    state.counters["rows"] = double(glbShownEventCount);
}
BENCHMARK(BM_MonthList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The window goes before the application object does.
    return bench::runWidgetBenchmarks(argc, argv, [] { setup().window.reset(); });
}
