/*
 * Implements the suite's text and number conversions on byte strings. Val reads a leading number,
 * roundHalfEven and toInt16 round it, and Str and Format write numbers back with the sign-blank
 * and pattern rules. FormatDate walks a date pattern token by token and decides for each 'm' run
 * between month and minutes. toDisplay and fromTyped bridge byte text and QString, and the char
 * functions count UTF-8 by lead bytes. lineBreakFrom and lineStartBefore find CR or LF sixteen
 * bytes at a time when SSE2 is there, with a byte loop for the rest.
 */
#include "platform/TextConv.h"

#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace daybrook {

namespace {

const char* const DayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                "Friday", "Saturday", "Sunday"};
const char* const MonthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

// Builds a clean copy of the number for strtod: " -1 000.5d2x" gives "-1000.5e2", so -100050. A
// second point stops the scan ("1.2.3" reads 1.2), an exponent without digits is dropped ("3e"
// reads 3), and no digit at all, as in "-" or ".", gives 0. An overflow such as "1e999" also gives
// 0.
double Val(const std::string& text)
{
    // Blanks, tabs and line feeds are skipped anywhere in the number, as the
    // original did ("1 000" reads as 1000).
    std::string digits;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && (isBlank(text[i]) || text[i] == '\n' || text[i] == '\r')) ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
    bool seenDigit = false, seenPoint = false;
    // skip() runs before the end test, so after the loop i rests on the first non-blank that is
    // not part of the number, which the exponent check looks at; blanks are not skipped inside the
    // exponent.
    for (;; ++i) {
        skip();
        if (i >= text.size()) break;
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    if (seenDigit && i < text.size() && (lower(text[i]) == 'e' || lower(text[i]) == 'd')) {
        std::string exp = "e";
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
        bool expDigit = false;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            exp += text[j++];
            expDigit = true;
        }
        if (expDigit) digits += exp;
    }
    if (!seenDigit) return 0.0;
    double v = std::strtod(digits.c_str(), nullptr);
    if (!std::isfinite(v)) return 0.0;
    return v;
}

