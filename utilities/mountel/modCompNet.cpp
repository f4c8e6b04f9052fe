#include "utilities/mountel/modCompNet.h"

#include "platform/LogLine.h"
#include "platform/NetworkShares.h"

namespace daybrook {

bool MapNetworkDrive(const std::string& driveText, const std::string& remotePath,
                     const std::optional<std::string>& password,
                     const std::optional<std::string>& userName)
{
    if (driveText.empty()) return false;
    // gvfs takes credentials only from the desktop or by asking: they are
    // never put on a command line or into a file.
    if (password || userName) writeLogLine("map drive: a given user name or password is not used");
    return connectNetworkDrive(driveText.front(), remotePath);
}

}  // namespace daybrook
