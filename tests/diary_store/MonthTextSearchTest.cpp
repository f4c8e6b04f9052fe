#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diary_store/MonthTextSearch.h"

namespace daybrook::test {
namespace {

TEST(MonthTextSearchTest, FindsWholeLinesByOneRule)
{
    const std::string bytes =
        "D1\x1f"
        "Budget\x1f\r\n"
        "\r\n"
        "D2\x1f"
        "budget meeting\x1f\n"
        "D3\x1f"
        "Lunch\x1f\r"  // a lone CR ends a line too
        "D4\x1f"
        "BUDGET\x1f";
    const struct {
        const char* text;
        bool caseSensitive;
        std::vector<std::string> found;
    } cases[] = {
        {"budget",
         false,
         {"D1\x1f"
          "Budget\x1f",
          "D2\x1f"
          "budget meeting\x1f",
          "D4\x1f"
          "BUDGET\x1f"}},
        {"budget",
         true,
         {"D2\x1f"
          "budget meeting\x1f"}},
        // A line end is never part of a line.
        {"Budget\x1f\r", false, {}},
        {"\n", false, {}},
        // An empty text finds every line that is not empty.
        {"",
         false,
         {"D1\x1f"
          "Budget\x1f",
          "D2\x1f"
          "budget meeting\x1f",
          "D3\x1f"
          "Lunch\x1f",
          "D4\x1f"
          "BUDGET\x1f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> found;
        MonthTextSearch(c.text, c.caseSensitive).searchBytes(bytes, [&](std::string_view line) {
            found.emplace_back(line);
        });
        EXPECT_EQ(found, c.found);
    }
}

}  // namespace
}  // namespace daybrook::test
