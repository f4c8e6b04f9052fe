/*
 * Pulsor's steps that need no window: the time stamp on each status line, reading the network
 * folder from the settings, testing that folder and wording the verdict, all through shared
 * globals.
 */
#include "utilities/pulsor/modPulsor.h"

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

std::string GetTimeStampText()
{
    return FormatDate(clockNow(), "yyyy-mm-dd ddd hh:nn:ss") + "  ";
}

std::string ReadPulsorNetworkDatapath()
{
    ReadINI(glbIniFile, "Network", "datapath");
    const std::string value = ReadINI(glbIniFile, "Network", "datapath");
    return value.empty() ? value : nativePath(value);
}

void CheckNetworkDataPath()
{
    // An empty folder name counts as missing, so folderExists is never asked about it.
    if (!glbClientsNetworkDatapath.empty() && folderExists(glbClientsNetworkDatapath)) {
        gBoolNetworkPathFound = true;
        return;
    }
    WriteLog("Cant find network datapath " + glbClientsNetworkDatapath + " - Running Local", 0);
    gBoolServerAlive = false;
    gBoolNetworkPathFound = false;
}

std::string ServerVerdictText()
{
    return gBoolServerAlive ? " Server OK" : " Server not responding";
}

}  // namespace daybrook
