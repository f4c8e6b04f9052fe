// Writes pictures of the network and version utilities' windows into a
// folder, for a developer to look at:
//   QT_QPA_PLATFORM=offscreen utilities_shots <output folder>
// Mountel's window on a made-up network folder of two servers: with the
// diary server's shares, with every share, and after a drive was mapped.
// Nothing outside a temporary folder is written.

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "CaptionFit.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "utilities/mountel/frmMapServerPath.h"
#include "utilities/mountel/modMountel.h"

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
          "DEMOSERVER/PUBLIC", "FILESERVER/NETDATA", "FILESERVER/SCANS", "FILESERVER/ACCOUNTS"})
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
    WriteINI("path", "default", "/home/demo/daybrook/", mountelIniFile());
    frmMapServerPath window;
    window.Form_Load();
    selectEntry(window.lstNetworkPaths, "//FILESERVER/NETDATA");
    const bool ok = save(&window, out, "mountel_all_shares.png");
    WriteINI("path", "default", "", mountelIniFile());
    return ok;
}

bool mapped(const QString& out, const std::string&)
{
    frmMapServerPath window;
    window.Form_Load();
    selectEntry(window.lstSharedFolders, "//DEMOSERVER/DAYBROOK");
    window.cmdMap_Click();
    return save(&window, out, "mountel_mapped.png");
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

    // One entry per window; Pulsor's and Verscope's windows add theirs here.
    const std::function<bool(const QString&, const std::string&)> pictures[] = {serverShares,
                                                                                allShares, mapped};
    bool ok = true;
    for (const auto& picture : pictures) ok = picture(out, programFolder()) && ok;
    return ok ? 0 : 1;
}
