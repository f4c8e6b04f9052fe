#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace daybrook {

// What the identifier scan found of one date in a file: the last and the
// highest identifier of the first line's letter, and the highest of the file
// name's own letter. An appender keeps it up to date line by line.
struct IdScan {
    std::string prefix, fallbackPrefix;
    std::string last, highest, fallbackHighest;

    void see(std::string_view line)
    {
        if (line.size() < 9) return;
        std::string_view id = line.substr(0, 13);
        if (id.compare(0, 9, prefix) == 0) {
            last = id;
            if (id > highest) highest = id;
        } else if (id.compare(0, 9, fallbackPrefix) == 0 && id > fallbackHighest) {
            fallbackHighest = id;
        }
    }
};

// The identifiers of the dates of one month file, by the same rule as IdScan
// for one date; an appender shows it each line it adds, so a batch needs no
// second look at the file. With allDates the caller shows it every line of
// the content first, in the one pass it makes over the file anyway, as a
// batch of many dates wants; otherwise each date is looked for in the
// content when it is first asked for, as one added event wants. The content
// and the lines it is shown must stay where they are while it is used.
class MonthIds {
public:
    MonthIds(std::string_view content, const std::string& file, bool allDates);
    void see(std::string_view line);
    // The identifier the next event of the date gets; empty when none is left.
    std::string next(const QDate& date);

private:
    struct Day {
        std::string_view last, highest, fallbackHighest;
        bool scanned = false;
    };
    Day* dayOf(const char* dateText);
    void update(Day& day, std::string_view line) const;
    bool countsFor(std::string_view line) const;

    std::string_view content_;
    std::vector<std::string_view> seen_;  // lines shown since, when dates are looked for later
    bool allDates_;
    char fileLetter_;
    char fallbackLetter_;
    char letter_;
    bool empty_;  // nothing seen yet: the first line decides the letter

    // The days of the file's own month stand in an array by their number;
    // any other date text in a map by its 8 characters.
    std::uint64_t month_ = 0;  // its six characters, once a line gave them
    bool monthKnown_ = false;
    Day monthDays_[100];
    std::unordered_map<std::uint64_t, Day> otherDays_;
};

// Whether a text is an event identifier as this system writes them: a
// letter, then the event's date as yyyymmdd and a four-digit number.
bool isEventIdentifier(std::string_view text);

IdScan scanIds(std::string_view content, const std::string& file, const QDate& date);
std::string nextIdOf(const IdScan& scan, const QDate& date);

}  // namespace daybrook
