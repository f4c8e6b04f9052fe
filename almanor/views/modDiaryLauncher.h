#pragma once

#include <string>

namespace daybrook {

// Almanor's menus start the suite's other programs, and the outside re-index
// and backup programs, from the program folder through LaunchDiaryTool.

// Completes the name with ".exe" when it does not end in ".EXE" (any case) and
// changes the caller's variable accordingly. When the program stands in the
// program folder it is started in a normal window that takes the focus;
// otherwise the user is told which program is missing. The caller learns
// nothing either way. The start goes through StartProgram, so tests see it
// through the program-starter seam (foundation/ProgramStarter.h).
void LaunchDiaryTool(std::string& name);

}  // namespace daybrook
