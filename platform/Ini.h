#pragma once

#include <string>

namespace daybrook {

// The profile-string reader and writer of the settings files. Section and
// key names match without regard to case (first match wins); a missing item
// reads as empty; values come back trimmed and without one enclosing pair of
// double quotes. A write creates what is missing, keeps every other line byte
// for byte, is atomic and holds the file's lock for the read-modify-write.
// A value holding CR or LF is refused and the file left as it was.
std::string profileRead(const std::string& path, const std::string& section,
                        const std::string& key);
bool profileWrite(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& value);

}  // namespace daybrook
