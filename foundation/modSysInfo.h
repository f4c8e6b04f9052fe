#pragma once

#include <string>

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
