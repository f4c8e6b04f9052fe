#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace daybrook {

// Sorts entries first to last in ascending order of character codes (so
// upper case before lower case, "Z10" before "Z9"). Indexes outside the list
// are logged and nothing is sorted.
void QuickSortStrings(std::vector<std::string>& list, std::int16_t first, std::int16_t last);
// The whole list, lowest to highest index.
void SortStrings(std::vector<std::string>& list);

// What this module keeps between calls: the generator that picks the
// dividing entries. A reset starts it from its first number again, so a test
// can repeat a sort step for step.
struct SortArraysState {
    std::minstd_rand generator;
    void reset() { generator.seed(); }
};
SortArraysState& sortArraysState();

}  // namespace daybrook
