// The multi-user grid of Gatherly and Glimra: the one-day fill over a long
// results file beside reading that file line by line, and the layout and
// fill of a week and of 64 days beside the same grid filled with plain texts.
#include <benchmark/benchmark.h>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "almanor/views/DisplaySettings.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modControlHandling.h"
#include "multiuser/MultiUserGrid.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

using namespace daybrook;

namespace {

constexpr int Users = 20;
constexpr int EventsPerDay = 20;
const QDate First(2024, 1, 1);
// The day the one-day fill shows, in the middle of the long file.
const QDate Shown = First.addDays(75);

// A results file as the server answers a search: per user a heading, then
// the user's events of every day, 20 a day from 08:00 in half hours.
std::string resultsBytes(int days)
{
    const std::string sep(1, RecordSeparator);
    const char* const lengths[] = {"30", "60", "90", "15"};
    std::string bytes;
    char text[64];
    for (int u = 0; u < Users; ++u) {
        std::snprintf(text, sizeof text, "user%02d", u);
        const std::string user = text;
        bytes += ";Results for user." + user + " (" + std::to_string(days * EventsPerDay) +
                 " events)\r\n";
        for (int d = 0; d < days; ++d) {
            const std::string date = FormatDate(First.addDays(d), "yyyymmdd");
            for (int i = 0; i < EventsPerDay; ++i) {
                EventRecord r;
                std::snprintf(text, sizeof text, "D%s%04d", date.c_str(), i + 1);
                r.id = text;
                r.DateEvent = date;
                std::snprintf(text, sizeof text, "%02d%02d", 8 + i / 2, (i % 2) * 30);
                r.TimeEvent = text;
                r.length = lengths[i % 4];
                r.details = "Budget review with the client team";
                r.ActionToPerform = "Room 2";
                r.ContactID = i % 5 == 0 ? "organiser" : user;
                if (i % 9 == 0) r.status = "Private";
                if (i % 7 == 0) {
                    r.Reference = "PCFile";
                    r.Action = "Usage";
                } else {
                    r.Reference = "general";
                }
                bytes += FormatRecordLine(r, sep, "") + "\r\n";
            }
        }
    }
    return bytes;
}

struct Setup {
    QTemporaryDir dir;
    std::map<int, std::string> files;  // by the number of days they hold
    std::unique_ptr<QTreeWidget> users;
    std::unique_ptr<QTableWidget> grid;

    Setup()
    {
        setProgramFolder(dir.path().toStdString());
        setProgramName("bench");
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbNormalBackColor = 0xF0F4F4;
        glbMultiBackColor = 0xC0C0FF;
        glbSpanningBackColor = 0xC0C0C0;
        glbPCFileBackColor = 0xF0F4F4;
        glbWordwrap = glbAutosize = true;
        glbRowHeightMax = 750;
        users = std::make_unique<QTreeWidget>();
        char name[16];
        for (int u = 0; u < Users; ++u) {
            std::snprintf(name, sizeof name, "user%02d", u);
            auto* item = new QTreeWidgetItem(users.get());
            item->setText(0, QString::fromLatin1(name));
            item->setData(0, ListItemTagRole, QString::fromLatin1(name));
            item->setCheckState(0, Qt::Checked);
        }
        grid = std::make_unique<QTableWidget>();
    }

    // The results file of days days from First, written once.
    const std::string& results(int days)
    {
        std::string& file = files[days];
        if (file.empty()) {
            file = joinPath(dir.path().toStdString(), "RESULTS" + std::to_string(days) + ".TXT");
            writeFileAtomic(file, resultsBytes(days), Durability::Disposable);
        }
        return file;
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

// The one-day fill over 20 users x 151 days x 20 events (60,400 lines); the
// layout before each fill is not timed.
void BM_FillGridOneDay(benchmark::State& state)
{
    Setup& s = setup();
    glbResultsFile = s.results(151);
    for (auto _ : state) {
        state.PauseTiming();
        SetupGridOneDay(s.grid.get(), Shown, 1, s.users.get(), 1, 8, 17);
        state.ResumeTiming();
        FillGridOneDay(s.users.get(), s.grid.get(), Shown, true, true, true);
    }
    state.counters["cells"] = double(s.grid->rowCount()) * s.grid->columnCount();
}
BENCHMARK(BM_FillGridOneDay)->Unit(benchmark::kMillisecond);

void BM_BaselineReadResultsLineByLine(benchmark::State& state)
{
    const std::string& file = setup().results(151);
    std::int64_t lines = 0;
    for (auto _ : state) {
        cFileIO in;
        in.init(file);
        in.openFile("INPUT");
        lines = 0;
        while (in.moreData()) {
            benchmark::DoNotOptimize(in.getLine());
            ++lines;
        }
        in.closeFile();
    }
    state.counters["lines"] = double(lines);
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(file)).size());
}
BENCHMARK(BM_BaselineReadResultsLineByLine)->Unit(benchmark::kMillisecond);

// Layout and fill of the days given from First for 20 users: a week in half
// hours from 8 to 17 (range 7, interval 1), or 64 days in ten minutes round
// the clock (range 64, interval 5); the results file holds those days.
void BM_GridLayoutAndFill(benchmark::State& state)
{
    Setup& s = setup();
    const int days = int(state.range(0));
    const auto interval = std::int16_t(state.range(1));
    const auto toHour = std::int16_t(interval == 5 ? 23 : 17);
    const auto fromHour = std::int16_t(interval == 5 ? 0 : 8);
    glbResultsFile = s.results(days);
    for (auto _ : state) {
        SetupGridSeveralDays(s.grid.get(), First, std::int16_t(days), s.users.get(), interval,
                             fromHour, toHour);
        FillGridSeveralDays(s.users.get(), s.grid.get(), First, std::int16_t(days), true, true,
                            true);
    }
    state.counters["cells"] = double(s.grid->rowCount()) * s.grid->columnCount();
}
BENCHMARK(BM_GridLayoutAndFill)->Args({7, 1})->Args({64, 5})->Unit(benchmark::kMillisecond);

// A grid of as many rows and columns as the one above, one plain text in each
// cell: 149 x 23 for the week, 9,282 x 23 for the 64 days.
void BM_BaselinePlainCells(benchmark::State& state)
{
    QTableWidget grid(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) bench::fillPlainCells(grid, state.range(0) * state.range(1));
}
BENCHMARK(BM_BaselinePlainCells)->Args({149, 23})->Args({9282, 23})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        setup().grid.reset();
        setup().users.reset();
    });
}
