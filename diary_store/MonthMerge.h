#pragma once

#include <string>
#include <vector>

namespace daybrook {

// A line a save wants in a file, and the index of its record in the array.
struct WantedLine {
    std::string line;
    std::size_t record;
};

// The lines a save writes to a file: this program's own lines (in the order
// given) with its own additions and deletions applied to the file as it is
// now, then the lines other programs added since (in file order). A new
// event of this program whose identifier another program has taken
// meanwhile gets the next free one, in the line and in the array.
std::vector<std::string> mergeWithFile(std::vector<WantedLine>& wanted, const std::string* known,
                                       const std::string& current, const std::string& file);
// The lines, each with CR LF, after the lead.
std::string joinLines(const std::vector<std::string>& lines, const std::string& lead);
// The lines a save wrote, as the next save compares them.
std::string knownText(const std::vector<WantedLine>& wanted);
// The lines of the file as this program last knew them, or none.
const std::string* knownLinesOf(const std::string& file);

}  // namespace daybrook
