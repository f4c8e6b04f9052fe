/*
 * Gives "/usr/" as the system folder when that folder exists, else an empty text.
 */
#include "foundation/modSysInfoHelpers.h"

#include "platform/Files.h"

namespace daybrook {

std::string GetWindowsFolder()
{
    const std::string folder = "/usr/";
    return folderExists(folder) ? folder : std::string();
}

}  // namespace daybrook
