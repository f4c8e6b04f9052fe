#include "almanor/DiaryFileSearch.h"

#include <cstring>
#include <string_view>

#include "almanor/views/PCUsageList.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The file's bytes with ASCII letters in upper case: one pass over the whole
// file, so the text is then looked for with a plain search.
void upperCaseInto(const std::string& from, std::string& to)
{
    to.resize(from.size());
    const char* in = from.data();
    char* out = to.data();
    const std::size_t n = from.size();
    for (std::size_t i = 0; i < n; ++i) out[i] = upperAscii(in[i]);
}

bool kindWanted(SearchEventType type, const std::string& action)
{
    switch (type) {
        case SearchEventType::Normal:
            return action != "PCFile" && action != "Usage";
        case SearchEventType::PCUsage:
            return action == "Usage";
        case SearchEventType::FileUsage:
            return action == "PCFile";
        case SearchEventType::All:
            break;
    }
    return true;
}

const char* readProblem(ReadStatus status)
{
    switch (status) {
        case ReadStatus::Missing:
            return "it is gone";
        case ReadStatus::NotRegular:
            return "it is not a plain file";
        case ReadStatus::TooBig:
            return "it is too big";
        default:
            return "it cannot be read";
    }
}

class FileSearcher {
public:
    explicit FileSearcher(const DiaryFileSearch& search) : search_(search), needle_(search.text)
    {
        if (!search.caseSensitive)
            for (char& c : needle_) c = upperAscii(c);
        // A line never holds a line end, so such a text is found nowhere.
        never_ = needle_.find_first_of("\r\n") != std::string::npos;
    }

    std::int64_t searchBytes(const std::string& bytes)
    {
        if (never_) return 0;
        const std::string* haystack = &bytes;
        if (!search_.caseSensitive && !needle_.empty()) {
            upperCaseInto(bytes, upper_);
            haystack = &upper_;
        }
        const std::string_view text(*haystack);
        std::int64_t rows = 0;
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t at = from;
            if (!needle_.empty()) {
                at = text.find(needle_, from);
                if (at == std::string_view::npos) break;
            }
            // The line around the text, in the file's own bytes.
            const std::size_t start = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::size_t stop = end;
            if (stop > start && bytes[stop - 1] == '\r') --stop;
            if (stop > start) rows += take(std::string_view(bytes).substr(start, stop - start));
            from = end + 1;
        }
        return rows;
    }

private:
    int take(std::string_view line)
    {
        ParseRecordLine(line, record_);
        if (record_.DateEvent < search_.sd || record_.DateEvent > search_.ed) return 0;
        if (!kindWanted(search_.eventType, record_.Action)) return 0;
        if (search_.found) search_.found(record_);
        return 1;
    }

    const DiaryFileSearch& search_;
    std::string needle_;
    bool never_ = false;
    std::string upper_;
    EventRecord record_;
};

}  // namespace

DiaryFileSearchResult SearchListOfDiaryFiles(const DiaryFileSearch& search)
{
    DiaryFileSearchResult result;
    FileSearcher searcher(search);
    const std::size_t count = search.files.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& file = search.files[i];
        if (file.empty()) continue;
        if (search.progress && !search.progress(static_cast<int>(i * 100 / count))) {
            result.stopped = true;
            break;
        }
        const CappedRead read = readFileCapped(file, MonthFileCap);
        if (!read.ok()) {
            WriteLog("SearchListOfDiaryFiles - skipped " + file + ": " + readProblem(read.status),
                     0);
            ++result.skipped;
            continue;
        }
        result.rows += searcher.searchBytes(read.bytes);
    }
    if (result.skipped > 0)
        WriteLog("SearchListOfDiaryFiles - " + std::to_string(result.skipped) +
                     " month file(s) could not be read and were not searched",
                 0);
    return result;
}

namespace {

std::int64_t daysBetween(const std::string& sd, const std::string& ed)
{
    return ParseDateText(sd).daysTo(ParseDateText(ed));
}

}  // namespace

std::string searchFoundText(std::int64_t count, const std::string& text, const std::string& sd,
                            const std::string& ed)
{
    return "Found " + Format(static_cast<double>(count), "###,###") + " events containing '" +
           text + "'  in " + Str(daysBetween(sd, ed)) + "days" + " (searched from " + sd + " to " +
           ed + " )";
}

std::optional<std::string> searchTotalsText(std::int64_t count, std::int64_t minutes,
                                            const std::string& sd, const std::string& ed)
{
    const std::int64_t days = daysBetween(sd, ed);
    if (days == 0) return std::nullopt;
    const double perDay = static_cast<double>(minutes) / static_cast<double>(days);
    return "Total Time = " + durationText(minutes) +
           " Avg Time/day= " + durationText(roundHalfEven(perDay)) + " num events/day= " +
           Format(static_cast<double>(count) / static_cast<double>(days), "###.##");
}

}  // namespace daybrook
