#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QTreeWidget;

namespace daybrook {

// A growable list of texts numbered from 1. Number 0 exists, is never
// written and reads as an empty text.
class clsArray {
public:
    // Empties the list and reserves the numbers 0 to sze; a sze of 0 is
    // taken as 1, which the caller's variable receives.
    void init(std::int32_t& sze);
    // Appends the fields of txt split at delim, trimmed. The text before the
    // first delimiter is never an item, a field empty before trimming is
    // skipped, and at most 99 items come from one text.
    void CreateByParsingText(const std::string& txt, char delim);
    void Sort(std::int16_t textPos);
    std::int32_t LoadFromDisk(const std::string& fname, bool showMessage);
    void SaveToDisk(const std::string& fname);
    void DisplayInListView(QTreeWidget* lv, bool clearFirst);
    // The number of the first item equal to txt (without regard to case
    // unless caseSens), 0 when none is; the search always starts at item 1.
    std::int32_t GetIndexByText(const std::string& txt, std::int32_t startIndex,
                                bool caseSens) const;
    void Remove(std::int32_t ndx);
    // Appends txt as the last item; there is no insertion at a position.
    void Add(const std::string& txt, std::int32_t ndx);

    std::int32_t count() const { return count_; }
    // Assigning the count changes nothing.
    void count(std::int32_t value) {}
    // A number outside the storage reads as an empty text and is logged.
    std::string Item(std::int32_t ndx) const;
    // A number outside 1 to the storage's end is logged and changes nothing.
    void Item(std::int32_t ndx, const std::string& txt);

private:
    bool inStorage(std::int32_t ndx) const;

    std::int32_t count_ = 0;
    std::vector<std::string> items_;
};

}  // namespace daybrook
