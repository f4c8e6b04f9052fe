// The folder picker's listing of a clicked node: a folder of 10,000
// sub-folders read, sorted and added to the tree, against a bare readdir of
// the same folder. QDir's listing of the folders, which looks at every entry
// on its own, stands beside them for comparison.

#include <dirent.h>
#include <sys/stat.h>
#include <QApplication>
#include <QDir>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "dialcraft/frmBrowseFolders.h"
#include "dialcraft/modFiles.h"

namespace daybrook::bench {
namespace {

constexpr int Folders = 10000;

// Made once for the program: a folder of Folders empty sub-folders with
// names of mixed case.
const std::string& bigFolder()
{
    static std::unique_ptr<QTemporaryDir> tmp;
    static std::string path;
    if (!tmp) {
        tmp = std::make_unique<QTemporaryDir>();
        path = tmp->path().toStdString() + "/big";
        ::mkdir(path.c_str(), 0755);
        char name[64];
        for (int i = 0; i < Folders; ++i) {
            std::snprintf(name, sizeof name, "/%s Folder %05d", i % 2 ? "project" : "Letters",
                          (i * 7919) % Folders);
            ::mkdir((path + name).c_str(), 0755);
        }
    }
    return path;
}

void BM_AddSubFoldersToNode10000(benchmark::State& state)
{
    const std::string folder = bigFolder();
    // The picker's own tree, shown, with the folder as a node beside its
    // drives, expanded like a drive node: the view lays the new rows out.
    frmBrowseFolders picker;
    picker.Form_Load();
    picker.show();
    auto* node = new QStandardItem(QStringLiteral("big"));
    node->setData(QByteArray::fromStdString(folder), FolderPathRole);
    node->setData(QByteArray::fromStdString(folder + "Dir"), NodeKeyRole);
    picker.tvwModel->item(0)->appendRow(node);
    picker.tvwControl->setExpanded(node->index(), true);
    QTreeView* view = picker.tvwControl;
    for (auto _ : state) {
        state.PauseTiming();
        node->removeRows(0, node->rowCount());
        QApplication::processEvents();
        state.ResumeTiming();
        AddSubFoldersToNode(view, node);
        QApplication::processEvents();
        benchmark::DoNotOptimize(node->rowCount());
    }
    if (node->rowCount() != Folders) state.SkipWithError("not every folder was added");
}
BENCHMARK(BM_AddSubFoldersToNode10000)->Unit(benchmark::kMillisecond);

void BM_BaselineReaddir10000(benchmark::State& state)
{
    const std::string folder = bigFolder();
    for (auto _ : state) {
        DIR* dir = ::opendir(folder.c_str());
        int entries = 0;
        while (::readdir(dir)) ++entries;
        ::closedir(dir);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_BaselineReaddir10000)->Unit(benchmark::kMillisecond);

void BM_QDirEntryList10000(benchmark::State& state)
{
    const QDir dir(QString::fromStdString(bigFolder()));
    for (auto _ : state) {
        const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(BM_QDirEntryList10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daybrook::bench

int main(int argc, char** argv)
{
    return daybrook::bench::runWidgetBenchmarks(argc, argv);
}
