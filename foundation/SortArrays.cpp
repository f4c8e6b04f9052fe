#include "foundation/SortArrays.h"

#include "foundation/modLog.h"
#include "platform/TextConv.h"

namespace daybrook {

SortArraysState& sortArraysState()
{
    static SortArraysState state;
    return state;
}

namespace {

std::size_t randomOffset(std::size_t range)
{
    return std::uniform_int_distribution<std::size_t>(0, range)(sortArraysState().generator);
}

// Quicksort around a randomly chosen dividing entry, so that an already
// sorted list is not the slow case. std::string compares bytes as unsigned
// character codes, which is the order wanted. The smaller part is sorted by
// recursion and the larger one by the loop, which keeps the stack shallow.
void quickSort(std::vector<std::string>& list, std::ptrdiff_t first, std::ptrdiff_t last)
{
    while (first < last) {
        const auto i = first + static_cast<std::ptrdiff_t>(
                                   randomOffset(static_cast<std::size_t>(last - first)));
        std::string divider = std::move(list[i]);
        if (i != first) list[i] = std::move(list[first]);
        std::ptrdiff_t lo = first;
        std::ptrdiff_t hi = last;
        for (;;) {
            while (list[hi] >= divider) {
                --hi;
                if (hi <= lo) break;
            }
            if (hi <= lo) {
                list[lo] = std::move(divider);
                break;
            }
            list[lo] = std::move(list[hi]);
            ++lo;
            while (list[lo] < divider) {
                ++lo;
                if (lo >= hi) break;
            }
            if (lo >= hi) {
                lo = hi;
                list[hi] = std::move(divider);
                break;
            }
            list[hi] = std::move(list[lo]);
        }
        if (lo - first < last - lo) {
            quickSort(list, first, lo - 1);
            first = lo + 1;
        } else {
            quickSort(list, lo + 1, last);
            last = lo - 1;
        }
    }
}

}  // namespace

void QuickSortStrings(std::vector<std::string>& list, std::int16_t first, std::int16_t last)
{
    if (first >= last) return;
    if (first < 0 || static_cast<std::size_t>(last) >= list.size()) {
        WriteLog("QuickSortStrings - entries" + Str(first) + " to" + Str(last) +
                     " are outside the list of" + Str(static_cast<std::int64_t>(list.size())),
                 0);
        return;
    }
    quickSort(list, first, last);
}

void SortStrings(std::vector<std::string>& list)
{
    if (!list.empty()) quickSort(list, 0, static_cast<std::ptrdiff_t>(list.size()) - 1);
}

}  // namespace daybrook
