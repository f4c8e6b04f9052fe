// The exchange's two heavy steps: filtering and handing over a month file,
// and a search over everybody's diaries answered by a real diary-server;
// and the toolbar's once-a-second send when there is nothing to send.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

using namespace daybrook;

namespace {

const char* const Words[] = {
    "review", "budget",   "report",  "client", "draft",  "call",    "plan",   "notes",  "team",
    "weekly", "server",   "invoice", "audit",  "launch", "lunch",   "hiring", "design", "sprint",
    "travel", "contract", "renewal", "survey", "quota",  "backlog", "demo"};
constexpr int WordCount = sizeof(Words) / sizeof(Words[0]);

// Lines of about 150 bytes: appointments, meetings, file usage and a few
// private events, as a busy diary holds them.
std::string generateMonth(int year, int month, int lines, unsigned seed, bool leadingEmptyLine)
{
    static const char* references[] = {"Appointment", "PCFile", "Meeting", "Phone"};
    std::mt19937 rng(seed);
    std::string out = leadingEmptyLine ? "\r\n" : "";
    std::map<int, int> perDay;
    char buf[512];
    for (int i = 0; i < lines; ++i) {
        const int day = 1 + static_cast<int>(rng() % 28);
        const int seq = ++perDay[day];
        std::string details = "Event " + std::to_string(i);
        for (int w = 0; w < 3; ++w) details += std::string(" ") + Words[rng() % WordCount];
        std::snprintf(buf, sizeof buf,
                      "D%04d%02d%02d%04d\x1f%04d%02d%02d\x1f%s\x1f%02d%02d\x1f%d\x1f"
                      "%s\x1fjsmith\x1f/home/jsmith/Documents/file%d.odt\x1fJ%03d\x1f\x1f\x1f%d\x1f"
                      "%s\x1fOffice\x1f%s\x1f\r\n",
                      year, month, day, seq, year, month, day, references[rng() % 4],
                      static_cast<int>(8 + rng() % 10), static_cast<int>(rng() % 60),
                      static_cast<int>(15 * (1 + rng() % 8)), i % 5 == 0 ? "PCFile" : "",
                      static_cast<int>(rng() % 1000), static_cast<int>(rng() % 1000),
                      static_cast<int>(1 + rng() % 5), i % 17 == 0 ? "Private" : "",
                      details.c_str());
        out += buf;
    }
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    std::string data, share, alice;
    std::map<int, std::string> months;  // lines -> month file

    Fixture()
    {
        setProgramFolder(dir.path().toStdString());
        setProgramName("bench");
        setPrompt(std::make_shared<ScriptedPrompt>());
        glbLogLevel = 0;
        glbIniFile = joinPath(dir.path().toStdString(), "daybrook.ini");
        data = dir.path().toStdString() + "/data/";
        share = dir.path().toStdString() + "/share";
        alice = share + "/u00/";
        QDir().mkpath(QString::fromStdString(data));
        QDir().mkpath(QString::fromStdString(alice));
        if (!profileWrite(glbIniFile, "diary", "dataPath", data)) std::abort();
        glbDiaryDatapath = data;
        glbClientsNetworkDatapath = alice;
        // Each hand-over reads its level from the settings.
        if (!profileWrite(glbIniFile, "network", "security", "2")) std::abort();
        int month = 1;
        for (int lines : {1000, 10000, 50000}) {
            char name[32];
            std::snprintf(name, sizeof name, "D2001%02d.dat", month);
            const std::string file = data + name;
            writeFileAtomic(file, generateMonth(2001, month, lines, lines, true));
            months[lines] = file;
            ++month;
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_SendDataFileToServer(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string file = f.months.at(static_cast<int>(state.range(0)));
    const std::string handed = f.alice + file.substr(file.rfind('/') + 1) + "_NET";
    gBoolServerAlive = true;
    for (auto _ : state) {
        if (!SendDataFileToServer(file, true)) state.SkipWithError("not handed over");
        state.PauseTiming();
        // What the server does: take the copy, then its marker.
        std::remove(handed.c_str());
        std::remove((handed + ".OK").c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(readFileBytes(file)->size()));
}

// The toolbar's once-a-second send with no marker waiting, as it runs all
// day: it reads the security level from the settings each time, so that a
// level set in another program counts from the next hand-over.
void BM_OnceASecondSendWithNothingToSend(benchmark::State& state)
{
    Fixture& f = fixture();
    gBoolServerAlive = true;
    for (auto _ : state) UpdateServerWithChangedFiles(f.data);
}

// That read alone.
void BM_SecurityLevelNow(benchmark::State& state)
{
    fixture();
    for (auto _ : state) benchmark::DoNotOptimize(SecurityLevelNow());
}

// 20 users with 24 stored months of 1,000 lines each, served by the real
// program; the client is the first user and asks for all twenty.
struct SearchFixture {
    QProcess server;
    std::string users;

    SearchFixture()
    {
        Fixture& f = fixture();
        const std::string store = f.share + "/.diary-server/diaries/";
        for (int u = 0; u < 20; ++u) {
            char user[8];
            std::snprintf(user, sizeof user, "u%02d", u);
            users += std::string(user) + ", ";
            QDir().mkpath(QString::fromStdString(f.share + "/" + user));
            QDir().mkpath(QString::fromStdString(store + user));
            for (int m = 0; m < 24; ++m) {
                char name[32];
                std::snprintf(name, sizeof name, "D%04d%02d.dat", 2000 + m / 12, 1 + m % 12);
                writeFileAtomic(store + user + "/" + name,
                                generateMonth(2000 + m / 12, 1 + m % 12, 1000,
                                              static_cast<unsigned>(u * 100 + m), false));
            }
        }
        // At its default poll interval, as users have it: the answer's speed
        // is the server's wake-up and search, not a poll made fast for the run.
        const QString program = QCoreApplication::applicationDirPath() + "/../diary-server";
        server.setProgram(program);
        server.setArguments({QString::fromStdString(f.share)});
        // Its log lines are not read here; a full pipe would stop it.
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start();
        server.waitForStarted(5000);
        // Started once it has handed every user the user list.
        for (int i = 0; i < 500 && !fileExists(f.share + "/u19/USERS.TXT"); ++i)
            QThread::msleep(10);
    }
    ~SearchFixture()
    {
        server.terminate();
        if (!server.waitForFinished(5000)) server.kill();
    }
};

// Made on first use and stopped before the application goes.
std::unique_ptr<SearchFixture>& searchHolder()
{
    static std::unique_ptr<SearchFixture> f;
    return f;
}

SearchFixture& searchFixture()
{
    if (!searchHolder()) searchHolder() = std::make_unique<SearchFixture>();
    return *searchHolder();
}

void BM_SearchAnswer(benchmark::State& state)
{
    SearchFixture& s = searchFixture();
    if (s.server.state() != QProcess::Running) {
        state.SkipWithError("diary-server did not start");
        return;
    }
    gBoolServerAlive = true;
    const std::string detail = state.range(0) == 0 ? "" : "contract";
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::string answer = ClientDiaryRequest(detail, s.users, "20000101", "20011231");
        if (answer.empty()) state.SkipWithError("no answer");
        lines = static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '\n'));
    }
    state.counters["answer_lines"] = static_cast<double>(lines);
}

// The server's part of a search: from the request written (as the client
// writes it, the file and then its ".OK") to the answer readable, read in
// one read. The wait looks for the answer's ".OK" every 0.2 ms, so what is
// measured is the server's wake-up, search and answer.
void BM_SearchAnswerServerSide(benchmark::State& state)
{
    SearchFixture& s = searchFixture();
    if (s.server.state() != QProcess::Running) {
        state.SkipWithError("diary-server did not start");
        return;
    }
    const std::string folder = fixture().alice;
    const std::string detail = state.range(0) == 0 ? "" : "contract";
    const std::string request = "[search]\r\ndetail=" + detail +
                                "\r\ndateStart=20000101\r\ndateEnd=20011231\r\nusers=" + s.users +
                                "\r\n\r\n\r\n";
    std::size_t lines = 0;
    for (auto _ : state) {
        writeFileAtomic(folder + "REQUEST.TXT", request);
        writeFileAtomic(folder + "REQUEST.TXT.OK", "Finished writing request to server\r\n");
        QElapsedTimer waited;
        waited.start();
        while (!fileExists(folder + "RESULTS.TXT.OK") && waited.elapsed() < 30000) ::usleep(200);
        const auto answer = readFileBytes(folder + "RESULTS.TXT");
        if (!answer) state.SkipWithError("no answer");
        lines =
            answer ? static_cast<std::size_t>(std::count(answer->begin(), answer->end(), '\n')) : 0;
        state.PauseTiming();
        for (const char* name : {"RESULTS.TXT", "RESULTS.TXT.OK", "REQUEST.TXT", "REQUEST.TXT.OK"})
            std::remove((folder + name).c_str());
        state.ResumeTiming();
    }
    state.counters["answer_lines"] = static_cast<double>(lines);
}

// Baselines on the same files. A hand-over reads the month and writes it
// twice (the filtered copy beside it, then the copy in the network folder):
// the same bytes read once and written twice, synced, with nothing else
// done. A search reads every stored month: grep -c over the same files.
void BM_BaselineReadAndWriteTwice(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string file = f.months.at(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto bytes = readFileBytes(file);
        benchmark::DoNotOptimize(writeFileAtomic(f.data + "baseline_NET", *bytes));
        benchmark::DoNotOptimize(writeFileAtomic(f.alice + "baseline_NET", *bytes));
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(readFileBytes(file)->size()));
    std::remove((f.data + "baseline_NET").c_str());
    std::remove((f.alice + "baseline_NET").c_str());
}

void BM_BaselineGrepCount(benchmark::State& state)
{
    searchFixture();
    const QString store = QString::fromStdString(fixture().share + "/.diary-server/diaries");
    const QString pattern = state.range(0) == 0 ? "" : "contract";
    for (auto _ : state) {
        QProcess grep;
        grep.start("grep", {"-c", "-r", "-i", pattern, store});
        if (!grep.waitForFinished(60000)) state.SkipWithError("grep did not finish");
        benchmark::DoNotOptimize(grep.readAllStandardOutput());
    }
}

}  // namespace

// Each month size, five times over.
void monthSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
    b->Repetitions(5)->ReportAggregatesOnly(true);
}
// Arg 1: a word in about one line in eight; arg 0: every line of the two years.
void searches(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_SendDataFileToServer)->Apply(monthSizes);
BENCHMARK(BM_SearchAnswer)->Apply(searches);
BENCHMARK(BM_SearchAnswerServerSide)->Apply(searches);
BENCHMARK(BM_BaselineReadAndWriteTwice)->Apply(monthSizes);
BENCHMARK(BM_BaselineGrepCount)->Apply(searches);
BENCHMARK(BM_OnceASecondSendWithNothingToSend)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SecurityLevelNow)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    // Window events are let run while a file is filtered, as in the toolbar.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    searchHolder().reset();
    benchmark::Shutdown();
    return 0;
}
