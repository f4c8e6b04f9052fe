#include "foundation/modSysInfo.h"

#include "platform/Files.h"
#include "platform/ProgramInfo.h"

namespace daybrook {

std::string glbUserName;
std::string glbComputerName;

// Asked of the system once; a failure holds nothing, so the next call asks again.
std::string GetCurrentUserName()
{
    if (!glbUserName.empty()) return glbUserName;
    if (auto name = systemUserName()) glbUserName = *name;
    return glbUserName;
}

std::string GetCurrentComputerName()
{
    if (!glbComputerName.empty()) return glbComputerName;
    if (auto name = systemComputerName()) glbComputerName = *name;
    return glbComputerName;
}

}  // namespace daybrook

namespace daybrook {

std::string GetWindowsFolder()
{
    const std::string folder = "/usr/";
    return folderExists(folder) ? folder : std::string();
}

}  // namespace daybrook
