// A program of one user that asks the diary server whether it is there, or
// sends the keep-alive beside another program's questions, for the tests of
// the presence check:
//   presenceclient <program folder> <network folder> check <count> [<meeting folder> <checkers>]
//   presenceclient <program folder> <network folder> chat
//   presenceclient <program folder> <network folder> minute
// check: makes the presence check count times, one after the other, as
// Glimra and Pulsor make it; exits 0 when the server answered every one, 1
// at the first that found it silent. With a meeting folder, the checkers
// named start each check together: each leaves a file there and begins once
// the others' files for the same check stand.
// chat: the poll of a toolbar whose chat window is open, which sends the
// keep-alive every second; runs until it is stopped.
// minute: the once-a-minute keep-alive of a toolbar without its chat
// window, sent at the worst moments rather than waited for: as soon as a
// ping stands at the end of CHAT.TXT and as soon as CHAT.TXT.OK stands,
// once for each; runs until it is stopped.
// The settings file of the program folder names the local data folder.
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

using namespace daybrook;

namespace {

const std::string PingLine = "Hi there server! please make a CHAT.TXT.OK if you are there";

// What the keep-alive at the worst moment watches: whether the last line of
// CHAT.TXT is a ping, and whether the answer stands.
std::string checkUnderWay(const std::string& folder)
{
    const auto chat = readFileBytes(folder + "CHAT.TXT");
    bool pinged = false;
    if (chat)
        for (std::string_view line : splitLines(*chat))
            if (!line.empty()) pinged = line == PingLine;
    // Which file, at which size: a ping added or a new file is a new moment.
    struct stat st {};
    const std::string which = ::stat((folder + "CHAT.TXT").c_str(), &st) == 0
                                  ? std::to_string(st.st_ino) + ":" + std::to_string(st.st_size)
                                  : std::string();
    return std::string(pinged ? "ping " : "") +
           (fileExists(folder + "CHAT.TXT.OK") ? "answer " : "") + which;
}

// Leaves this checker's file for check i in the meeting folder and waits
// until every checker's stands; false when they do not within a minute.
bool meetForCheck(const std::string& meeting, int checkers, int i)
{
    const std::string ending = "." + std::to_string(i);
    writeFileAtomic(joinPath(meeting, std::to_string(::getpid()) + ending), "");
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int here = 0;
        if (const auto entries = listFolder(meeting))
            for (const FolderEntry& e : *entries) here += e.name.ends_with(ending) ? 1 : 0;
        if (here >= checkers) return true;
        if (waited.elapsed() > 60000) return false;
        processEventsFor(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    QCoreApplication app(argc, argv);
    const std::string folder = argv[1];
    const std::string mode = argv[3];

    setProgramFolder(folder);
    setProgramName("presenceclient");
    setPrompt(std::make_shared<ScriptedPrompt>());
    glbIniFile = joinPath(folder, "daybrook.ini");
    glbClientsNetworkDatapath = argv[2];
    glbDiaryDatapath = GetLocalDiaryFolder();

    if (mode == "check" && (argc == 5 || argc == 7)) {
        const int count = std::atoi(argv[4]);
        for (int i = 0; i < count; ++i) {
            if (argc == 7 && !meetForCheck(argv[5], std::atoi(argv[6]), i)) {
                std::cerr << "the other checkers did not come to check " << i + 1 << std::endl;
                return 3;
            }
            CheckServerAlive();
            if (!gBoolServerAlive) {
                std::cerr << "presence check " << i + 1 << " of " << count << " found no server"
                          << std::endl;
                return 1;
            }
        }
        return 0;
    }

    // The toolbar's poll, alive since its own check: with nothing delivered
    // it sends the keep-alive.
    gBoolServerAlive = gBoolNetworkPathFound = true;
    glbPingEachMinute = "YES";
    if (mode == "chat" && argc == 4) {
        gBoolChatMode = true;
        for (;;) {
            CheckIncomingFiles();
            processEventsFor(1000);
        }
    }
    if (mode == "minute" && argc == 4) {
        std::string seen = checkUnderWay(glbClientsNetworkDatapath);
        for (;;) {
            const std::string now = checkUnderWay(glbClientsNetworkDatapath);
            if (now != seen && (now.starts_with("ping") || now.find("answer") != std::string::npos))
                CheckIncomingFiles();
            seen = checkUnderWay(glbClientsNetworkDatapath);
            processEventsFor(1);
        }
    }
    return 2;
}
