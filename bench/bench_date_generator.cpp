// The date-list generator and the multiple-day event dialog: the list of
// 999 years by Day and by Month, as the pure calculation and as the
// generator's Calculate filling its list; and the dialog's OK adding 500
// daily events into months that already hold 5,000 lines each. Baselines:
// the same span of days stepped through with nothing looked at, the same
// number of plain list items, and the same month files read whole once and
// the same lines appended once.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "almanor/frmDateGenerator.h"
#include "almanor/frmEventMultiple.h"
#include "almanor/modDateGenerator.h"
#include "diary_store/DiaryChanges.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

using namespace daybrook;

namespace {

const QDate Start(2001, 1, 1);
constexpr int EventDays = 500;
constexpr int LinesPerMonth = 5000;

DateRangeSettings years999(const char* interval)
{
    DateRangeSettings s;
    s.start = Start;
    s.interval = interval;
    s.count = "999";
    s.unit = "years";
    return s;
}

struct Fixture {
    QTemporaryDir dir;
    std::map<std::string, std::string> months;  // file -> its 5,000 lines

    Fixture()
    {
        const std::string folder = dir.path().toStdString();
        setProgramFolder(folder);
        setProgramName("bench");
        setClock(std::make_shared<FixedClock>(QDateTime(Start, QTime(8, 0))));
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
        glbDiaryDatapath = folder + "/";
        glbCurrentDiaryFile = GetDiaryFileNameForDate(Start);
        std::mt19937 rng(7);
        char buf[32];
        const QDate end = Start.addDays(EventDays);
        for (QDate m = Start; m < end; m = m.addMonths(1)) {
            std::vector<EventRecord> events;
            for (int i = 0; i < LinesPerMonth; ++i) {
                EventRecord r;
                std::snprintf(buf, sizeof buf, "%04d%02d%02d", m.year(), m.month(),
                              1 + i % m.daysInMonth());
                r.DateEvent = buf;
                std::snprintf(buf, sizeof buf, "%02d%02d", 8 + int(rng() % 10), int(rng() % 60));
                r.TimeEvent = buf;
                r.length = "30";
                r.Reference = "Appointment";
                r.details = "filled " + std::to_string(i) + " weekly review";
                events.push_back(std::move(r));
            }
            AddDiaryRecords(events);
            const std::string file = GetDiaryFileNameForDate(m);
            months[file] = *readFileBytes(file);
        }
    }

    void restore()
    {
        for (const auto& [file, bytes] : months) writeFileAtomic(file, bytes);
        for (const auto& [file, bytes] : months) std::remove(ChangeMarker(file).path().c_str());
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_CalcDateRange999YearsByDay(benchmark::State& state)
{
    const DateRangeSettings s = years999("Day");
    for (auto _ : state) benchmark::DoNotOptimize(CalcDateRange(s));
    state.counters["dates"] = double(CalcDateRange(s).size());
}

void BM_CalcDateRange999YearsByMonth(benchmark::State& state)
{
    const DateRangeSettings s = years999("Month");
    for (auto _ : state) benchmark::DoNotOptimize(CalcDateRange(s));
    state.counters["dates"] = double(CalcDateRange(s).size());
}

// The span's days stepped through one by one into a list, as by Day, with
// no rule looked at.
void BM_BaselineStepDays999Years(benchmark::State& state)
{
    // 999 x 364.25 - 999 = 362,886.75: the list by Day holds 362,888 dates.
    for (auto _ : state) {
        std::vector<QDate> dates;
        QDate d = Start;
        for (int i = 0; i < 362888; ++i, d = d.addDays(1)) dates.push_back(d);
        benchmark::DoNotOptimize(dates);
    }
}

void generatorCalculate(benchmark::State& state, const char* interval)
{
    fixture();
    frmDateGenerator generator;
    generator.dtPickDate->setDate(Start);
    generator.cmbDays->setCurrentText(QString::fromLatin1(interval));
    generator.txtNumDays->setText(QStringLiteral("999"));
    generator.cmbLengthUnit->setCurrentText(QStringLiteral("years"));
    for (auto _ : state) generator.CalcDateRange();
    state.counters["dates"] = generator.lvDateList->topLevelItemCount();
}

void BM_GeneratorCalculate999YearsByDay(benchmark::State& state)
{
    generatorCalculate(state, "Day");
}

void BM_GeneratorCalculate999YearsByMonth(benchmark::State& state)
{
    generatorCalculate(state, "Month");
}

// As many plain items as the list by Day gets, into an emptied list set up
// as the generator's.
void BM_BaselinePlainItems362888(benchmark::State& state)
{
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("Date")});
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    for (auto _ : state) {
        list.clear();
        for (int i = 0; i < 362888; ++i)
            (new QTreeWidgetItem(&list))->setText(0, QStringLiteral("Mon, 01-Jan-01"));
    }
}

void BM_EventMultipleOK500Dates(benchmark::State& state)
{
    Fixture& f = fixture();
    auto prompt = std::make_shared<ScriptedPrompt>();
    setPrompt(prompt);
    std::vector<QDate> dates;
    for (int i = 0; i < EventDays; ++i) dates.push_back(Start.addDays(i));
    for (auto _ : state) {
        state.PauseTiming();
        f.restore();
        auto dialog = std::make_unique<frmEventMultiple>();
        dialog->txtDetails->setPlainText(QStringLiteral("Site visit"));
        AddDatesToList(dialog->lvDateList, dates);
        prompt->addAnswer("Yes");
        state.ResumeTiming();
        dialog->cmdOK_Click();
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["events"] = EventDays;
}

// The same month files read whole once and the same 500 lines appended,
// each month's share at once.
void BM_BaselineReadMonthsAndAppend500(benchmark::State& state)
{
    Fixture& f = fixture();
    std::map<std::string, std::string> lines;
    for (int i = 0; i < EventDays; ++i) {
        EventRecord r;
        const QDate d = Start.addDays(i);
        r.id = "D" + FormatDate(d, "yyyymmdd") + "9999";
        r.DateEvent = FormatDate(d, "yyyymmdd");
        r.TimeEvent = "0900";
        r.length = "5";
        r.details = "Site visit";
        r.DateRemind = r.DateEvent;
        r.TimeRemind = "0845";
        lines[GetDiaryFileNameForDate(d)] +=
            FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.restore();
        state.ResumeTiming();
        for (const auto& [file, bytes] : lines) {
            benchmark::DoNotOptimize(readFileBytes(file));
            benchmark::DoNotOptimize(appendToFile(file, bytes));
        }
    }
}

}  // namespace

BENCHMARK(BM_CalcDateRange999YearsByDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcDateRange999YearsByMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineStepDays999Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratorCalculate999YearsByDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratorCalculate999YearsByMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselinePlainItems362888)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventMultipleOK500Dates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineReadMonthsAndAppend500)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
