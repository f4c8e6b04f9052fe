// The search for a stored field over a month file's bytes, in each of its
// ways the processor has, against the plain search.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "diary_store/StoreText.h"

namespace daybrook::test {
namespace {

using Search = std::size_t (*)(std::string_view, std::string_view, std::size_t);

std::vector<std::pair<const char*, Search>> searches()
{
    std::vector<std::pair<const char*, Search>> ways = {
        {"sse2", storetext_detail::findStoredFieldSse2}, {"chosen", findStoredField}};
    if (storetext_detail::processorHasAvx2())
        ways.emplace_back("avx2", storetext_detail::findStoredFieldAvx2);
    return ways;
}

// Bytes full of near misses: the field's pieces, its first and last letters
// at the distance the search looks at, separators and line ends.
std::string nearMisses(std::mt19937& random, std::size_t size)
{
    static const char* const pieces[] = {"\x1f", "Usage", "\x1fUsage", "Usage\x1f",    "Usag",
                                         "U",    "e",     "\x1fUsa",   "\r\n",         "\n",
                                         "\r",   "xe",    "Ussge",     "\x1fUsage\x1f"};
    std::string bytes;
    while (bytes.size() < size) bytes += pieces[random() % std::size(pieces)];
    bytes.resize(size);
    return bytes;
}

TEST(StoredFieldSearchTest, EveryWayFindsWhatThePlainSearchFinds)
{
    std::mt19937 random(61);
    const std::string stored = storedField("Usage");
    for (int round = 0; round < 300; ++round) {
        // Sizes around the blocks of 16, 32 and 64 bytes, and longer ones.
        const std::size_t size = round < 200 ? std::size_t(round) : 200 + random() % 3000;
        // A block of exactly the bytes' size, so that a sanitizer sees any
        // load past their end.
        const std::string text = nearMisses(random, size);
        const std::vector<char> block(text.begin(), text.end());
        const std::string_view bytes(block.data(), block.size());
        for (std::size_t from = 0; from <= size + 1; from += 1 + (size > 300 ? 37 : 0)) {
            const std::size_t expected = bytes.find(stored, from);
            for (const auto& [name, search] : searches())
                ASSERT_EQ(search(bytes, stored, from), expected)
                    << name << " size " << size << " from " << from;
        }
    }
    // Fields of other lengths, down to those too short for blocks.
    const std::string bytes = std::string(100, 'a') + "\x1f" + "ab\x1f" + std::string(50, 'b');
    for (const std::string field : {"\x1f"
                                    "ab\x1f",
                                    "\x1f\x1f", "b",
                                    "\x1f"
                                    "a\x1f"})
        for (const auto& [name, search] : searches())
            EXPECT_EQ(search(bytes, field, 0), bytes.find(field)) << name << " " << field.size();
}

TEST(StoredFieldSearchTest, LinesHoldingTheFieldAreCutAsEveryLineIs)
{
    std::mt19937 random(48);
    const std::string stored = storedField("Usage");
    for (int round = 0; round < 200; ++round) {
        const std::string text = nearMisses(random, std::size_t(round) * 7);
        const std::vector<char> block(text.begin(), text.end());
        const std::string_view bytes(block.data(), block.size());
        std::vector<std::string> expected;
        forEachLine(bytes, [&](std::string_view line) {
            if (line.find(stored) != std::string_view::npos) expected.emplace_back(line);
        });
        std::vector<std::string> found;
        forEachLineHolding(bytes, stored, [&](std::string_view line) { found.emplace_back(line); });
        ASSERT_EQ(found, expected) << "round " << round;
    }
}

}  // namespace
}  // namespace daybrook::test