// nearbyint rounds in the current mode, half to even by default: 2.5 gives 2 and 3.5 gives 4.
// Values near the int64 limits are clamped first, since converting a double outside int64's range
// is undefined; NaN and infinity give 0.
std::int64_t roundHalfEven(double value)
{
    if (!std::isfinite(value)) return 0;
    double r = std::nearbyint(value);  // the default rounding mode: halves to even
    if (r >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// 32767.4 gives 32767; 32767.5 rounds to 32768 and gives nothing; -32768.5 rounds to even -32768
// and fits.
std::optional<std::int16_t> toInt16(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    double r = std::nearbyint(value);
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int16_t> valInt16(const std::string& text)
{
    return toInt16(Val(text));
}

std::string Str(std::int64_t value)
{
    return (value >= 0 ? " " : "") + std::to_string(value);
}

// Whole values below 1e15 take the integer form, so 3.0 gives " 3". Others get 15 significant
// digits with an upper-case exponent: 0.5 gives " .5", -0.25 gives "-.25" and 1e20 gives " 1E+20".
std::string Str(double value)
{
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15)
        return Str(static_cast<std::int64_t>(value));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string s = buf;
    // The original wrote fractions without a leading zero: " .5", "-.5".
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return (value >= 0 ? " " : "") + s;
}

// stage 0 is the prefix, 1 the number, 2 the suffix. '0' and '#' always belong to the number and
// '.' also starts it, but ',' counts only once the number has started. The first literal after the
// number begins the suffix, and placeholders after that are dropped: "##0 %" gives number "##0"
// and suffix " %".
std::string Format(double value, const std::string& pattern)
{
    // Split the pattern into literal text before, the number part, and
    // literal text after. Quoted text and backslash escapes are literals.
    std::string prefix, numeric, suffix;
    int stage = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        bool placeholder = c == '0' || c == '#' || ((c == ',' || c == '.') && stage == 1);
        if (c == '.' && stage == 0) {
            placeholder = true;
        }
        std::string lit;
        if (c == '"') {
            auto end = pattern.find('"', i + 1);
            lit = pattern.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? pattern.size() : end;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            lit = pattern[++i];
        } else if (!placeholder) {
            lit = c;
        }
        if (placeholder && stage < 2) {
            stage = 1;
            numeric += c;
        } else if (!lit.empty() || !placeholder) {
            if (stage == 0)
                prefix += lit;
            else {
                stage = 2;
                suffix += lit;
            }
        }
    }
    // A '%' anywhere in the raw pattern scales the value, so 0.1234 with "##0 %" becomes 12.34 and
    // prints "12 %".
    if (pattern.find('%') != std::string::npos) value *= 100.0;
    if (numeric.empty()) return prefix + suffix;

    const auto point = numeric.find('.');
    const std::string intPart = numeric.substr(0, point);
    const std::string fracPart = point == std::string::npos ? "" : numeric.substr(point + 1);
    int fracMin = 0, fracMax = 0;
    // A '0' makes every fraction place up to it required: "0#" gives min 1, max 2, and "#0" gives
    // min 2, max 2.
    for (char c : fracPart) {
        if (c == '0')
            fracMin = ++fracMax;
        else if (c == '#')
            ++fracMax;
    }
    const bool thousands = intPart.find(',') != std::string::npos;
    int intMin = 0;
    bool counting = false;
    // Integer places from the first '0' on are required: "#,##0" gives 1 and "0##,###" gives 6,
    // with commas not counted.
    for (char c : intPart) {
        if (c == '0') counting = true;
        if (counting && (c == '0' || c == '#')) ++intMin;
    }

    const bool negative = value < 0;
    double a = std::fabs(value);
    // Display rounding is half away from zero, unlike the conversions.
    const double scale = std::pow(10.0, fracMax);
    // The 1e-9 nudge keeps binary near-halves rounding up: 2.675 times 100 is 267.49999999999997,
    // which floors to 268, so "0.00" prints "2.68". frac then holds the fraction as fracMax whole
    // digits, e.g. 2.5 gives whole 2 and frac 50.
    double scaled = std::floor(a * scale + 0.5 + 1e-9);
    double whole = std::floor(scaled / scale);
    double frac = scaled - whole * scale;

    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", whole);
    std::string digits = buf;
    // A zero integer part prints nothing unless intMin asks for zeros, so 0 with "###,###" is
    // empty and 0.5 with "#.0" gives ".5". Grouping comes after the padding.
    if (digits == "0") digits.clear();
    while (static_cast<int>(digits.size()) < intMin) digits.insert(digits.begin(), '0');
    if (thousands) {
        std::string grouped;
        int n = 0;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            if (n && n % 3 == 0) grouped.insert(grouped.begin(), ',');
            grouped.insert(grouped.begin(), *it);
            ++n;
        }
        digits = grouped;
    }
    std::string fracDigits;
    if (fracMax > 0) {
        std::snprintf(buf, sizeof buf, "%0*.0f", fracMax, frac);
        fracDigits = buf;
        // Zeros beyond the required places go: "0.##" shows 2.5 as "2.5" and 2.0 as "2", the point
        // falling with its digits.
        while (static_cast<int>(fracDigits.size()) > fracMin && fracDigits.back() == '0')
            fracDigits.pop_back();
    }
    std::string number = digits;
    // The point stays when fraction digits remain, or when the pattern has no fraction places at
    // all, as in "0." giving "2.".
    if (point != std::string::npos && (!fracDigits.empty() || fracMax == 0))
        number += "." + fracDigits;
    // A result with no non-zero digit drops the minus: -0.004 with "0.00" gives "0.00". The minus
    // goes before the prefix.
    const bool showsValue =
        !number.empty() && number.find_first_of("123456789") != std::string::npos;
    return (negative && showsValue ? "-" : "") + prefix + number + suffix;
}

std::string englishDayName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? DayNames[dayOfWeek - 1] : "";
}

std::string englishDayAbbrev(int dayOfWeek)
{
    return englishDayName(dayOfWeek).substr(0, 3);
}

