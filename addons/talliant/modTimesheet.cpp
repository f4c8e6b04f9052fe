#include "addons/talliant/modTimesheet.h"

#include <QLineEdit>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "addons/talliant/frmTimesheet.h"
#include "addons/talliant/modDiaryEventExtractor.h"
#include "diary_store/StoreText.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

std::string glbDataPath;

namespace {

constexpr int DaysShown = 31;

std::string twoDigits(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

// A sum plus an event's length, rounded with halves to even as each addition
// was; nothing when it leaves the 64-bit range.
std::optional<std::int64_t> addLength(std::int64_t sum, double length)
{
    const double total = static_cast<double>(sum) + length;
    if (!std::isfinite(total) || std::fabs(total) >= 9.2e18) return std::nullopt;
    return roundHalfEven(total);
}

bool addChecked(std::int64_t& sum, std::int64_t amount)
{
    return !__builtin_add_overflow(sum, amount, &sum);
}

std::optional<std::int64_t> netOf(const TimesheetDay& day)
{
    std::int64_t net;
    if (__builtin_sub_overflow(day.minutes, day.breakMinutes, &net)) return std::nullopt;
    return net;
}

std::int64_t average(std::int64_t total, std::int64_t days)
{
    return roundHalfEven(static_cast<double>(total) / static_cast<double>(days));
}

TimesheetRow dayRow(const TimesheetDay& day, std::int64_t net)
{
    return {TimesheetRowKind::Day,
            {day.dayDate, DayName(day.dayDate), durationText(net), std::to_string(day.eventCount),
             std::to_string(day.minutes), durationText(day.minutes), day.startTime, day.stopTime,
             durationText(day.breakMinutes)}};
}

// A week's or the month's row: its net time, with the average of a working
// day (the days less two) once more than two days are in, and the average
// of all its days.
std::optional<TimesheetRow> totalRow(const TimesheetDay& total, TimesheetRowKind kind)
{
    const std::optional<std::int64_t> net = netOf(total);
    if (!net) return std::nullopt;
    std::string worked = durationText(*net);
    if (total.eventCount > 2)
        worked += " (" + durationText(average(*net, total.eventCount - 2)) + " wkday)";
    const std::string perDay =
        durationText(average(*net, total.eventCount)) + " 7 day week average";
    if (kind == TimesheetRowKind::WeekTotal)
        return TimesheetRow{kind, {"Weekly Total", "", worked, perDay}};
    return TimesheetRow{kind, {"", "Monthly Total", worked, perDay}};
}

bool addToTotal(TimesheetDay& total, const TimesheetDay& day)
{
    return addChecked(total.breakMinutes, day.breakMinutes) &&
           addChecked(total.minutes, day.minutes) && addChecked(total.eventCount, 1);
}

// An event's length when it is a few digits, perhaps after blanks, as
// Rawmill and the diary write it: its whole minutes, read at once. Nothing
// for any other text, which Val reads.
std::optional<std::int64_t> wholeLength(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t digits = i;
    std::int64_t value = 0;
    for (; i < text.size() && i - digits < 15 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    if (i > digits && i == text.size()) return value;
    return std::nullopt;
}

// Sums below this size and a whole length (under 10^15) add exactly as
// doubles, so their plain sum is what the rounded addition gives.
constexpr std::int64_t ExactSum = std::int64_t{1} << 52;

constexpr std::size_t FieldCount = 15;
enum Field { DateField = 1, TimeField = 3, LengthField = 4, ActionField = 5, DetailsField = 14 };

// The number of bits set.
inline int bitCount(std::uint64_t bits)
{
#ifdef __POPCNT__
    return __builtin_popcountll(bits);
#else
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((bits * 0x0101010101010101u) >> 56);
#endif
}

// The places of the separators among the 64 bytes at data, as bits.
inline std::uint64_t separatorBits(const char* data)
{
#ifdef __SSE2__
    const __m128i separator = _mm_set1_epi8(RecordSeparator);
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
        bits |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, separator))))
                << (16 * i);
    }
    return bits;
#else
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i) bits |= std::uint64_t(data[i] == RecordSeparator) << i;
    return bits;
#endif
}

// The fields of a usage line the sums need, as the record reader takes them:
// a field ends at its separator, and one without a separator after it is
// empty. The separators are found as the bits of 64 bytes at a time; the
// bytes after the line, up to limit (the end of the month's bytes), may be
// loaded but are not counted. Of a line as the diary writes it (the first
// six fields within its first 64 bytes, fifteen separators in all) only the
// places of the first six separators and of the last two are taken; any
// other line has its first fifteen taken one by one.
struct LineFields {
    std::array<std::size_t, FieldCount> ends;  // where each field's separator stands
    std::size_t found = 0;                     // how many stand in the line, at most 15
    std::string_view line;

