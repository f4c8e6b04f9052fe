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

// Calls onSeparator(pos) for every field separator and onLineEnd(end, next)
// for every line end of the bytes, in order: the line stops at end and the
// next begins at next, lines cut as forEachLine cuts them. The one pass over
// a month file's bytes that its readers build on. Sixteen bytes are looked at
// in one step.
template <class S, class L>
[[gnu::always_inline]] inline void scanRecordBytes(std::string_view bytes, S&& onSeparator,
                                                   L&& onLineEnd)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    // An LF right after a CR ends no line of its own: CR LF is one end.
    auto lineBreak = [&](std::size_t at) {
        if (data[at] == '\r')
            onLineEnd(at, at + 1 < size && data[at + 1] == '\n' ? at + 2 : at + 1);
        else if (at == 0 || data[at - 1] != '\r')
            onLineEnd(at, at + 1);
    };
    std::size_t pos = 0;
#ifdef __SSE2__
    const __m128i separator = _mm_set1_epi8(RecordSeparator);
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (; pos + 16 <= size; pos += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const auto breaks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed), _mm_cmpeq_epi8(chunk, carriageReturn))));
        auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, separator))) | breaks;
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (breaks & (1u << bit))
                lineBreak(pos + bit);
            else
                onSeparator(pos + bit);
            mask &= mask - 1;
        }
    }
#endif
    for (; pos < size; ++pos) {
        if (data[pos] == '\n' || data[pos] == '\r')
            lineBreak(pos);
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

// The fields of a record line, each ended by its separator.
constexpr int RecordFieldCount = 15;

// How many field separators a line holds.
std::size_t separatorCount(std::string_view line);

// Whether a line (without its line end) holds a whole record: every field
// the record writer writes, each ended by its separator, so at least
// RecordFieldCount separators. A record that a crash cut short does not;
// neither does any other line of fewer fields.
bool holdsWholeRecord(std::string_view line);

// Whether a line is two or more whole records one after the other, as a
// record that lost its line end and the record after it make one: fields
// in a multiple of RecordFieldCount, each ended by its separator, nothing
// after the last, and each record's first field an event identifier. Such a
// line is read as the records it holds. Any other line of more fields shows
// as the one event its first fields make.
bool isJoinedRecordsLine(std::string_view line);
// The shortest line of joined records: two identifiers and their separators.
constexpr std::size_t ShortestJoinedRecords = 2 * (13 + RecordFieldCount);

// Calls f(record) for each record of a line of joined records, else f(line)
// once.
template <class F>
void forEachRecordIn(std::string_view line, F&& f)
{
    // Most lines are passed on without a look at their separators.
    if (line.size() < ShortestJoinedRecords || line.back() != RecordSeparator ||
        !isJoinedRecordsLine(line)) {
        f(line);
        return;
    }
    std::size_t start = 0;
    int fields = 0;
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        if (line[pos] != RecordSeparator || ++fields < RecordFieldCount) continue;
        f(line.substr(start, pos + 1 - start));
        start = pos + 1;
        fields = 0;
    }
}

// Calls f(record) for every line of a month file's bytes, a line of joined
// records once for each of its records.
template <class F>
void forEachRecordLine(std::string_view bytes, F&& f)
{
    forEachLine(bytes, [&f](std::string_view line) { forEachRecordIn(line, f); });
}

// Calls f(line) once for every line of the bytes that holds the stored
// field, in order, each line cut as forEachLine cuts it (a line of joined
// records passed as its records, each); the lines without it are passed over
// without being looked at one by one. The field holds no line end
// (storedField makes none).
template <class F>
void forEachLineHolding(std::string_view bytes, std::string_view stored, F&& f)
{
    std::size_t pos = 0;  // always a line's start
    while (pos < bytes.size()) {
        const std::size_t hit = findStoredField(bytes, stored, pos);
        if (hit == std::string_view::npos) return;
        const std::size_t start = lineStartBefore(bytes, pos, hit);
        const std::size_t end = lineBreakFrom(bytes, hit + stored.size());
        pos = afterLineBreak(bytes, end);
        forEachRecordIn(bytes.substr(start, end - start), f);
    }
}

// Reads every line of a month file's bytes into the records from index
// first on, growing the vector where it ends, with each field assigned once;
// returns the index after the last record read. Records already standing
// there are overwritten, so a reload reuses their storage. A line of joined
// records gives each of its records. A line that is not a whole record
// becomes no event: it is passed over, but for the first line that reads as
// a blank record (an empty line), which is read as one; the others add
// nothing, so a month of blank lines costs no more memory than its bytes.
// A save keeps such a line as the file holds it.
std::size_t parseRecordsInto(std::vector<EventRecord>& records, std::size_t first,
                             std::string_view bytes);

// Makes a month file ready for lines to be appended, with its lock held and
// its bytes as read under that lock, and gives the bytes to append: a last
// line without its line end that is a whole record gets its line end before
// the new lines; one that is not (a record a crash cut short) is cut back
// from the file, and what was cut goes to the log. A last line that ends in
// a lone CR gets the LF that makes it CR LF. Nothing, with a log line led by
// the caller's name, when the file would grow past MonthFileCap or could not
// be cut back.
std::optional<std::string> cutTornTailForAppend(const std::string& file, std::string_view read,
                                                const std::string& lines,
                                                const std::string& caller);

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
// field somewhere after the identifier of one record of the line,
// independently of each other.
bool lineHoldsEvent(std::string_view line, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField);
// The same over a whole file's bytes.
bool textHoldsEvent(std::string_view bytes, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField);

}  // namespace daybrook
