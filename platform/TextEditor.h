#pragma once

#include <string>
#include <vector>

namespace daybrook {

// The suite's settings name the text editor by its old stored name,
// "notepad.exe"; on this desktop that stands for the user's plain-text
// editor.

// True when a program named in the settings is that stored name: the file
// name "notepad.exe" or "notepad", in any case, with or without a folder.
bool namesDesktopTextEditor(const std::string& program);

// The desktop's plain-text editor as a program and its arguments (the
// program first), started without a file: the default application for
// "text/plain" of the user's and then the system's mimeapps.list (and the
// older defaults.list), as its desktop entry's Exec line gives it, or else a
// well-known editor found on the PATH. Empty when there is none.
std::vector<std::string> desktopTextEditorCommand();

}  // namespace daybrook
