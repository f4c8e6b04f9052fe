#include "diary_store/StoreText.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DAYBROOK_AVX2_SEARCH 1
#endif

#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/Files.h"
#include "platform/Prompt.h"

namespace daybrook {

MonthRead readMonthFile(const std::string& path)
{
    MonthRead read;
    errno = 0;
    CappedRead capped = readFileCapped(path, MonthFileCap);
    const int error = errno ? errno : EIO;
    switch (capped.status) {
        case ReadStatus::Ok:
            read.result = ReadResult::Ok;
            read.bytes = std::move(capped.bytes);
            break;
        case ReadStatus::Missing:
            read.error = ENOENT;
            break;
        case ReadStatus::Failed:
            read.error = error;
            break;
        case ReadStatus::TooBig:
            read.result = ReadResult::Refused;
            read.tooBig = true;
            read.error = EFBIG;
            break;
        case ReadStatus::NotRegular: {
            // A folder at the name is a damaged data folder rather than
            // something planted, and is reported as the read error it was.
            struct stat st {};
            const bool folder = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            read.result = folder ? ReadResult::ReadError : ReadResult::Refused;
            read.error = folder ? EISDIR : ELOOP;
            break;
        }
    }
    return read;
}

void reportRefusedMonth(const std::string& caller, const std::string& path, const MonthRead& read)
{
    const std::string why =
        read.tooBig ? "it is larger than 64 MB" : "it is a link or not a plain file";
    const std::string text =
        "The diary file " + path + " was not read - " + why + ". It has been left as it is.";
    WriteLog(caller + " - " + text, 0);
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::Critical, "Diary file not read");
}

std::optional<std::string> cutTornTailForAppend(const std::string& file, std::string_view read,
                                                const std::string& lines, const std::string& caller)
{
    std::string bytes;
    std::size_t kept = read.size();
    if (!read.empty() && read.back() == '\r') {
        // A line end already, if a lone one: the LF makes it the file's own.
        bytes = "\n";
    } else if (!read.empty() && read.back() != '\n') {
        const std::size_t start = lineStartBefore(read, 0, read.size());
        // A record whole but for its line end (a file someone edited) keeps
        // every byte; anything less is what a crash left of a record.
        if (holdsWholeRecord(read.substr(start)))
            bytes = CRLF;
        else
            kept = start;
    }
    bytes += lines;
    if (kept + bytes.size() > MonthFileCap) {
        WriteLog(caller + " - " + file + " would grow past 64 MB with " +
                     std::to_string(lines.size()) + " bytes more - nothing added",
                 0);
        errno = EFBIG;
        return std::nullopt;
    }
    if (kept < read.size()) {
        if (!cutFileBack(file, read.size(), kept)) {
            const int error = errno;
            WriteLog(caller + " - " + file +
                         " ends in a broken record that could not be cut back (" +
                         std::strerror(error) + ") - nothing added",
                     0);
            errno = error;
            return std::nullopt;
        }
        std::string cut(read.substr(kept));
        for (char& c : cut)
            if (c != RecordSeparator && static_cast<unsigned char>(c) < 0x20) c = ' ';
        WriteLog(caller + " - " + file + " ended in a broken record, cut back: " + cut, 0);
    }
    return bytes;
}

std::string yyyymmdd(const QDate& date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    return buf;
}

std::string monthFileName(const QDate& date)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "D%04d%02d.dat", date.year(), date.month());
    return buf;
}

std::string monthDigitsOf(const std::string& path)
{
    return path.size() >= 6 ? path.substr(path.size() - 6, 2) : std::string();
}

bool isBlankText(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A record files by its date only when that is a real yyyymmdd date of the
// years the diary handles: any other text would build the name of a month
// file that does not exist, and a year-1 date that of the memory dump.
bool parseRecordDate(std::string_view text, QDate& date)
{
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto number = [&text](std::size_t from, std::size_t digits) {
        int n = 0;
        for (std::size_t i = from; i < from + digits; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    const int year = number(0, 4);
    date = QDate(year, number(4, 2), number(6, 2));
    return date.isValid() && isDiaryYear(year);
}

namespace storetext_detail {

namespace {
// The n bytes at a and b are the same; a field is a few bytes, compared
// where it stands.
bool sameBytes(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

// The candidates are the places where the field's first and last characters
// both stand; each is then compared whole. A search that cannot use blocks
// (a field of fewer than three bytes, or the last bytes) is the plain one.
std::size_t findStoredFieldSse2(std::string_view bytes, std::string_view stored, std::size_t from)
{
    const std::size_t n = stored.size();
    if (n < 3 || from > bytes.size()) return bytes.find(stored, from);
    std::size_t pos = from;
#ifdef __SSE2__
    const char* data = bytes.data();
    const __m128i opening = _mm_set1_epi8(stored[0]);
    const __m128i first = _mm_set1_epi8(stored[1]);
    const __m128i last = _mm_set1_epi8(stored[n - 2]);
    for (; pos + n - 2 + 16 <= bytes.size(); pos += 16) {
        const auto at = [&](std::size_t offset) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos + offset));
        };
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(at(0), opening), _mm_cmpeq_epi8(at(1), first)),
            _mm_cmpeq_epi8(at(n - 2), last))));
        while (mask != 0) {
            const std::size_t hit = pos + static_cast<unsigned>(__builtin_ctz(mask));
            if (hit + n <= bytes.size() && bytes.compare(hit, n, stored) == 0) return hit;
            mask &= mask - 1;
        }
    }