    LineFields(std::string_view text, const char* limit) : line(text)
    {
        const char* data = text.data();
        const std::size_t size = text.size();
        // The bits of each block; a line of up to 256 bytes is taken by them.
        constexpr std::size_t Blocks = 4;
        std::array<std::uint64_t, Blocks> bits{};
        const std::size_t blocks = (size + 63) / 64;
        if (blocks == 0) return;
        if (blocks > Blocks || data + 64 * blocks > limit) {
            slowly();
            return;
        }
        for (std::size_t b = 0; b < blocks; ++b) bits[b] = separatorBits(data + 64 * b);
        const std::size_t rest = size - 64 * (blocks - 1);  // 1 to 64 bytes in the last block
        if (rest < 64) bits[blocks - 1] &= (std::uint64_t{1} << rest) - 1;
        const auto firstCount = static_cast<std::size_t>(bitCount(bits[0]));
        std::size_t total = firstCount;
        for (std::size_t b = 1; b < blocks; ++b)
            total += static_cast<std::size_t>(bitCount(bits[b]));
        const std::size_t leading = std::min(total, std::size_t{ActionField} + 1);
        if (total > FieldCount || firstCount < leading) {
            slowly();
            return;
        }
        found = total;
        std::uint64_t first = bits[0];
        for (std::size_t n = 0; n < leading; ++n) {
            ends[n] = static_cast<unsigned>(__builtin_ctzll(first));
            first &= first - 1;
        }
        if (total < FieldCount) return;
        // The last two separators, from the end.
        std::size_t n = FieldCount;
        for (std::size_t b = blocks; b-- > 0 && n > DetailsField - 1;) {
            std::uint64_t block = bits[b];
            while (block != 0 && n > DetailsField - 1) {
                const unsigned top = 63 - static_cast<unsigned>(__builtin_clzll(block));
                ends[--n] = 64 * b + top;
                block &= ~(std::uint64_t{1} << top);
            }
        }
    }
    // Any line: its first fifteen separators one by one.
    void slowly()
    {
        found = 0;
        for (std::size_t pos = 0; pos < line.size() && found < FieldCount; ++pos)
            if (line[pos] == RecordSeparator) ends[found++] = pos;
    }
    std::string_view operator[](std::size_t n) const
    {
        if (n >= found) return {};
        const std::size_t start = n == 0 ? 0 : ends[n - 1] + 1;
        return line.substr(start, ends[n] - start);
    }
    bool has(std::size_t n) const { return n < found; }
};

// a < b as texts compare, byte by byte; two times of four digits as one
// number.
[[gnu::always_inline]] inline bool textBefore(std::string_view a, std::string_view b)
{
    if (a.size() == 4 && b.size() == 4) {
        std::uint32_t x, y;
        std::memcpy(&x, a.data(), 4);
        std::memcpy(&y, b.data(), 4);
        return __builtin_bswap32(x) < __builtin_bswap32(y);
    }
    return a < b;
}

}  // namespace

std::string DayName(const std::string& dateText)
{
    const QDate date = ParseDateText(dateText);
    return date.isValid() ? englishDayAbbrev(date.dayOfWeek()) : std::string();
}

