#include "foundation/modSysInfo.h"

#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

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

namespace daybrook {

namespace {

VersionInfoState gVersionInfo;

// The value a string of the original reader could hold: a 128-byte buffer
// with its NUL.
constexpr std::size_t VersionValueMax = 127;

}  // namespace

const std::string& VersionInfoState::value(const std::string& key) const
{
    for (std::size_t i = 0; i < VersionKeys.size(); ++i)
        if (equalsNoCase(VersionKeys[i], key)) return values[i];
    static const std::string none;
    return none;
}

VersionInfoState& versionInfoState()
{
    return gVersionInfo;
}

void resetVersionInfoState()
{
    gVersionInfo = VersionInfoState{};
}

bool ReadVersionInfo(const std::string& strFilename)
{
    // A file without a block keeps what the last block left: the texts are
    // overwritten only by a read that finds a translation.
    auto block = readVersionBlock(strFilename);
    if (!block) return false;
    gVersionInfo.block = std::move(block);
    const auto translation = gVersionInfo.block->firstTranslation();
    if (!translation) return false;
    gVersionInfo.translation = *translation;
    for (std::size_t i = 0; i < VersionKeys.size(); ++i)
        gVersionInfo.values[i] = GetVersionValue(VersionKeys[i]);
    return !trim(gVersionInfo.value("ProductVersion")).empty();
}

std::string GetVersionValue(const std::string& strKey)
{
    if (!gVersionInfo.block) return {};
    const auto value = gVersionInfo.block->stringValue(gVersionInfo.translation, strKey);
    if (!value) return {};
    return value->substr(0, VersionValueMax);
}

std::string GetFileVersionText(const std::string& strFilename)
{
    return ReadVersionInfo(strFilename) ? gVersionInfo.value("FileVersion") : std::string();
}

}  // namespace daybrook