#endif
    return bytes.find(stored, pos);
}

#ifdef DAYBROOK_AVX2_SEARCH
// The places among the 32 from p where the field's first character stands
// one byte on and its last n - 2 bytes on.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t candidatesAvx2(const char* p,
                                                                                   std::size_t n,
                                                                                   __m256i first,
                                                                                   __m256i last)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 2));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
}

// Sixty-four places a step, in two blocks of 32, for one test of both.
__attribute__((target("avx2"))) std::size_t findStoredFieldAvx2(std::string_view bytes,
                                                                std::string_view stored,
                                                                std::size_t from)
{
    const std::size_t n = stored.size();
    if (n < 3 || from > bytes.size()) return bytes.find(stored, from);
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    const __m256i first = _mm256_set1_epi8(stored[1]);
    const __m256i last = _mm256_set1_epi8(stored[n - 2]);
    std::size_t pos = from;
    for (; pos + n - 2 + 64 <= size; pos += 64) {
        std::uint64_t mask = candidatesAvx2(data + pos, n, first, last) |
                             std::uint64_t{candidatesAvx2(data + pos + 32, n, first, last)} << 32;
        while (mask != 0) {
            const std::size_t hit = pos + static_cast<unsigned>(__builtin_ctzll(mask));
            if (hit + n <= size && sameBytes(data + hit, stored.data(), n)) return hit;
            mask &= mask - 1;
        }
    }
    return findStoredFieldSse2(bytes, stored, pos);
}

bool processorHasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#else
std::size_t findStoredFieldAvx2(std::string_view bytes, std::string_view stored, std::size_t from)
{
    return findStoredFieldSse2(bytes, stored, from);
}

bool processorHasAvx2()
{
    return false;
}
#endif

}  // namespace storetext_detail

std::size_t findStoredField(std::string_view bytes, std::string_view stored, std::size_t from)
{
    return storetext_detail::processorHasAvx2()
               ? storetext_detail::findStoredFieldAvx2(bytes, stored, from)
               : storetext_detail::findStoredFieldSse2(bytes, stored, from);
}

// A search text as the record writer stores it, between two separators.
std::string storedField(const std::string& text)
{
    std::string field(1, RecordSeparator);
    appendRecordField(field, text, std::string(1, RecordSeparator));
    return field;
}

// The duplicate test of the appender: the three texts each stand as a whole
// field somewhere after the identifier of one record of the line,
// independently of each other.
bool lineHoldsEvent(std::string_view line, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField)
{
    bool holds = false;
    forEachRecordIn(line, [&](std::string_view record) {
        holds = holds || (record.find(dateField, 4) != std::string_view::npos &&
                          record.find(timeField, 8) != std::string_view::npos &&
                          record.find(detailsField, 11) != std::string_view::npos);
    });
    return holds;
}

// The same over a whole file's bytes. The details are looked for across the
// whole text first: they are the rarest of the three, and no match can span
// two lines, since none of the texts holds a line break.
bool textHoldsEvent(std::string_view bytes, const std::string& dateField,
                    const std::string& timeField, const std::string& detailsField)
{
    std::size_t from = 0;
    while (from < bytes.size()) {
        const void* hit = ::memmem(bytes.data() + from, bytes.size() - from, detailsField.data(),
                                   detailsField.size());
        if (!hit) return false;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data());
        const std::size_t start = lineStartBefore(bytes, from, at);
        const std::size_t end = lineBreakFrom(bytes, at);
        if (lineHoldsEvent(bytes.substr(start, end - start), dateField, timeField, detailsField))
            return true;
        from = afterLineBreak(bytes, end);
    }
    return false;
}

}  // namespace daybrook
