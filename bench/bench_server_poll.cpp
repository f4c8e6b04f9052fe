// One poll of an idle diary server: every user's folder looked at and
// nothing to answer, the cost a large office pays on every poll (where its
// share is a network one) or on every walk of its safety net.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "diary_server/DiaryServer.h"
#include "platform/Files.h"

using namespace daybrook;

namespace {

// A root of users whose folders hold what a running office leaves there:
// the server's own files, a keep-alive and the log-on and log-off files.
struct Office {
    QTemporaryDir dir;
    std::string root;
    std::unique_ptr<DiaryServer> server;

    explicit Office(int users)
    {
        root = dir.path().toStdString() + "/share";
        for (int u = 0; u < users; ++u) {
            char name[16];
            std::snprintf(name, sizeof name, "u%04d", u);
            const std::string folder = joinPath(root, name);
            QDir().mkpath(QString::fromStdString(folder));
            writeFileAtomic(joinPath(folder, "CHAT.TXT"), "20000101 09:05:07\r\n");
            writeFileAtomic(joinPath(folder, "ALIVE.TXT"), "20000101,09:00:00,x,logged on\r\n");
            writeFileAtomic(joinPath(folder, "DEAD.TXT"), "20000101,08:00:00,x,logged off\r\n");
        }
        server = std::make_unique<DiaryServer>(root, [](const std::string&) {});
        server->start();
        // The first polls send the user list and the pick lists; after them
        // the office is idle.
        server->poll();
        server->poll();
    }
};

Office& office(int users)
{
    static std::map<int, std::unique_ptr<Office>> offices;
    auto& o = offices[users];
    if (!o) o = std::make_unique<Office>(users);
    return *o;
}

void BM_IdleServerPoll(benchmark::State& state)
{
    Office& o = office(static_cast<int>(state.range(0)));
    for (auto _ : state) o.server->poll();
}

// The walk that stands as a safety net where every folder is watched: each
// folder's stamp looked at, and nothing changed.
void BM_IdleServerSafetyWalk(benchmark::State& state)
{
    Office& o = office(static_cast<int>(state.range(0)));
    for (auto _ : state) o.server->pollChangedFolders();
}

// The floor: the root and each user's folder listed once, with nothing
// looked at in them (the root is the first watched folder).
void BM_BaselineListUserFolders(benchmark::State& state)
{
    Office& o = office(static_cast<int>(state.range(0)));
    auto list = [](const std::string& folder) {
        std::size_t n = 0;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (::readdir(d) != nullptr) ++n;
            ::closedir(d);
        }
        return n;
    };
    for (auto _ : state) {
        std::size_t n = 0;
        for (const std::string& folder : o.server->watchedFolders()) n += list(folder);
        benchmark::DoNotOptimize(n);
    }
}

void offices(benchmark::internal::Benchmark* b)
{
    b->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_IdleServerPoll)->Apply(offices);
BENCHMARK(BM_IdleServerSafetyWalk)->Apply(offices);
BENCHMARK(BM_BaselineListUserFolders)->Apply(offices);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
