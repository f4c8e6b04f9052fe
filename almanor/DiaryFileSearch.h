#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// The kinds of events the power search lists, by the index of its list.
enum class SearchEventType : int { All = 0, Normal = 1, PCUsage = 2, FileUsage = 3 };

// One search over month files: every record line that holds the text, whose
// date lies between sd and ed (yyyymmdd, both included) and whose kind is
// wanted.
struct DiaryFileSearch {
    std::vector<std::string> files;  // full paths; empty entries are skipped
    std::string sd;
    std::string ed;
    std::string text;  // empty: every line that is not empty
    bool caseSensitive = false;
    SearchEventType eventType = SearchEventType::All;
    // Told before each file how far the search is (0-100); false stops the
    // search there. May be empty.
    std::function<bool(int percent)> progress;
    // Each event found, in file order.
    std::function<void(const EventRecord&)> found;
};

struct DiaryFileSearchResult {
    std::int64_t rows = 0;     // events handed to `found`
    std::int64_t skipped = 0;  // listed files that could not be read
    bool stopped = false;      // progress said stop
};

// Reads each listed file once; a file that cannot be read is logged and
// skipped, and the search goes on with the next one.
DiaryFileSearchResult SearchListOfDiaryFiles(const DiaryFileSearch& search);

// The status texts of a finished power search. Days are those from sd to ed
// (negative when sd lies after ed); with 0 days there is no totals text.
std::string searchFoundText(std::int64_t count, const std::string& text, const std::string& sd,
                            const std::string& ed);
std::optional<std::string> searchTotalsText(std::int64_t count, std::int64_t minutes,
                                            const std::string& sd, const std::string& ed);

}  // namespace daybrook
