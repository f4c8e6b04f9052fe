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
// now, then the lines other programs added since (in file order). With
// newIds, a new event of this program whose identifier another program has
// taken meanwhile, or an event that both this program and another changed,
// gets the next free identifier of its date, in the line and in the array
// (glbDiaryEvents, which the wanted lines then come from): the file's
// version keeps its own, so no identifier stands twice. A line of the
// file that is not a whole record stays as it is; a line of joined records
// counts as the records it holds; a line of more fields that is not stays as
// the file holds it while the event it shows is wanted as it was known.
std::vector<std::string> mergeWithFile(std::vector<WantedLine>& wanted, const std::string* known,
                                       const std::string& current, const std::string& file,
                                       bool newIds);
// The lines, each with CR LF, after the lead.
std::string joinLines(const std::vector<std::string>& lines, const std::string& lead);
// The lines a save wrote, as the next save compares them.
std::string knownText(const std::vector<WantedLine>& wanted);
// The lines of the file as this program last knew them, or none.
const std::string* knownLinesOf(const std::string& file);

// Whether a whole-month save of size bytes stays within MonthFileCap, the
// most any reader of a month reads: a month past it would be out of reach
// of the whole suite. When not, a log line led by the caller's name says so
// and errno is EFBIG.
bool fitsMonthCap(const std::string& file, std::size_t size, const std::string& caller);

// How a whole-file save merges: what the file held as this program last knew
// it (or nothing), whether the lines are sorted, whether a taken identifier
// is renewed (see mergeWithFile), and the name its log lines carry. A file
// this program never read is written as its lines alone with wholeWhenUnknown,
// else merged with every line the file holds now.
struct MergeRules {
    const std::string* known;
    bool sorted;
    bool newIds;
    bool wholeWhenUnknown;
    std::string caller;
};
// Merges the wanted lines into the target and writes it, marker first, under
// the target's lock; count is the number of lines written. False, with the
// system's error number, when neither the file nor its marker changed.
bool saveMergedFile(const std::string& target, std::vector<WantedLine>& wanted,
                    const MergeRules& rules, std::size_t& count, int& error);

}  // namespace daybrook
