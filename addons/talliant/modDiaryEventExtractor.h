#pragma once

#include <string>

namespace daybrook {

// The installation folder of the older single-user diary, as its settings
// file names it; read through nativePath ("C:" is the home folder).
inline constexpr const char* DefaultDiaryFolder = "C:\\Program Files\\corvane\\diary";

// The diary data folder: [diary] dataPath of daybrook.ini in the program
// folder, else of diary.ini there, else of diary.ini in the default
// installation folder, else of diary.ini in the folder the user names. The
// value comes back as it stands; the empty text when none was found.
std::string FindDataPath();

}  // namespace daybrook
