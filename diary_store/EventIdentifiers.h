#pragma once

#include <QDate>
#include <string>
#include <string_view>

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

IdScan scanIds(std::string_view content, const std::string& file, const QDate& date);
std::string nextIdOf(const IdScan& scan, const QDate& date);

}  // namespace daybrook
