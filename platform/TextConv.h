#pragma once

#include <QDateTime>
#include <QString>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daybrook {

// The text and number conversions of the original language, in one place.

// The end of a line in every text file the suite writes.
inline const std::string CRLF = "\r\n";

// The leading number of a text (blanks skipped, an optional sign, digits, a
// decimal point, an exponent); 0 when there is none.
double Val(const std::string& text);

// Whole-number rounding with halves to even, as the original language did.
std::int64_t roundHalfEven(double value);
// The same into 16 bits; nothing when the value does not fit, so that the
// step reading it can fail as it did.
std::optional<std::int16_t> toInt16(double value);
// The leading number of a text rounded half-to-even into 16 bits.
std::optional<std::int16_t> valInt16(const std::string& text);

// A number as text with one leading blank standing for the sign of a
// non-negative number ("Str(5)" is " 5", "Str(-5)" is "-5").
std::string Str(double value);
std::string Str(std::int64_t value);
inline std::string Str(int value)
{
    return Str(static_cast<std::int64_t>(value));
}

// Number patterns in use: "###,###" (empty for 0), "0##,###", "##0 %", "0",
// "00", "000", "0000", "#,##0", "0.00" and the like built of 0 # , . % and
// literal text.
std::string Format(double value, const std::string& pattern);

// Date and time patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss
// ampm/AM/PM; "mm" right after an hour or right before seconds means minutes,
// otherwise the month. Names are English whatever the locale.
std::string FormatDate(const QDateTime& moment, const std::string& pattern);
std::string FormatDate(const QDate& date, const std::string& pattern);

// English day and month names; day 1 is Monday as in QDate, month 1 January.
std::string englishDayName(int dayOfWeek);
std::string englishDayAbbrev(int dayOfWeek);
std::string englishMonthName(int month);
std::string englishMonthAbbrev(int month);

// Texts are bytes. Windows show them decoded as UTF-8, falling back to
// Latin-1 when the bytes are not valid UTF-8; what the user types is stored as
// UTF-8.
QString toDisplay(const std::string& bytes);
std::string fromTyped(const QString& text);

// Blanks removed at both ends, like the original Trim (spaces only).
std::string trim(const std::string& text);
std::string toUpper(const std::string& text);
std::string toLower(const std::string& text);
bool equalsNoCase(const std::string& a, const std::string& b);
bool endsWithNoCase(std::string_view text, std::string_view tail);

// UTF-8 text counted in characters, a cut never splitting one: where the
// character after the first n starts (the size when there are fewer), the
// first n characters, and how many characters the text holds.
std::size_t byteOfChar(std::string_view text, std::size_t n);
std::string leftChars(const std::string& text, std::size_t n);
std::size_t charCount(std::string_view text);

// The lines of a text. A line ends at CR LF, LF or a lone CR, whatever tool
// wrote the file; a last line without an ending counts when it is not empty.
// Every reader of the suite's text files cuts lines so.

// Where the first line break (CR or LF) at or after `at` stands; the text's
// size when there is none.
std::size_t lineBreakFrom(std::string_view text, std::size_t at);
// Where the line holding the byte at `at` begins: after the last CR or LF
// before it, but never before from (a line's start already known).
std::size_t lineStartBefore(std::string_view text, std::size_t from, std::size_t at);
// Where the line after a break at `at` begins: CR LF is one break.
inline std::size_t afterLineBreak(std::string_view text, std::size_t at)
{
    if (at >= text.size()) return text.size();
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
}
// Calls f(line) for every line of the text, without its line end, in order.
template <class F>
void forEachLine(std::string_view text, F&& f)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = lineBreakFrom(text, pos);
        f(text.substr(pos, end - pos));
        pos = afterLineBreak(text, end);
    }
}
// The lines as views into the text.
std::vector<std::string_view> splitLines(std::string_view text);
// The views point into the text: a temporary string would be gone before
// they are read, so the compiler refuses one.
template <class T>
requires std::same_as<T, std::string> std::vector<std::string_view> splitLines(T&& text)
= delete;

}  // namespace daybrook
