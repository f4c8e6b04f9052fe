#include "diary_store/modPIM_Interface.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "diary_store/EventIdentifiers.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

std::string twoDigits(int n)
{
    const char digits[2] = {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
    return std::string(digits, 2);
}

// The number an identifier's last four characters give. Four digits, as
// every identifier this system writes ends, are read directly; anything else
// the way Val reads it.
std::int64_t sequenceOf(const std::string& tail)
{
    if (tail.size() == 4 &&
        std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return (tail[0] - '0') * 1000 + (tail[1] - '0') * 100 + (tail[2] - '0') * 10 +
               (tail[3] - '0');
    return roundHalfEven(Val(tail));
}

std::string nextOf(const std::string& last, const std::string& highest,
                   const std::string& fallbackHighest, const std::string& fallbackPrefix,
                   const QDate& date)
{
    if (!highest.empty()) {
        if (glbLogLevel >= 3) WriteLog("GetUniqueID : old ID = " + last, 3);
        return createNextID(date, highest);
    }
    // Nothing of the first line's letter: the identifier gets the file's own
    // letter, and must then follow the identifiers of that letter already
    // standing in the file.
    if (!fallbackHighest.empty()) return createNextID(date, fallbackHighest);
    return fallbackPrefix + "0001";
}

char fileLetterOf(const std::string& file)
{
    const std::string name = fileNameOf(file);
    return name.empty() ? 'D' : name[0];
}

char fallbackLetterOf(const std::string& file)
{
    return endsWithNoCase(file, "DAT") ? 'D' : 'C';
}

// The letter of identifiers comes from the first line when it starts with
// one. An empty first line, or one starting with a blank or another
// character, would give a letter no identifier carries, and the count would
// start again at 0001: the file name's letter is taken instead.
char letterOf(std::string_view content, char fileLetter)
{
    std::string_view first = content.substr(0, lineBreakFrom(content, 0));
    if (!first.empty() && std::isalpha(static_cast<unsigned char>(first[0]))) return first[0];
    return fileLetter;
}

}  // namespace

bool isEventIdentifier(std::string_view text)
{
    return text.size() == 13 && std::isalpha(static_cast<unsigned char>(text[0])) &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

IdScan scanIds(std::string_view content, const std::string& file, const QDate& date)
{
    const char letter = letterOf(content, fileLetterOf(file));

    const std::string dateText = yyyymmdd(date);
    IdScan scan;
    scan.prefix = letter + dateText;
    scan.fallbackPrefix = fallbackLetterOf(file) + dateText;
    forEachRecordLine(content, [&scan](std::string_view line) { scan.see(line); });
    return scan;
}

std::string nextIdOf(const IdScan& scan, const QDate& date)
{
    return nextOf(scan.last, scan.highest, scan.fallbackHighest, scan.fallbackPrefix, date);
}

namespace {

constexpr std::uint64_t SixBytes = 0xffffffffffffull;

// The day number of a date text (8 characters) of the month, or -1. Its
// characters are compared as one number: this runs for every line.
int dayInMonth(const char* dateText, std::uint64_t month)
{
    std::uint64_t text = 0;
    std::memcpy(&text, dateText, 6);
    const char tens = dateText[6], ones = dateText[7];
    if ((text & SixBytes) != month || tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return -1;
    return (tens - '0') * 10 + (ones - '0');
}

// a > b for two identifiers of one letter and date: only what follows
// their common nine characters is compared.
bool laterId(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 9; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]);
    return a.size() > b.size();
}

}  // namespace

MonthIds::MonthIds(std::string_view content, const std::string& file, bool allDates)
    : content_(content),
      allDates_(allDates),
      fileLetter_(fileLetterOf(file)),
      fallbackLetter_(fallbackLetterOf(file)),
      letter_(letterOf(content, fileLetter_)),
      empty_(content.empty())
{
}

bool MonthIds::countsFor(std::string_view line) const
{
    return line.size() >= 9 && (line[0] == letter_ || line[0] == fallbackLetter_);
}

void MonthIds::update(Day& day, std::string_view line) const
{
    const std::string_view id = line.substr(0, 13);
    if (line[0] == letter_) {
        day.last = id;
        if (day.highest.empty() || laterId(id, day.highest)) day.highest = id;
    } else if (day.fallbackHighest.empty() || laterId(id, day.fallbackHighest)) {
        day.fallbackHighest = id;
    }
}

void MonthIds::see(std::string_view line)
{
    if (empty_) {
        letter_ = letterOf(line, fileLetter_);
        empty_ = false;
    }
    if (!allDates_) seen_.push_back(line);
    if (!countsFor(line)) return;
    Day* day = dayOf(line.data() + 1);
    if (allDates_ || day->scanned) update(*day, line);
}

MonthIds::Day* MonthIds::dayOf(const char* dateText)
{
    if (!monthKnown_) {
        std::memcpy(&month_, dateText, 6);
        monthKnown_ = true;
    }
    if (const int day = dayInMonth(dateText, month_); day >= 0) return &monthDays_[day];
    std::uint64_t key = 0;
    std::memcpy(&key, dateText, sizeof key);
    return &otherDays_[key];
}

std::string MonthIds::next(const QDate& date)
{
    const std::string dateText = yyyymmdd(date);
    const std::string fallbackPrefix = fallbackLetter_ + dateText;
    if (dateText.size() != 8) return nextOf({}, {}, {}, fallbackPrefix, date);
    Day& day = *dayOf(dateText.data());
    if (!allDates_ && !day.scanned) {
        day.scanned = true;
        auto look = [&](std::string_view line) {
            if (countsFor(line) && line.compare(1, 8, dateText) == 0) update(day, line);
        };
        forEachRecordLine(content_, look);
        for (std::string_view line : seen_) look(line);
    }
    return nextOf(std::string(day.last), std::string(day.highest), std::string(day.fallbackHighest),
                  fallbackPrefix, date);
}

std::string uniqueIDInText(std::string_view content, const std::string& file, const QDate& date)
{
    return nextIdOf(scanIds(content, file, date), date);
}

std::string GetUniqueID(const std::string& file, const QDate& date,
                        [[maybe_unused]] const std::string& separator)
{
    const MonthRead read = readMonthFile(file);
    switch (read.result) {
        case ReadResult::Refused:
            reportRefusedMonth("GetUniqueID", file, read);
            return {};
        case ReadResult::CantOpen:
            thePrompt().messageBox("Cant open filename '" + file + "'", PromptButtons::OK,
                                   PromptIcon::None, "");
            return {};
        case ReadResult::ReadError:
            // Carrying on with the matches found so far could hand out an
            // identifier already in use further down the file.
            WriteLog("Diary File is blank (no big deal')  " + file + "'", 0);
            return {};
        case ReadResult::Ok:
            break;
    }
    return uniqueIDInText(read.bytes, file, date);
}

std::string createNextID(const QDate& date, const std::string& previous)
{
    if (previous.empty()) {
        WriteLog("createNextID was passed null ID", 1);
        return {};
    }
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    const std::string year = std::to_string(y);
    if (year.size() < 4)
        thePrompt().messageBox(
            "ERROR - txtYear in getUniqueID is less than 4 digits - what the hell is going on "
            "here ?",
            PromptButtons::OK, PromptIcon::None, "");
    const std::string dateText = year + twoDigits(m) + twoDigits(d);

    std::int64_t sequence = 1;
    if (previous.compare(1, 8, dateText) == 0) {
        const std::string tail =
            previous.size() >= 4 ? previous.substr(previous.size() - 4) : previous;
        // The tail is read as a number the way Val reads it ("1D20" is 1e20),
        // so a damaged identifier can hold any value: one past the last
        // sequence is as far as it counts, without overflowing.
        const std::int64_t last = sequenceOf(tail);
        sequence = last >= 9999 ? 10000 : last + 1;
    }
    // Four digits are all an identifier has: the scan and the keys rely on
    // 13 characters, so a date with 9999 events gets no further one.
    if (sequence > 9999) {
        WriteLog("createNextID - no identifier left for " + dateText + " after " + previous, 0);
        return {};
    }
    if (sequence < 1) sequence = 1;
    char seq[8];
    std::snprintf(seq, sizeof seq, "%04d", static_cast<int>(sequence));
    const std::string result = previous.substr(0, 1) + dateText + seq;
    if (glbLogLevel >= 3) WriteLog("createNextID = " + result, 3);
    return result;
}

std::int32_t GetKeyFromID(const std::string& id)
{
    const std::string tail = id.size() > 8 ? id.substr(id.size() - 8) : id;
    const double value = Val(trim(tail));
    if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
    return static_cast<std::int32_t>(roundHalfEven(value));
}

std::string BuildIDFromKey(const QDate& date, std::int32_t key)
{
    char year[16];
    std::snprintf(year, sizeof year, "%04d", date.year());
    if (key < 0 || key > 99999999) return std::string("D") + year;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", static_cast<int>(key));
    return std::string("D") + year + digits;
}

}  // namespace daybrook
