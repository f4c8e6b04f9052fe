// The user list "USERS.TXT" as the toolbar and the search windows list it,
// in both kinds of list, with the server counted as alive and as not.
#include <QListWidget>
#include <QTreeWidget>

#include "FuzzSupport.h"
#include "foundation/modConfig.h"
#include "server_exchange/modNetworkClient.h"

using namespace daybrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& scratch = fuzz::Scratch::get();
    static bool once = [&] {
        // The local copy is read from the diary folder, the live one from
        // the user's network folder: both are the scratch folder.
        glbIniFile = scratch.path("daybrook.ini");
        scratch.putText("daybrook.ini", "[diary]\r\ndataPath=" + scratch.folder() + "/\r\n");
        glbClientsNetworkDatapath = scratch.folder() + "/alice/";
        QDir().mkpath(QString::fromStdString(glbClientsNetworkDatapath));
        return true;
    }();
    (void)once;
    scratch.put("USERS.TXT", data, size);
    scratch.put("alice/USERS.TXT", data, size);

    static QListWidget list;
    static QTreeWidget tree;
    tree.setProperty(ListViewCheckBoxesProperty, size % 2 == 0);
    for (bool alive : {false, true}) {
        gBoolServerAlive = alive;
        LoadUserList(&list);
        LoadUserList(&tree);
    }
    return 0;
}
