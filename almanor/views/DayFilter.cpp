#include "almanor/views/DayFilter.h"

#include "foundation/modLog.h"
#include "platform/TextConv.h"

namespace daybrook {

bool isUsageReference(const std::string& reference)
{
    return reference == "PCFile" || reference == "Edit" || reference == "View";
}

namespace {

// The records at the given indexes that pass the filter, copied in order.
template <class Indexes>
std::int64_t copyMatching(const Indexes& indexes, const std::string& wanted,
                          std::vector<EventRecord>& result, bool withoutUsage,
                          const std::string& searchText)
{
    result.clear();
    const bool search = !trim(searchText).empty();
    const std::string needle = toLower(searchText);
    for (std::size_t i : indexes) {
        const EventRecord& r = glbDiaryEvents[i];
        if (r.DateEvent != wanted) continue;
        if (withoutUsage && isUsageReference(r.Reference)) continue;
        if (search && toLower(r.details).find(needle) == std::string::npos) continue;
        result.push_back(r);
    }
    const auto count = static_cast<std::int64_t>(result.size());
    // Two empty slots follow the last copy, as the callers expect.
    result.resize(result.size() + 2);
    return count;
}

// Every index of the loaded month (clang's ranges cannot read the standard
// library's iota_view yet, and the fuzz targets build with clang).
struct AllIndexes {
    struct Iterator {
        std::size_t i;
        std::size_t operator*() const { return i; }
        Iterator& operator++()
        {
            ++i;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return i != other.i; }
    };
    std::size_t count;
    Iterator begin() const { return {0}; }
    Iterator end() const { return {count}; }
};

std::int64_t noEventsLoaded(std::vector<EventRecord>& result)
{
    WriteLog("errorFilterEvents: no events loaded", 0);
    result.assign(2, EventRecord{});
    return 0;
}

std::string dateKey(const QDate& date)
{
    return FormatDate(date, "yyyymmdd");
}

}  // namespace

std::int64_t FilterEvents(const QDate& date, std::vector<EventRecord>& result, bool withoutUsage,
                          const std::string& searchText)
{
    // A loaded month always ends with an empty slot; no slots means nothing
    // was loaded.
    if (glbDiaryEvents.empty()) return noEventsLoaded(result);
    return copyMatching(AllIndexes{glbDiaryEvents.size()}, dateKey(date), result, withoutUsage,
                        searchText);
}

DayIndex::DayIndex() : loaded_(!glbDiaryEvents.empty())
{
    for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i)
        days_[glbDiaryEvents[i].DateEvent].push_back(i);
}

const std::vector<std::size_t>& DayIndex::indexesOf(const std::string& yyyymmdd) const
{
    static const std::vector<std::size_t> none;
    const auto it = days_.find(yyyymmdd);
    return it == days_.end() ? none : it->second;
}

std::int64_t FilterEvents(const DayIndex& days, const QDate& date, std::vector<EventRecord>& result,
                          bool withoutUsage, const std::string& searchText)
{
    if (!days.loaded()) return noEventsLoaded(result);
    const std::string wanted = dateKey(date);
    return copyMatching(days.indexesOf(wanted), wanted, result, withoutUsage, searchText);
}

}  // namespace daybrook
