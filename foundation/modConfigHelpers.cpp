/*
 * Stateless helpers for the configuration module. They cover a folder picker that maps a
 * special-folder number to a start folder and goes through thePrompt(), file-name extraction and
 * yyyymmdd date parsing. They also provide two time formatters, a time-text reader that reports
 * unreadable parts in a message box and the log, and a splitter that fills a list of fields sized
 * by the caller.
 */
#include "foundation/modConfigHelpers.h"

#include <QStandardPaths>
#include <cstdio>

#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "foundation/modSysInfoHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

bool isSeparator(char c)
{
    // Both slash kinds count, so a path written with backslashes splits the same way as one
    // written with forward slashes.
    return c == '/' || c == '\\';
}

// The special-folder numbers callers pass that have a meaning here.
constexpr int SpecialDesktop = 0x00;
constexpr int SpecialDocuments = 0x05;
constexpr int SpecialDrives = 0x11;
constexpr int SpecialWindows = 0x24;

std::string specialFolder(int number)
{
    switch (number) {
        case SpecialDocuments:
            return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                .toStdString();
        case SpecialDrives:
            return "/";
        case SpecialWindows:
            // An empty system folder falls through to the desktop, as does any number not listed
            // above.
            if (std::string windows = GetWindowsFolder(); !windows.empty()) return windows;
            break;
        case SpecialDesktop:
        default:
            break;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
}

// A part of a time text converts when, without its blanks, it is a whole
// number with an optional sign.
bool convertPart(const std::string& part, int& value)
{
    const std::string t = trim(part);
    // A leading sign is skipped before the digit check; a sign alone or an empty part leaves
    // nothing after it and fails.
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (i >= t.size()) return false;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    value = static_cast<int>(Val(t));
    return true;
}

std::string partOf(const std::string& text, std::size_t from, std::size_t length)
{
    // A start past the end gives an empty part instead of the out_of_range exception that substr
    // would throw.
    return from < text.size() ? text.substr(from, length) : std::string();
}

}  // namespace

std::string BrowseForFolder(QWidget* owner, const std::string& title, int flags,
                            int rootSpecialFolder)
{
    auto chosen = thePrompt().browseForFolder(title, specialFolder(rootSpecialFolder));
    if (!chosen) return {};
    return TrimAtNull(*chosen);
}

std::string ExtractFileName(const std::string& path)
{
    // Scans from the end, so "a/b\c.txt" gives "c.txt"; i is one past the character tested.
    for (std::size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1])) return path.substr(i);
    return {};
}

QDate ParseDateText(const std::string& text)
{
    const int year = static_cast<int>(Val(partOf(text, 0, 4)));
    const int month = static_cast<int>(Val(partOf(text, 4, 2)));
    const int day = static_cast<int>(Val(text.size() >= 2 ? text.substr(text.size() - 2) : text));
    const QDate first(year, 1, 1);
    if (!first.isValid()) return {};
    // Counting from the year's first day lets a month of 13 move into the next year and a day of 0
    // land on the last day of the month before.
    return first.addMonths(month - 1).addDays(day - 1);
}

std::string FormatTimeHHMM(std::int16_t hour, std::int16_t minute)
{
    auto two = [](std::int16_t v) {
        std::string s = std::to_string(v);
        return s.size() == 1 ? "0" + s : s;
    };
    return two(hour) + two(minute);
}

std::string FormatDuration(std::int16_t minutes)
{
    // The limit is 61, so exactly 60 still prints in minutes; 125 gives "2 hr 5 min  ".
    if (minutes < 61) return std::to_string(minutes) + " min  ";
    const int hours = minutes / 60;
    return std::to_string(hours) + " hr " + std::to_string(minutes - 60 * hours) + " min  ";
}

std::int16_t ConvertTimeToMinutes(const std::string& text)
{
    int hours = 0;
    int minutes = 0;
    bool failed = !convertPart(partOf(text, 0, 2), hours);
    // The minutes are read even when the hours failed, so both parts go through convertPart before
    // the failure is judged.
    failed = !convertPart(partOf(text, 3, 2), minutes) || failed;
    const std::string seconds = partOf(text, 6, 2);

    // A 12-hour time: 12 AM is the first hour of the day, 1 to 11 PM the
    // afternoon; 12 PM is noon and stays as it is.
    const std::string tail = toUpper(trim(text));
    const bool am = tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "AM") == 0;
    const bool pm = tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "PM") == 0;
    // Example: "12:30:45 AM" reads 12 hours, 30 minutes and seconds "45"; AM turns the hours to 0
    // and the seconds add one, giving 31.
    if (am && hours == 12)
        hours = 0;
    else if (pm && hours >= 1 && hours <= 11)
        hours += 12;

    int result = 0;
    if (hours > 0) result = hours * 60;
    result += minutes;
    // The seconds are compared as text, character by character, not as a number.
    if (seconds > "29") ++result;

    // A failed part still returns the minutes gathered so far; the caller learns of the failure
    // only from the message box and the log.
    if (failed) {
        const std::string message =
            "Cant convert " + text + " into a single digit for the diary record. ";
        thePrompt().messageBox(message, PromptButtons::OK, PromptIcon::None, {});
        WriteLog(message, 0);
    }
    // Two digits of hours and of minutes always fit in 16 bits.
    return static_cast<std::int16_t>(result);
}

void splitTextIntoFields(std::vector<std::string>& fields, const std::string& text,
                         std::int16_t count, char delimiter)
{
    // Every entry is cleared first, so entries the text does not reach come back empty.
    for (auto& f : fields) f.clear();
    if (fields.empty()) {
        WriteLog("Error in splitTextIntoFields", 3);
        return;
    }
    auto current = text.find(delimiter);
    if (current == std::string::npos) {
        fields[0] = text;
        return;
    }
    fields[0] = text.substr(0, current);
    // With count 0 the loop ends only when the delimiters run out or the list is full; otherwise
    // the text after the delimiter that ends field count is dropped, so "a,b,c" with count 1 gives
    // "a" and "b".
    for (int j = 1; count == 0 || j <= count; ++j) {
        if (static_cast<std::size_t>(j) >= fields.size()) {
            WriteLog("Error in splitTextIntoFields", 3);
            return;
        }
        const auto next = text.find(delimiter, current + 1);
        if (next == std::string::npos) {
            fields[j] = text.substr(current + 1);
            return;
        }
        fields[j] = text.substr(current + 1, next - current - 1);
        current = next;
    }
}

}  // namespace daybrook