std::string englishMonthName(int month)
{
    return month >= 1 && month <= 12 ? MonthNames[month - 1] : "";
}

std::string englishMonthAbbrev(int month)
{
    return englishMonthName(month).substr(0, 3);
}

std::string FormatDate(const QDate& date, const std::string& pattern)
{
    return FormatDate(QDateTime(date, QTime(0, 0)), pattern);
}

std::string FormatDate(const QDateTime& moment, const std::string& pattern)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    // toLower works byte by byte, so lowerPattern has pattern's length and one index serves both:
    // tokens match lower-case, while literals and the case of AM/PM come from pattern.
    const std::string lowerPattern = toLower(pattern);
    // Once any AM/PM marker appears anywhere in the pattern, every h uses the twelve-hour clock:
    // 13 gives 1, and 0 gives 12.
    const bool twelveHour = lowerPattern.find("am/pm") != std::string::npos ||
                            lowerPattern.find("ampm") != std::string::npos ||
                            lowerPattern.find("a/p") != std::string::npos;

    auto two = [](int v) {
        char b[8];
        std::snprintf(b, sizeof b, "%02d", v);
        return std::string(b);
    };
    auto runOf = [&](std::size_t i, char c) {
        std::size_t n = 0;
        while (i + n < lowerPattern.size() && lowerPattern[i + n] == c) ++n;
        return n;
    };
    auto nextTokenIsSeconds = [&](std::size_t i) {
        while (i < lowerPattern.size() &&
               !std::isalpha(static_cast<unsigned char>(lowerPattern[i])))
            ++i;
        return i < lowerPattern.size() && lowerPattern[i] == 's';
    };

    std::string out;
    bool lastWasHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = lowerPattern[i];
        if (pattern[i] == '"') {
            auto end = pattern.find('"', i + 1);
            out +=
                pattern.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? pattern.size() : end + 1;
            continue;
        }
        if (pattern[i] == '\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        // The first letter's case sets the marker's case: "AM/PM" gives "PM" and "am/pm" gives
        // "pm"; "ampm" is always upper-case.
        if (lowerPattern.compare(i, 5, "am/pm") == 0) {
            std::string ap = t.hour() < 12 ? "AM" : "PM";
            out += std::isupper(static_cast<unsigned char>(pattern[i])) ? ap : toLower(ap);
            i += 5;
            continue;
        }
        if (lowerPattern.compare(i, 4, "ampm") == 0) {
            out += t.hour() < 12 ? "AM" : "PM";
            i += 4;
            continue;
        }
        if (lowerPattern.compare(i, 3, "a/p") == 0) {
            std::string ap = t.hour() < 12 ? "A" : "P";
            out += std::isupper(static_cast<unsigned char>(pattern[i])) ? ap : toLower(ap);
            i += 3;
            continue;
        }
        std::size_t n;
        switch (c) {
            case 'd':
                n = runOf(i, 'd');
                if (n == 1)
                    out += std::to_string(d.day());
                else if (n == 2)
                    out += two(d.day());
                else if (n == 3)
                    out += englishDayAbbrev(d.dayOfWeek());
                else
                    out += englishDayName(d.dayOfWeek());
                i += n;
                lastWasHour = false;
                continue;
            // One or two y give two digits (2005 gives "05"); three or more give the full year.
            case 'y':
                n = runOf(i, 'y');
                if (n >= 3)
                    out += std::to_string(d.year());
                else
                    out += two(d.year() % 100);
                i += n;
                lastWasHour = false;
                continue;
            case 'h':
                n = runOf(i, 'h');
                {
                    int h = t.hour();
                    if (twelveHour) {
                        h %= 12;
                        if (h == 0) h = 12;
                    }
                    out += n >= 2 ? two(h) : std::to_string(h);
                }
                i += n;
                lastWasHour = true;
                continue;
            case 'n':
                n = runOf(i, 'n');
                out += n >= 2 ? two(t.minute()) : std::to_string(t.minute());
                i += n;
                lastWasHour = false;
                continue;
            case 's':
                n = runOf(i, 's');
                out += n >= 2 ? two(t.second()) : std::to_string(t.second());
                i += n;
                lastWasHour = false;
                continue;
            case 'm':
                n = runOf(i, 'm');
                // One or two m mean minutes right after an hour or right before seconds, as in
                // "h:mm" or "mm:ss". Otherwise m is the month number, mm two digits, mmm the
                // abbreviation, and mmmm or longer the full name.
                if (n <= 2 && (lastWasHour || nextTokenIsSeconds(i + n)))
                    out += n == 2 ? two(t.minute()) : std::to_string(t.minute());
                else if (n == 1)
                    out += std::to_string(d.month());
                else if (n == 2)
                    out += two(d.month());
                else if (n == 3)
                    out += englishMonthAbbrev(d.month());
                else
                    out += englishMonthName(d.month());
                i += n;
                lastWasHour = false;
                continue;
            default:
                out += pattern[i];
                ++i;
                // Separators between an hour and its minutes keep the hour context.
                if (std::isalpha(static_cast<unsigned char>(c))) lastWasHour = false;
                continue;
        }
    }
    return out;
}

