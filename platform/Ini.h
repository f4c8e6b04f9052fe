#pragma once

#include <string>

namespace daybrook {

// The profile-string reader and writer of the settings files. Section and
// key names match without regard to case (first match wins); a missing item
// reads as empty; values come back trimmed and without one enclosing pair of
// double or of single quotes, or a trailing ^Z. Lines end at CR LF, LF or a
// lone CR; a UTF-8 byte-order mark before the first line is skipped and kept
// on a write; a section name runs to the last ']' of its line; a bare name
// without '=' is that key with an empty value. A write creates what is
// missing, keeps every other line byte for byte, is atomic and holds the
// file's lock for the read-modify-write. A value holding CR or LF is refused
// and the file left as it was.
std::string profileRead(const std::string& path, const std::string& section,
                        const std::string& key);
// False when the key was not written, the file then as it was; reason (when
// given) then says why in words a user can read: the system's text for the
// error ("No space left on device"), "the file is in use by another program"
// or why the value or name was refused.
[[nodiscard]] bool profileWrite(const std::string& path, const std::string& section,
                                const std::string& key, const std::string& value,
                                std::string* reason = nullptr);

}  // namespace daybrook
