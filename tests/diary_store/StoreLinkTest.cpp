#include <gmock/gmock.h>

#include "common/TestEnv.h"

namespace daybrook::test {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

// The diary appender is a program of the store alone: what it needs is what
// a program without windows takes on by keeping a diary.
TEST(StoreLinkTest, AProgramOfTheStoreNeedsNoWindowLibrary)
{
    const auto needed = neededLibraries(DAYBROOK_TEST_HELPER_DIR "/diaryappender");
    EXPECT_THAT(needed, Contains(HasSubstr("libQt6Core")));
    for (const char* windowLibrary : {"Qt6Widgets", "Qt6Gui", "Qt6PrintSupport", "xcb"})
        EXPECT_THAT(needed, Each(Not(HasSubstr(windowLibrary)))) << windowLibrary;
}

}  // namespace
}  // namespace daybrook::test
