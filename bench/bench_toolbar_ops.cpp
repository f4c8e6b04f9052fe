// The toolbar's changes to the diary for the server: taking a meeting out of
// a large month, and bookings arriving one after the other. The server is
// down, so each hand-over only leaves its marker; what is measured is the
// month's read, rewrite and appends under its lock.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"
#include "tidewire/modDaybrookToolbar.h"

using namespace daybrook;

namespace {

// Builds one stored record line, its fields joined by the unit separator \x1f: an ID of D, the
// date and a four-digit sequence, then the date, reference and time, then fixed fields (length 60,
// bob, Room 2, 3, Office) and the details. For 2001-03-10 with sequence 1 the ID is D200103100001.
std::string line(int year, int month, int day, int seq, const std::string& reference,
                 const std::string& time, const std::string& details)
{
    // snprintf cuts the line at 511 bytes; the details passed here keep each line near 100 bytes.
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "D%04d%02d%02d%04d\x1f%04d%02d%02d\x1f%s\x1f%s\x1f"
                  "60\x1f\x1f"
                  "bob\x1f"
                  "Room 2\x1f\x1f\x1f\x1f"
                  "3\x1f\x1f"
                  "Office\x1f%s\x1f",
                  year, month, day, seq, year, month, day, reference.c_str(), time.c_str(),
                  details.c_str());
    return buf;
}

// A month of the given number of lines of about 100 bytes; the meeting
// "Budget" of the 10th at 0930 stands twice in it.
std::string monthBytes(int year, int month, int lines)
{
    std::string bytes = "\r\n";
    for (int i = 0; i < lines; ++i) {
        char time[8];
        std::snprintf(time, sizeof time, "%02d%02d", 8 + i % 10, i % 60);
        // Day 1 + i % 28 and sequence 1 + i / 28 give each line its own ID: i = 29 is day 2,
        // sequence 2, and the highest sequence for 30,000 lines is 1,072.
        bytes += line(year, month, 1 + i % 28, 1 + i / 28, "Appointment", time,
                      "Event " + std::to_string(i) + " review budget plan") +
                 "\r\n";
        // The two Budget meetings go in after lines lines / 3 and 2 * lines / 3. For 30,000 lines
        // that is i = 10,000 and 20,000, both with sequence 9000. For 5,000 lines it is i = 1,666
        // and 3,333, with sequences 9066 and 9033.
        if (i == lines / 3 || i == 2 * lines / 3)
            bytes += line(year, month, 10, 9000 + i % 100, "Meeting", "0930", "Budget") + "\r\n";
    }
    return bytes;
}

// Made once, on the first call to fixture(); the month bytes stay in memory so each round can lay
// the file back down untimed.
struct Fixture {
    QTemporaryDir dir;
    std::string folder;
    std::string deleteMonth, deleteBytes;    // 30,000 lines
    std::string bookingMonth, bookingBytes;  // 5,000 lines

    Fixture()
    {
        folder = dir.path().toStdString();
        setProgramFolder(folder);
        setProgramName("bench");
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
        // Everything the toolbar writes stays in the temporary folder, its
        // settings file included.
        glbIniFile = folder + "/daybrook.ini";
        glbDiaryDatapath = folder + "/";
        gBoolServerAlive = false;
        deleteMonth = GetDiaryFileNameForDate(QDate(2001, 3, 1));
        deleteBytes = monthBytes(2001, 3, 30000);
        bookingMonth = GetDiaryFileNameForDate(QDate(2001, 4, 1));
        bookingBytes = monthBytes(2001, 4, 5000);
    }

    // The error_code overload of remove_all does not throw, so a missing outbox is no failure.
    void clearOutbox()
    {
        std::error_code ec;
        std::filesystem::remove_all(messageOutboxFolder(), ec);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_DeleteEventFromDiary30000LineMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    EventRecord meeting;
    // The ID here, D200103100001, is also that of the appointment for i = 9 (day 10, sequence 1);
    // the two stored Budget meetings carry D200103109000.
    ParseRecordLine(line(2001, 3, 10, 1, "Meeting", "0930", "Budget"), meeting);
    for (auto _ : state) {
        // The whole month is written back untimed before each delete, so every round starts from
        // the same 30,000 lines and not from the month the last round left.
        state.PauseTiming();
        writeFileAtomic(f.deleteMonth, f.deleteBytes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DeleteEventFromDiary(meeting, false));
    }
}

void BM_BaselineReadAndRewrite30000LineMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        writeFileAtomic(f.deleteMonth, f.deleteBytes);
        state.ResumeTiming();
        auto bytes = readFileCapped(f.deleteMonth, MonthFileCap);
        benchmark::DoNotOptimize(writeFileAtomic(f.deleteMonth, bytes.bytes));
    }
}

// All 100 bookings take sequence 1, so IDs repeat: i = 0 and i = 28 are both D200104010001, as is
// the month's own line for i = 0.
std::vector<std::string> bookings()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back(line(2001, 4, 1 + i % 28, 1, "Meeting", "1400",
                             "Booked " + std::to_string(i) + " planning"));
    return lines;
}

void BM_AddReceivedEvent100Into5000LineMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::vector<std::string> lines = bookings();
    for (auto _ : state) {
        state.PauseTiming();
        writeFileAtomic(f.bookingMonth, f.bookingBytes);
        // The outbox is emptied along with the month, so nothing the last round's hand-overs left
        // there carries into the next round.
        f.clearOutbox();
        state.ResumeTiming();
        for (const std::string& l : lines) benchmark::DoNotOptimize(AddReceivedEvent(l));
    }
}

void BM_BaselineAddDiaryRecord100Into5000LineMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::vector<std::string> lines = bookings();
    for (auto _ : state) {
        state.PauseTiming();
        writeFileAtomic(f.bookingMonth, f.bookingBytes);
        state.ResumeTiming();
        for (const std::string& l : lines) {
            EventRecord r;
            ParseRecordLine(l, r);
            benchmark::DoNotOptimize(AddDiaryRecord(r));
        }
    }
}

}  // namespace

BENCHMARK(BM_DeleteEventFromDiary30000LineMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineReadAndRewrite30000LineMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddReceivedEvent100Into5000LineMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineAddDiaryRecord100Into5000LineMonth)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Only a core application is made, since these benchmarks open no window.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
