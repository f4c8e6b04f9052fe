#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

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

// The identifiers of every date of one month file, found in one pass over
// its lines, by the same rule as IdScan for one date; an appender shows it
// each line it adds, so a batch needs no second look at the file. The lines
// it is shown must stay where they are while it is used.
class MonthIds {
public:
    MonthIds(std::string_view content, const std::string& file);
    void see(std::string_view line);
    // The identifier the next event of the date gets; empty when none is left.
    std::string next(const QDate& date) const;

private:
    // Views into the lines seen, which outlive the scan.
    struct Day {
        std::string_view last, highest, fallbackHighest;
    };
    char fileLetter_;
    char fallbackLetter_;
    char letter_;
    bool empty_;  // nothing seen yet: the first line decides the letter
    Day* dayOf(const char* dateText);

    // The days of the file's own month stand in an array by their number;
    // any other date text in a map by its 8 characters.
    std::uint64_t month_ = 0;  // its six characters, once a line gave them
    bool monthKnown_ = false;
    Day monthDays_[100];
    std::unordered_map<std::uint64_t, Day> otherDays_;
};

IdScan scanIds(std::string_view content, const std::string& file, const QDate& date);
std::string nextIdOf(const IdScan& scan, const QDate& date);

}  // namespace daybrook
