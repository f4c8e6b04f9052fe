// Sends messages through the network client's outbox as another program of
// the suite would, for the tests of several programs sending at once:
//   messagesender <program folder> <network folder> <count> <tag> [recipients]
// The settings file of the program folder names the local data folder.
// Message i reads "<tag> <i>", to "bob" unless recipients are named. Waits until the outbox is
// empty (other senders' messages included) or 120 seconds passed; exits 0 when it is.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/Wait.h"
#include "server_exchange/modNetworkClient.h"

using namespace daybrook;

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) return 2;
    QCoreApplication app(argc, argv);
    const std::string folder = argv[1];
    const int count = std::atoi(argv[3]);
    const std::string tag = argv[4];
    const std::string recipients = argc == 6 ? argv[5] : "bob";

    setProgramFolder(folder);
    setProgramName("messagesender");
    setPrompt(std::make_shared<ScriptedPrompt>());
    glbIniFile = joinPath(folder, "daybrook.ini");
    glbClientsNetworkDatapath = argv[2];

    for (int i = 0; i < count; ++i) SendMessageToUsers(recipients, tag + " " + std::to_string(i));
    QElapsedTimer waited;
    waited.start();
    while (!SendPendingMessages()) {
        if (waited.elapsed() > 120000) return 1;
        processEventsFor(2);
    }
    return 0;
}
