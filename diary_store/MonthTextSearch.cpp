#include "diary_store/MonthTextSearch.h"

#include "diary_store/StoreText.h"

namespace daybrook {

namespace {

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The bytes with ASCII letters in upper case: one pass over the whole file,
// so the text is then looked for with a plain search.
void upperCaseInto(std::string_view from, std::string& to)
{
    to.resize(from.size());
    const char* in = from.data();
    char* out = to.data();
    const std::size_t n = from.size();
    for (std::size_t i = 0; i < n; ++i) out[i] = upperAscii(in[i]);
}

}  // namespace

MonthTextSearch::MonthTextSearch(const std::string& text, bool caseSensitive)
    : needle_(text), caseSensitive_(caseSensitive)
{
    if (!caseSensitive_)
        for (char& c : needle_) c = upperAscii(c);
    never_ = needle_.find_first_of("\r\n") != std::string::npos;
}

void MonthTextSearch::searchBytes(std::string_view bytes, const Found& found)
{
    if (never_) return;
    std::string_view text = bytes;
    if (!caseSensitive_ && !needle_.empty()) {
        upperCaseInto(bytes, upper_);
        text = upper_;
    }
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t at = from;
        if (!needle_.empty()) {
            at = text.find(needle_, from);
            if (at == std::string_view::npos) break;
        }
        // The line around the text, in the file's own bytes.
        const std::size_t start = lineStartBefore(text, from, at);
        const std::size_t end = lineBreakFrom(text, at);
        from = afterLineBreak(text, end);
        if (end == start) continue;
        // Of a line of joined records, the records that hold the text.
        forEachRecordIn(bytes.substr(start, end - start), [&](std::string_view record) {
            const auto offset = static_cast<std::size_t>(record.data() - bytes.data());
            if (record.size() == end - start || needle_.empty() ||
                text.substr(offset, record.size()).find(needle_) != std::string_view::npos)
                found(record);
        });
    }
}

ReadStatus MonthTextSearch::searchFile(const std::string& path, const Found& found)
{
    const CappedRead read = readFileCapped(path, MonthFileCap);
    if (read.ok()) searchBytes(read.bytes, found);
    return read.status;
}

const char* skippedMonthReason(ReadStatus status)
{
    switch (status) {
        case ReadStatus::Missing:
            return "the file is gone";
        case ReadStatus::NotRegular:
            return "not a plain file";
        case ReadStatus::TooBig:
            return "the file is too big";
        default:
            return "the file cannot be read";
    }
}

}  // namespace daybrook
