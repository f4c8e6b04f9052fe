#pragma once

#include <functional>
#include <string>

namespace daybrook {

// A line for the program's log from the platform layer, which sits below the
// log module (a lock refused). The log module puts its writer in place as
// the program starts; until then, and in a program without it (the diary
// server keeps a log of its own), the line goes to standard error. The
// writer it replaces comes back, for one put in place for a while.
std::function<void(const std::string& text)> setLogLineWriter(
    std::function<void(const std::string& text)> writer);
void writeLogLine(const std::string& text);

}  // namespace daybrook
