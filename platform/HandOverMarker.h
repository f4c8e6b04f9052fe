#pragma once

#include <string>
#include <string_view>

namespace daybrook {

// The ".OK" of a file handed over into a name that several machines of one
// user may write (ADD.TXT, message.txt, _CHANGE_REQUEST.TXT) begins with a
// line naming the bytes of the file it marks: their length and SHA-256. A
// marker written late, by a machine that stalled before it, then names
// bytes other than those of the file standing at the name by then, and does
// not mark that file. The line ends in CR LF like every other line of it.
std::string markerLineFor(std::string_view bytes);

enum class MarkerKind {
    Older,       // names no file (an older client's): marks whatever stands
    Naming,      // begins with a whole line naming the bytes it marks
    Unfinished,  // empty, or its first line not written whole: marks nothing yet
};
MarkerKind markerKind(std::string_view marker);

// The marker names exactly these bytes.
bool markerNames(std::string_view marker, std::string_view bytes);

}  // namespace daybrook
