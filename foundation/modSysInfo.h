#pragma once

#include <string>

namespace daybrook {

extern std::string glbUserName;
extern std::string glbComputerName;

std::string GetCurrentUserName();
std::string GetCurrentComputerName();

}  // namespace daybrook
