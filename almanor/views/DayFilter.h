#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// A Reference that marks a record of file access or PC usage: "PCFile",
// "Edit" or "View".
bool isUsageReference(const std::string& reference);

// Copies the loaded records of the date into result (from index 0, in the
// order of glbDiaryEvents) and returns how many. withoutUsage leaves out
// records whose Reference is "PCFile", "Edit" or "View"; a search text that is
// not blank keeps only records whose details hold it, letters of either case.
// The result holds two empty records after the last copy. With no month
// loaded it logs and returns 0.
std::int64_t FilterEvents(const QDate& date, std::vector<EventRecord>& result, bool withoutUsage,
                          const std::string& searchText);

// The loaded records grouped by date once, for a display that takes many days
// in turn: FilterEvents through it gives the same result without looking at
// every loaded record again for each day. It holds indexes into
// glbDiaryEvents, so it is good until the loaded month changes.
class DayIndex {
public:
    DayIndex();
    bool loaded() const { return loaded_; }
    const std::vector<std::size_t>& indexesOf(const std::string& yyyymmdd) const;

private:
    bool loaded_ = false;
    std::unordered_map<std::string, std::vector<std::size_t>> days_;
};

std::int64_t FilterEvents(const DayIndex& days, const QDate& date, std::vector<EventRecord>& result,
                          bool withoutUsage, const std::string& searchText);

}  // namespace daybrook
