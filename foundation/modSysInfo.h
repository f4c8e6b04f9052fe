#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/VersionBlock.h"

namespace daybrook {

extern std::string glbUserName;
extern std::string glbComputerName;

std::string GetCurrentUserName();
std::string GetCurrentComputerName();

}  // namespace daybrook

namespace daybrook {

// The system's own folder, ending with '/'; empty when there is none.
//
// Linux has no Windows folder. Its nearest counterpart, the tree that holds
// the operating system's own programs and shared files, is /usr: that is what
// this gives. Looking below it for the original platform's files (screen
// savers in "system") simply finds none.
std::string GetWindowsFolder();

}  // namespace daybrook

namespace daybrook {

// The version strings of program files, read from their version blocks.
//
// True when the file's version block was read and its product version is not
// blank; the eight texts of the state then hold this file's values.
bool ReadVersionInfo(const std::string& strFilename);
// One string of the block read last, under the translation read last (at
// most 127 characters); empty when the block has no such string. The key
// matches without regard to case.
std::string GetVersionValue(const std::string& strKey);
// The file version of a file whose ReadVersionInfo is True, else empty.
std::string GetFileVersionText(const std::string& strFilename);

// The keys ReadVersionInfo fills, in the order it fills them.
inline constexpr std::array<const char*, 8> VersionKeys = {
    "CompanyName",    "FileDescription",  "FileVersion", "InternalName",
    "LegalCopyright", "OriginalFileName", "ProductName", "ProductVersion"};

// What the version reader keeps from one read to the next: the block and
// translation read last, and the eight texts (in the order of VersionKeys),
// which only a read that finds a translation overwrites.
struct VersionInfoState {
    std::optional<VersionBlock> block;
    std::string translation;  // eight upper-case hexadecimal digits
    std::array<std::string, VersionKeys.size()> values;

    const std::string& value(const std::string& key) const;
};
VersionInfoState& versionInfoState();
// Back to the state of a program that has read nothing (for tests).
void resetVersionInfoState();

}  // namespace daybrook
