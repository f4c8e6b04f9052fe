// Reading and writing one key of a settings file the size of a real one.
// The views read settings on every redisplay, with no cache.
#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <fstream>

#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

namespace {

std::string makeSettings(const QTemporaryDir& dir)
{
    const std::string file = dir.path().toStdString() + "/daybrook.ini";
    std::ofstream out(file, std::ios::binary);
    for (int s = 0; s < 20; ++s) {
        out << "[Section" << s << "]\r\n";
        for (int k = 0; k < 14; ++k)
            out << "Key" << k << "=value of key " << k << " in section " << s << "\r\n";
    }
    // 300 lines in all; the key read lives near the end.
    out << "[colour]\r\nbackground=16777215\r\n";
    return file;
}

void BM_ReadINI(benchmark::State& state)
{
    QTemporaryDir dir;
    daybrook::setProgramFolder(dir.path().toStdString());
    const std::string file = makeSettings(dir);
    for (auto _ : state) benchmark::DoNotOptimize(daybrook::ReadINI(file, "Colour", "Background"));
}
BENCHMARK(BM_ReadINI);

void BM_WriteINI(benchmark::State& state)
{
    QTemporaryDir dir;
    daybrook::setProgramFolder(dir.path().toStdString());
    const std::string file = makeSettings(dir);
    int i = 0;
    for (auto _ : state)
        if (!daybrook::WriteINI("Section10", "Key7", std::to_string(++i), file))
            state.SkipWithError("the settings file was not written");
}
BENCHMARK(BM_WriteINI);

// Baselines: the same file read whole, and read and rewritten whole (synced,
// renamed over) with nothing else done.
void BM_BaselineReadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string file = makeSettings(dir);
    for (auto _ : state) benchmark::DoNotOptimize(daybrook::readFileBytes(file));
}
BENCHMARK(BM_BaselineReadFile);

void BM_BaselineRewriteFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string file = makeSettings(dir);
    for (auto _ : state) daybrook::writeFileAtomic(file, *daybrook::readFileBytes(file));
}
BENCHMARK(BM_BaselineRewriteFile);

}  // namespace

BENCHMARK_MAIN();
