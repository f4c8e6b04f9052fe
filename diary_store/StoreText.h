#pragma once

#include <QDate>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "diary_store/modPIM_Interface.h"
#include "platform/TextConv.h"

namespace daybrook {

// Helpers shared by the internal files of the diary store, and by the
// programs that read and append to month files by rules of their own
// (Jotwell).

// A month file read whole. The user's own month files are read like a
// file from outside all the same: never through a link, only a regular
// file, and never more than MonthFileCap, so a planted link or a runaway
// file cannot make a program read what it should not or run out of memory.
enum class ReadResult {
    Ok,
    CantOpen,   // missing or not to be opened; error tells why
    ReadError,  // opened but not read (a folder stands at the name)
    Refused,    // a link, a device or a pipe, or over the cap: left as it is
};
struct MonthRead {
    ReadResult result = ReadResult::CantOpen;
    std::string bytes;
    int error = 0;        // the system's error number of a failure
    bool tooBig = false;  // refused for its size rather than for what it is
};
MonthRead readMonthFile(const std::string& path);
// The log line and the box for a month file that was refused; the caller's
// name leads the log line.
void reportRefusedMonth(const std::string& caller, const std::string& path, const MonthRead& read);

// Calls onSeparator(pos) for every field separator and onLineFeed(pos) for
// every LF of the bytes, in order: the one pass over a month file's bytes
// that its readers build on. Sixteen bytes are looked at in one step.
template <class S, class L>
[[gnu::always_inline]] inline void scanRecordBytes(std::string_view bytes, S&& onSeparator,
                                                   L&& onLineFeed)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t pos = 0;
#ifdef __SSE2__
    const __m128i separator = _mm_set1_epi8(RecordSeparator);
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; pos + 16 <= size; pos += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const auto feeds =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
        auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, separator))) | feeds;
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (feeds & (1u << bit))
                onLineFeed(pos + bit);
            else
                onSeparator(pos + bit);
            mask &= mask - 1;
        }
    }
#endif
    for (; pos < size; ++pos) {
        if (data[pos] == '\n')
            onLineFeed(pos);
        else if (data[pos] == RecordSeparator)
            onSeparator(pos);
    }
}

// Where a stored field (a text between two separators, as storedField makes
// it) first stands in the bytes at or after from; npos when nowhere. The
// separators are too common in a month file to look for alone, so the
// field's first and last characters are looked for, a block of bytes in
// one step: 32 where the processor has AVX2, else 16.
std::size_t findStoredField(std::string_view bytes, std::string_view stored, std::size_t from);

// The two ways of the search, for the tests to try each on any processor
// that has it.
namespace storetext_detail {
std::size_t findStoredFieldSse2(std::string_view bytes, std::string_view stored, std::size_t from);
std::size_t findStoredFieldAvx2(std::string_view bytes, std::string_view stored, std::size_t from);
bool processorHasAvx2();
}  // namespace storetext_detail

// Where the line holding the byte at `at` begins: after the last LF before
// it, but never before from (a line's start already known).
inline std::size_t lineStartBefore(std::string_view bytes, std::size_t from, std::size_t at)
{
    const char* data = bytes.data();
    std::size_t end = at;  // the bytes from..end-1 are still to be looked at
#ifdef __SSE2__
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; end >= from + 16; end -= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end - 16));
        const auto feeds =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
        if (feeds != 0) return end - 16 + (31 - static_cast<unsigned>(__builtin_clz(feeds))) + 1;
    }
#endif
    for (; end > from; --end)
        if (data[end - 1] == '\n') return end;
    return from;
}

// Where the first LF at or after `at` stands; the bytes' size when there is
// none.
inline std::size_t lineFeedFrom(std::string_view bytes, std::size_t at)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
#ifdef __SSE2__
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; at + 16 <= size; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const auto feeds =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
        if (feeds != 0) return at + static_cast<unsigned>(__builtin_ctz(feeds));
    }
#endif
    for (; at < size; ++at)
        if (data[at] == '\n') return at;
    return size;
}

// Calls f(line) once for every line of the bytes that holds the stored
// field, in order, each line cut as forEachLine cuts it; the lines without it
// are passed over without being looked at one by one. The field holds no
// line end (storedField makes none).
template <class F>
void forEachLineHolding(std::string_view bytes, std::string_view stored, F&& f)
{
    std::size_t pos = 0;  // always a line's start
    while (pos < bytes.size()) {
        const std::size_t hit = findStoredField(bytes, stored, pos);
        if (hit == std::string_view::npos) return;
        const std::size_t start = lineStartBefore(bytes, pos, hit);
        std::size_t end = lineFeedFrom(bytes, hit + stored.size());
        pos = end + 1;
        if (end > start && bytes[end - 1] == '\r') --end;
        f(bytes.substr(start, end - start));
    }
}

// Whether a line (without its line end) is a whole record: it holds every
// field the record writer writes, each ended by its separator. A record that
// a crash cut short is not; neither is any other line of fewer fields.
bool isWholeRecordLine(std::string_view line);

// Reads every line of a month file's bytes into the records from index
// first on, growing the vector where it ends, with each field assigned once;
// returns the index after the last record read. Records already standing
// there are overwritten, so a reload reuses their storage. A line that is
// not a whole record becomes no event: it is passed over, but for a line
// that reads as a blank record (an empty line), which is read as one. A
// save keeps such a line as the file holds it.
std::size_t parseRecordsInto(std::vector<EventRecord>& records, std::size_t first,
                             std::string_view bytes);

// Makes a month file ready for lines to be appended, with its lock held and
// its bytes as read under that lock: a last line without its line end that
// is a whole record gets its line end before the new lines; one that is not
// (a record a crash cut short) is cut back from the file, and what was cut
// goes to the log. The bytes to append come back: the lines, after the line
// end the last line lacked. Nothing, with a log line led by the caller's
// name, when the file would grow past MonthFileCap or could not be cut back.
std::optional<std::string> readyMonthForAppend(const std::string& file, std::string_view read,
                                               const std::string& lines, const std::string& caller);

// Creates a month file holding one empty line without ever adding that line
// to a file someone else made meanwhile; true when the file is there.
bool createMonthFile(const std::string& name);

std::string yyyymmdd(const QDate& date);
// "D" + year + month + ".dat": the name of a date's month file.
std::string monthFileName(const QDate& date);
// The two month digits before ".dat" of a month file's path.
std::string monthDigitsOf(const std::string& path);

bool isBlankText(std::string_view text);
// A record files by its date only when that is a real yyyymmdd date of
// the years the diary handles: any other text would build the name of a month file that
// does not exist, and a year-1 date that of the memory dump (D000101.dat).
bool parseRecordDate(std::string_view text, QDate& date);

// A search text as the record writer stores it, between two separators.
std::string storedField(const std::string& text);
// The duplicate test of the appender: the three texts each stand as a whole
// field somewhere after the identifier, independently of each other.
bool lineHoldsEvent(std::string_view line, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField);
// The same over a whole file's bytes.
bool textHoldsEvent(std::string_view bytes, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField);

}  // namespace daybrook