TimesheetBuild timesheetRows(std::string_view monthBytes, const std::string& filter,
                             const std::string& breakText, std::int16_t year, std::int16_t month)
{
    const std::string prefix = std::to_string(year) + twoDigits(month);
    std::array<TimesheetDay, DaysShown> days;
    std::array<bool, DaysShown> failed{};
    for (int d = 0; d < DaysShown; ++d) days[d].dayDate = prefix + twoDigits(d + 1);

    // The lines the filter selects, taken in file order and added straight
    // to their day: one pass instead of one per day, with the same sums.
    // Only a line holding a stored "Usage" can be a usage event; the rest are
    // passed over, and of a usage line only the fields the sums need are
    // looked at. The day's first and last times stay where they stand in the
    // bytes until the pass is over.
    std::array<std::string_view, DaysShown> starts;
    std::array<std::string_view, DaysShown> stops;
    starts.fill("2359");
    stops.fill("0000");
    const std::string usage = storedField("Usage");
    const char* const limit = monthBytes.data() + monthBytes.size();
    std::string lengthText;
    forEachLineHolding(monthBytes, usage, [&](std::string_view line) {
        if (!filter.empty() && line.find(filter) == std::string_view::npos) return;
        const LineFields fields(line, limit);
        if (!fields.has(ActionField)) return;
        const std::string_view action = fields[ActionField];
        if (action.size() != 5 || std::memcmp(action.data(), "Usage", 5) != 0) return;
        const std::string_view date = fields[DateField];
        if (date.size() != prefix.size() + 2) return;
        if (prefix.size() == 6 ? std::memcmp(date.data(), prefix.data(), 6) != 0
                               : date.compare(0, prefix.size(), prefix) != 0)
            return;
        const char tens = date[prefix.size()];
        const char ones = date[prefix.size() + 1];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return;
        const int d = (tens - '0') * 10 + (ones - '0') - 1;
        if (d < 0 || d >= DaysShown || failed[d]) return;

        TimesheetDay& day = days[d];
        const bool isBreak = fields[DetailsField] == breakText;
        // The length as the diary reads it: one it repairs counts its 30
        // minutes here too.
        const std::string_view lengthField = fields[LengthField];
        std::optional<std::int64_t> whole;
        if (lengthField.size() <= 3) whole = wholeLength(lengthField);
        if (!whole && isLengthRepaired(lengthField)) whole = RepairedLengthMinutes;
        if (whole && day.minutes > -ExactSum && day.minutes < ExactSum &&
            day.breakMinutes > -ExactSum && day.breakMinutes < ExactSum) {
            day.minutes += *whole;
            if (isBreak) day.breakMinutes += *whole;
        } else {
            lengthText.assign(lengthField);
            const double length = whole ? static_cast<double>(*whole) : Val(lengthText);
            const std::optional<std::int64_t> minutes = addLength(day.minutes, length);
            std::optional<std::int64_t> breaks = day.breakMinutes;
            if (isBreak) breaks = addLength(day.breakMinutes, length);
            if (!minutes || !breaks) {
                failed[d] = true;
                return;
            }
            day.minutes = *minutes;
            day.breakMinutes = *breaks;
        }
        ++day.eventCount;  // never more than the bytes
        const std::string_view time = fields[TimeField];
        if (textBefore(time, starts[d])) starts[d] = time;
        if (textBefore(stops[d], time)) stops[d] = time;
    });
    for (int d = 0; d < DaysShown; ++d) {
        days[d].startTime.assign(starts[d]);
        days[d].stopTime.assign(stops[d]);
    }

    TimesheetBuild build;
    TimesheetDay week;
    TimesheetDay total;
    for (int d = 0; d < DaysShown; ++d) {
        const std::optional<std::int64_t> net = netOf(days[d]);
        if (failed[d] || !net || !addToTotal(week, days[d]) || !addToTotal(total, days[d])) {
            build.ok = false;
            return build;
        }
        build.rows.push_back(dayRow(days[d], *net));
        if (build.rows.back().cells[1] != "Sun") continue;
        std::optional<TimesheetRow> weekly = totalRow(week, TimesheetRowKind::WeekTotal);
        if (!weekly) {
            build.ok = false;
            return build;
        }
        build.rows.push_back(std::move(*weekly));
        week = TimesheetDay{};
    }
    std::optional<TimesheetRow> monthly = totalRow(total, TimesheetRowKind::MonthTotal);
    if (!monthly) {
        build.ok = false;
        return build;
    }
    build.rows.push_back(std::move(*monthly));
    return build;
}

std::string timesheetMonthFile(const std::string& dataFolder, std::int16_t year, std::int16_t month)
{
    std::string folder = nativePath(dataFolder);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return resolveFileNoCase(folder + "D" + std::to_string(year) + twoDigits(month) + ".DAT");
}

bool BuildTimesheet(frmTimesheet& form, const std::string& dataFolder, std::int16_t year,
                    std::int16_t month)
{
    const std::string file = timesheetMonthFile(dataFolder, year, month);
    // The box says only which file; the log says why.
    const auto fail = [&file](const std::string& why) {
        WriteLog("BuildTimesheet - " + why, 0);
        thePrompt().messageBox("Error creating timesheet for " + file, PromptButtons::OK,
                               PromptIcon::None, "");
        return false;
    };
    std::optional<TimesheetBuild> build;
    {
        BusyCursor busy;
        const MonthRead read = readMonthFile(file);
        if (read.result == ReadResult::Refused)
            return fail(
                "The diary file " + file + " was not read - " +
                (read.tooBig ? "it is larger than 64 MB" : "it is a link or not a plain file"));
        if (read.result != ReadResult::Ok)
            return fail("The diary file " + file + " could not be read - " +
                        std::strerror(read.error));
        build = timesheetRows(read.bytes, fromTyped(form.txtSearch->text()),
                              fromTyped(form.txtBreak->text()), year, month);
        form.showTimesheet(build->rows);
    }
    if (!build->ok)
        return fail("The timesheet of " + file +
                    " was not built - a sum of its minutes is too large");
    return true;
}

std::string timesheetReport(const std::vector<std::vector<std::string>>& rows)
{
    std::size_t size = 0;
    for (const std::vector<std::string>& row : rows) {
        for (const std::string& cell : row) size += cell.size() + 2;
        size += CRLF.size();
    }
    std::string bytes;
    bytes.reserve(size);
    for (const std::vector<std::string>& row : rows) {
        for (const std::string& cell : row) {
            bytes += cell;
            bytes += ", ";
        }
        bytes += CRLF;
    }
    return bytes;
}

frmTimesheet* StartTalliant()
{
    const std::optional<std::string> oldIni = findFileNoCase(programFolder(), "diary.ini");
    glbIniFile = oldIni ? *oldIni : joinPath(programFolder(), "daybrook.ini");
    glbDataPath = FindDataPath();
    if (glbDataPath.empty())
        thePrompt().messageBox(
            "Sub Main: Data Path invalid (trying to read from ini file '" + glbIniFile + "'",
            PromptButtons::OK, PromptIcon::None, "");
    auto* form = new frmTimesheet;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

}  // namespace daybrook