// Invalid UTF-8 falls back to Latin-1, which maps every byte to one character, so no byte is lost.
QString toDisplay(const std::string& bytes)
{
    // Plain ASCII reads the same in both: no decoder needed.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 128; }))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string fromTyped(const QString& text)
{
    return text.toUtf8().toStdString();
}

namespace {

bool continuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

// Steps over one lead byte and its continuation bytes per character: in "héllo", with é in two
// bytes, n 2 gives byte 3. An n past the end gives the size; the UTF-8 is not checked.
std::size_t byteOfChar(std::string_view text, std::size_t n)
{
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size() && chars < n; ++chars) {
        ++i;
        while (i < text.size() && continuationByte(text[i])) ++i;
    }
    return i;
}

std::string leftChars(const std::string& text, std::size_t n)
{
    return text.substr(0, byteOfChar(text, n));
}

std::size_t charCount(std::string_view text)
{
    std::size_t n = 0;
    for (char c : text) n += continuationByte(c) ? 0 : 1;
    return n;
}

std::string trim(const std::string& text)
{
    auto b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    auto e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

std::string toUpper(const std::string& text)
{
    std::string s = text;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string toLower(const std::string& text)
{
    std::string s = text;
    for (char& c : s) c = lower(c);
    return s;
}

bool equalsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool endsWithNoCase(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(),
                      text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char x, char y) { return lower(x) == lower(y); });
}

// Each SSE2 step compares sixteen bytes with CR and LF at once; movemask sets bit k for a break at
// byte k, and the lowest set bit is the first break, so bits 5 and 9 give at + 5. Bytes after the
// last whole chunk go through the byte loop.
std::size_t lineBreakFrom(std::string_view text, std::size_t at)
{
    const char* data = text.data();
    const std::size_t size = text.size();
#ifdef __SSE2__
    // Sixteen bytes a step: a month of short lines has a break every few.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; at + 16 <= size; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const auto breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        if (breaks != 0) return at + static_cast<unsigned>(__builtin_ctz(breaks));
    }
#endif
    for (; at < size; ++at)
        if (data[at] == '\r' || data[at] == '\n') return at;
    return size;
}

// Looks only at bytes from..at-1, walking back in 16-byte chunks that end at end. 31 minus the
// leading-zero count is the highest set bit, the chunk's last break, and the line starts one byte
// later: breaks at bytes 4 and 8 return end - 16 + 9.
std::size_t lineStartBefore(std::string_view text, std::size_t from, std::size_t at)
{
    const char* data = text.data();
    std::size_t end = at;  // the bytes from..end-1 are still to be looked at
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end >= from + 16; end -= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end - 16));
        const auto breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        if (breaks != 0) return end - 16 + (31 - static_cast<unsigned>(__builtin_clz(breaks))) + 1;
    }
#endif
    for (; end > from; --end)
        if (data[end - 1] == '\r' || data[end - 1] == '\n') return end;
    return from;
}

// The views point into text, which must outlive the vector; an empty text gives no lines.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    forEachLine(text, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

}  // namespace daybrook
