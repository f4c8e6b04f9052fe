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

#include "almanor/views/DisplaySettings.h"
#include "almanor/views/EventList.h"
#include "almanor/views/GridLayout.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/TimedGrid.h"
#include "almanor/views/ViewsHostWindow.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

namespace {

const QDate First(2024, 3, 1);

// A month as a load leaves it: in identifier order, one empty slot after the
// last. About one event in five is PC usage; some are private, some remind.
void loadGeneratedMonth(int count)
{
    static const char* words[] = {"review", "budget", "report", "client", "draft",  "call",
                                  "plan",   "notes",  "team",   "weekly", "server", "invoice"};
    std::mt19937 rng(static_cast<unsigned>(count));
    std::vector<EventRecord> events;
    std::vector<int> perDay(32, 0);
    char text[64];
    for (int i = 0; i < count; ++i) {
        EventRecord r;
        const int day = 1 + int(rng() % 31);
        std::snprintf(text, sizeof text, "202403%02d", day);
        r.DateEvent = text;
        std::snprintf(text, sizeof text, "D%s%04d", r.DateEvent.c_str(), ++perDay[day]);
        r.id = text;
        std::snprintf(text, sizeof text, "%02d%02d", 8 + int(rng() % 11), int(rng() % 60));
        r.TimeEvent = text;
        r.length = std::to_string(5 * (1 + rng() % 24));
        const bool usage = rng() % 5 == 0;
        r.Reference = usage ? "PCFile" : (rng() % 4 == 0 ? "" : "Meeting");
        r.Action = usage ? "Usage" : "";
        while (r.details.size() < 20 + rng() % 40)
            r.details += std::string(words[rng() % 12]) + " ";
        if (rng() % 10 == 0) r.status = "Private";
        if (rng() % 8 == 0) {
            r.DateRemind = r.DateEvent;
            r.TimeRemind = r.TimeEvent;
        }
        events.push_back(std::move(r));
    }
    std::sort(events.begin(), events.end(),
              [](const EventRecord& a, const EventRecord& b) { return a.id < b.id; });
    glbDiaryEvents = std::move(events);
    glbDiaryEventCount = std::int32_t(glbDiaryEvents.size());
    glbDiaryEvents.emplace_back();
}

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<ViewsHostWindow> window;

    Setup()
    {
        setProgramFolder(dir.path().toStdString());
        setProgramName("bench");
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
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
        glbListViewHeadings = EventRecord{};
        for (const ListColumn& col : ListColumns) glbListViewHeadings.*col.field = HideHeading;
        glbListViewHeadings.DateEvent = "Date";
        glbListViewHeadings.TimeEvent = "Time";
        glbListViewHeadings.length = "Length";
        glbListViewHeadings.details = "Details";
        window = std::make_unique<ViewsHostWindow>();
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
    ViewsHostWindow& w = *setup().window;
    loadGeneratedMonth(int(state.range(0)));
    for (auto _ : state) {
        w.lstFiles()->clear();
        SetupGrid(glbTimeSlots, w.gridDays(), First, 31, w);
        DisplayScheduleInGrid(glbTimeSlots, w.gridDays(), First, 31, false, w.lstFiles());
    }
    state.counters["usage lines"] = double(w.lstFiles()->count());
}
BENCHMARK(BM_MonthGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MonthList(benchmark::State& state)
{
    ViewsHostWindow& w = *setup().window;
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the application object does.
    setup().window.reset();
    return 0;
}
