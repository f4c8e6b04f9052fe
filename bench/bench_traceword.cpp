// Traceword's fresh run over a tree of 1,000,000 files in 20,000 folders, of
// which 1,000 were changed yesterday: the walk, the folder list, the file
// list, the scan and the events. The baseline is find doing the least the
// run must do: walking the same tree once on its file system and picking
// the regular files changed since two days ago.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "bench/BenchSupport.h"
#include "datatools/traceword/modTraceword.h"
#include "dialcraft/modFiles.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

using namespace daybrook;

namespace {

namespace fs = std::filesystem;

constexpr int Folders = 20000;
constexpr int FilesPerFolder = 50;
constexpr int Recent = 1000;

// The tree, made once: 200 folders of 100 sub-folders, 50 empty files in
// each sub-folder. The clock stands 30 days after the files were made, and
// every 1,000th file was changed yesterday by it.
struct Tree {
    QTemporaryDir tmp;
    std::string top;
    std::string root;
    std::string data;
    QDateTime now;

    Tree()
    {
        top = tmp.path().toStdString();
        root = top + "/home";
        data = top + "/data/";
        fs::create_directories(data);
        now = QDateTime::currentDateTime().addDays(30);
        const QDateTime yesterday = now.addDays(-1);
        struct timespec times[2] = {{yesterday.toSecsSinceEpoch(), 0},
                                    {yesterday.toSecsSinceEpoch(), 0}};
        int n = 0;
        for (int a = 0; a < Folders / 100; ++a) {
            const std::string upper = root + "/projects " + std::to_string(a);
            for (int b = 0; b < 100; ++b) {
                const std::string folder = upper + "/part " + std::to_string(b);
                fs::create_directories(folder);
                for (int f = 0; f < FilesPerFolder; ++f, ++n) {
                    const std::string file = folder + "/notes " + std::to_string(f) + ".txt";
                    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                    if (fd >= 0) {
                        if (n % (Folders * FilesPerFolder / Recent) == 0) ::futimens(fd, times);
                        ::close(fd);
                    }
                }
            }
        }
    }
};

Tree& tree()
{
    static Tree t;
    return t;
}

void prepare(Tree& t)
{
    setProgramFolder(t.top);
    setProgramName("traceword");
    setPrompt(std::make_shared<ScriptedPrompt>());
    setClock(std::make_shared<FixedClock>(t.now));
    glbLogLevel = 0;
    glbDiaryDatapath = t.data;
    glbCurrentDiaryFile = t.data + "D201501.dat";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(t.data, ec)) fs::remove(entry.path(), ec);
}

void BM_TracewordFreshRun(benchmark::State& state)
{
    Tree& t = tree();
    prepare(t);
    ScanResult result;
    std::int64_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(t);
        QListWidget list;
        state.ResumeTiming();
        CollectSubFolders(&list, t.root, "");
        std::int64_t folders = 0;
        SaveListboxToFile(&list, t.top + "/all-paths.txt", folders);
        files = BuildFileList(t.top + "/all-paths.txt", t.top + "/all-files.txt", folders, nullptr);
        gBoolStopScan = false;
        result = ScanFileList(t.top + "/all-files.txt", 2, files, {});
    }
    state.counters["files"] = static_cast<double>(files);
    state.counters["added"] = static_cast<double>(result.added);
}
BENCHMARK(BM_TracewordFreshRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BaselineFindNewer(benchmark::State& state)
{
    Tree& t = tree();
    const QString since = QString::fromStdString(FormatDate(t.now.addDays(-2), "yyyy-mm-dd"));
    std::int64_t found = 0;
    for (auto _ : state) {
        QProcess find;
        find.start("find",
                   {QString::fromStdString(t.root), "-xdev", "-type", "f", "-newermt", since});
        if (!find.waitForFinished(600000) || find.exitCode() != 0) {
            state.SkipWithError("find failed");
            break;
        }
        found = find.readAllStandardOutput().count('\n');
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_BaselineFindNewer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
