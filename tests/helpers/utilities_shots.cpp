// Writes pictures of the network and version utilities' windows into a
// folder, for a developer to look at:
//   QT_QPA_PLATFORM=offscreen utilities_shots <output folder>
// Mountel's window on a made-up network folder of two servers: with the
// diary server's shares, with every share, and after a drive was mapped;
// Pulsor after one press of "Ping Server" that the server answered;
// Verscope on a program folder holding most of the suite's programs of this
// build. Nothing outside a temporary folder is written.

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <memory>

#include "CaptionFit.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "utilities/mountel/MountelControls.h"
#include "utilities/mountel/frmMapServerPath.h"
#include "utilities/mountel/modMountel.h"
#include "utilities/pulsor/frmPulsor.h"
#include "utilities/verscope/frmDaybrookInfo.h"

using namespace daybrook;

namespace {

using daybrook::shots::save;

void selectEntry(QListWidget* list, const char* entry)
{
    const auto found = list->findItems(QString::fromLatin1(entry), Qt::MatchExactly);
    if (found.isEmpty())
        std::fprintf(stderr, "no entry %s\n", entry);
    else
        list->setCurrentItem(found.first());
}

// The network: the diary server DEMOSERVER sharing DAYBROOK (with its users
// folder) and PUBLIC, and a file server whose NETDATA counts as the diary
// server's too.
void makeNetwork(const std::string& work)
{
    const std::string network = joinPath(work, "network");
    for (const char* folder :
         {"DEMOSERVER/DAYBROOK/users/demo", "DEMOSERVER/DAYBROOK/users/colleague",
          "DEMOSERVER/DAYBROOK/users/.diary-server", "DEMOSERVER/PUBLIC", "FILESERVER/NETDATA",
          "FILESERVER/SCANS", "FILESERVER/ACCOUNTS"})
        QDir().mkpath(QString::fromStdString(joinPath(network, folder)));
    qputenv("DAYBROOK_NETWORK_FOLDER", QByteArray::fromStdString(network));
    // Drives mapped here stay in the temporary folder.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(joinPath(work, "data")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(joinPath(work, "config")));
}

bool serverShares(const QString& out, const std::string&)
{
    frmMapServerPath window;
    window.Form_Load();
    selectEntry(window.lstSharedFolders, "//DEMOSERVER/DAYBROOK");
    return save(&window, out, "mountel_server_shares.png");
}

bool allShares(const QString& out, const std::string&)
{
    if (!WriteINI("path", "default", "/home/demo/daybrook/", mountelIniFile())) return false;
    frmMapServerPath window;
    window.Form_Load();
    selectEntry(window.lstNetworkPaths, "//FILESERVER/NETDATA");
    const bool ok = save(&window, out, "mountel_all_shares.png");
    return WriteINI("path", "default", "", mountelIniFile()) && ok;
}

bool mapped(const QString& out, const std::string&)
{
    frmMapServerPath window;
    window.Form_Load();
    selectEntry(window.lstSharedFolders, "//DEMOSERVER/DAYBROOK");
    window.cmdMap_Click();
    selectEntry(window.dirNetworkPath, "demo");
    return save(&window, out, "mountel_mapped.png");
}

// Pulsor after a press; a stand-in for the server answers the ping the way
// the server does, by leaving CHAT.TXT.OK beside CHAT.TXT.
bool shootPulsor(const QString& out, const std::string& folder)
{
    setClock(std::make_shared<FixedClock>(QDateTime(QDate(2024, 3, 12), QTime(10, 20, 5))));
    const std::string mine = joinPath(folder, "share/alice/");
    QDir().mkpath(QString::fromStdString(mine));
    if (!writeFileAtomic(joinPath(folder, "daybrook.ini"),
                         "[diary]\r\ndataPath=" + joinPath(folder, "data/") +
                             "\r\n[Network]\r\ndatapath=" + mine + "\r\n"))
        return false;
    frmPulsor window;
    if (!window.Form_Load()) return false;
    window.show();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (fileExists(mine + "CHAT.TXT")) writeFileAtomic(mine + "CHAT.TXT.OK", "OK");
    });
    answer.start(100);
    window.cmdPing->click();
    answer.stop();
    return shots::save(&window, out, "pulsor.png");
}

// The programs of this build beside the shot program's folder, placed in a
// program folder of their own; Spandial is not one of them, so its row
// stays short as on any installation without it.
bool versionReport(const QString& out, const std::string&)
{
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString();
    const std::string built = QCoreApplication::applicationDirPath().toStdString() + "/..";
    for (const char* name : {"almanor", "tidewire", "dialcraft", "gatherly", "traceword",
                             "verscope", "talliant", "rawmill", "mountel"}) {
        // A program not built yet stays out, as on an installation without it.
        const std::string from = joinPath(built, name), to = joinPath(folder, name);
        if (fileExists(from) && ::link(from.c_str(), to.c_str()) != 0)
            QFile::copy(QString::fromStdString(from), QString::fromStdString(to));
    }
    writeFileAtomic(joinPath(folder, "daybrook.ini"),
                    "[diary]\r\ndataPath=/home/demo/daybrook/data/\r\n[Network]\r\n"
                    "datapath=//DEMOSERVER/DAYBROOK/users/demo/\r\nsecurity=2\r\n");
    const std::string before = programFolder();
    setProgramFolder(folder);
    setProgramName("verscope");
    bool ok = false;
    {
        frmDaybrookInfo window;
        window.Form_Load();
        window.lvPrograms->setCurrentItem(window.lvPrograms->topLevelItem(0));
        ok = shots::headingsWhole(&window, out + "/verscope.png");
        ok = save(&window, out, "verscope.png") && ok;
    }
    setProgramFolder(before);
    setProgramName("mountel");
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "utilities_shots");
    if (out.isEmpty()) return 2;

    // A program folder of its own, and boxes that only record.
    QTemporaryDir tmp;
    setProgramFolder(tmp.path().toStdString());
    setProgramName("mountel");
    setPrompt(std::make_shared<ScriptedPrompt>());
    makeNetwork(programFolder());

    // One entry per window.
    const std::function<bool(const QString&, const std::string&)> pictures[] = {
        serverShares, allShares, mapped, shootPulsor, versionReport};
    bool ok = true;
    for (const auto& picture : pictures) ok = picture(out, programFolder()) && ok;
    return ok ? 0 : 1;
}
