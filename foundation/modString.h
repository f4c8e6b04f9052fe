#pragma once

#include <cstdint>
#include <string>

namespace daybrook {

// Every carriage return and every line feed becomes one blank (CR LF: two).
std::string StripLineBreaks(const std::string& text);
// The text up to its first NUL character; the whole text when it holds none.
std::string TrimAtNull(const std::string& text);
// The folder, given a trailing separator when it has none (the caller's text
// keeps it), followed by the name.
std::string JoinPath(std::string& folder, const std::string& name);
// First character upper case, the rest lower case, stored back in the caller's
// text. An empty text is logged and left as it is.
std::string MakeProperCase(std::string& text);
// Appends blanks while the length is n or less, so a shorter text comes back
// n + 1 characters long; the caller's text is changed too.
std::string PadRight(std::string& text, std::int16_t n);
// The whole file: with lineMode 0 its bytes as stored, otherwise every line
// followed by CR LF. An unreadable file is reported and gives an empty text.
std::string ReadTextFile(const std::string& path, std::int16_t lineMode);

}  // namespace daybrook
