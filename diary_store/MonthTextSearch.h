#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace daybrook {

// The lines of month files that hold a text, cut as forEachLine cuts them (a
// line of joined records as the records it holds). The text is
// found without regard to the case of ASCII letters unless the search is
// case sensitive. An empty text finds every line that is not empty; a text
// holding CR or LF finds nothing, since no line holds a line end.
class MonthTextSearch {
public:
    using Found = std::function<void(std::string_view line)>;

    explicit MonthTextSearch(const std::string& text, bool caseSensitive = false);

    // Calls found for each line of the bytes that holds the text, in order.
    void searchBytes(std::string_view bytes, const Found& found);
    // Reads a month file through the capped reader (never through a link,
    // never a file over the month cap) and searches it. Anything but Ok says
    // why the file was not searched; the caller logs it and goes on.
    ReadStatus searchFile(const std::string& path, const Found& found);

private:
    std::string needle_;
    bool caseSensitive_;
    bool never_;
    std::string upper_;  // the bytes in upper case, kept for the next file
};

// Why a month file was skipped, for the log line of its search.
const char* skippedMonthReason(ReadStatus status);

}  // namespace daybrook
