#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace daybrook {

// Almanor's menus start the suite's other programs, and the outside re-index
// and backup programs, from the program folder through LaunchDiaryTool.

// Completes the name with ".exe" when it does not end in ".EXE" (any case) and
// changes the caller's variable accordingly. When the program stands in the
// program folder it is started in a normal window that takes the focus;
// otherwise the user is told which program is missing. The caller learns
// nothing either way.
void LaunchDiaryTool(std::string& name);

// What LaunchDiaryTool starts programs with: StartProgram unless a test has
// plugged in a recorder. Setting an empty function goes back to StartProgram.
using DiaryToolStarter = std::function<void(const std::string& command, std::int16_t minimized)>;
void setDiaryToolStarter(DiaryToolStarter starter);

}  // namespace daybrook
