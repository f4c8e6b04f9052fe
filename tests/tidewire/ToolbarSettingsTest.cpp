#include <functional>

#include "ToolbarEnv.h"
#include "platform/Prompt.h"

namespace daybrook::test {
namespace {

class ToolbarSettingsTest : public ToolbarEnv {};

TEST_F(ToolbarSettingsTest, EachRowConvertsAsTheTableSays)
{
    struct Case {
        const char* ini;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"[general]\nEnableReminders=1\n[intervals]\nreminders=2.5\n",
         [] { EXPECT_EQ(gLngReminderInterval, 2); }},
        {"[general]\nEnableReminders=1\n[intervals]\nreminders=3.5\n",
         [] { EXPECT_EQ(gLngReminderInterval, 4); }},
        {"[general]\nEnableReminders=1\n[intervals]\nreminders=abc\n",
         [] { EXPECT_EQ(gLngReminderInterval, 0); }},
        {"[intervals]\nreminders=5\n", [] { EXPECT_EQ(gLngReminderInterval, 0); }},
        {"[general]\nEnableUsageLogging=1\nEnableDiskSpaceWarning=yes\n"
         "[intervals]\ntasklist=10\ndiskSpace=7\n",
         [] {
             EXPECT_EQ(gLngFileCheckInterval, 10);
             EXPECT_EQ(gLngDiskSpaceInterval, 0);
         }},
        {"[network]\nsecurity=\n", [] { EXPECT_EQ(glbSecurityLevel, "1"); }},
        {"[network]\nsecurity=0\n", [] { EXPECT_EQ(glbSecurityLevel, "0"); }},
        {"[Network]\nrunLocalModeOnly= 1 \n", [] { EXPECT_TRUE(gBoolLocalModeOnly); }},
        {"[Network]\nrunLocalModeOnly=yes\n", [] { EXPECT_FALSE(gBoolLocalModeOnly); }},
        {"[display]\nTimeFormat=\n", [] { EXPECT_EQ(glbTimeFormat, "DDD d-MMM h:mm:ss ampm"); }},
        {"[display]\ntimeformat=hh:mm\n", [] { EXPECT_EQ(glbTimeFormat, "hh:mm"); }},
        {"[Network]\nPingEachMinute= no \n", [] { EXPECT_EQ(glbPingEachMinute, "NO"); }},
        {"", [] { EXPECT_EQ(glbPingEachMinute, "YES"); }},
        {"[reminders]\nscrollMessageSeconds=15\n", [] { EXPECT_EQ(gintScrollMessageSeconds, 15); }},
        // Too large for its field: held at the field's limit.
        {"[reminders]\nscrollMessageSeconds=99999\n",
         [] { EXPECT_EQ(gintScrollMessageSeconds, 32767); }},
        {"[general]\nEnableUsageLogging=1\n[intervals]\ntasklist=1e12\n",
         [] { EXPECT_EQ(gLngFileCheckInterval, 2147483647); }},
        {"[general]\nEnableUsageLogging=1\n[intervals]\ntasklist=-1e12\n",
         [] { EXPECT_EQ(gLngFileCheckInterval, -2147483647 - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        writeFile(glbIniFile, "[diary]\ndataPath=" + data + "\n" + c.ini);
        LoadToolbarSettings();
        c.check();
        EXPECT_EQ(glbDiaryDatapath, data);
    }
}

TEST_F(ToolbarSettingsTest, TheSettingsFileIsFoundWhateverItsCase)
{
    glbIniFile.clear();
    writeFile(path("Daybrook.INI"), "[Network]\r\nrunLocalModeOnly=1\r\n");
    ASSERT_TRUE(StartToolbar());
    EXPECT_EQ(glbIniFile, path("Daybrook.INI"));
    EXPECT_EQ(glbRawLogFile, path("diary.raw"));
    ASSERT_NE(toolbarWindow(), nullptr);
    EXPECT_TRUE(ender->codes.empty());
    resetToolbarProgram();
}

// A program folder where the lock cannot be made for want of room is no
// other toolbar running: the box says the disk is full, and the toolbar
// starts.
TEST_F(ToolbarSettingsTest, AProgramFolderOnAFullDiskIsToldAndTheToolbarStarts)
{
    writeIni();
    injectWriteFailure(1);  // the lock's process number is the start's first write
    const bool started = StartToolbar();
    injectWriteFailure(0);
    ASSERT_TRUE(started);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Problem writing to Directory");
    EXPECT_EQ(prompt->records()[0].text, "There was an error writing to the directory '" +
                                             folder() +
                                             "/' \r\nThe disk is full (No space left on device).");
    EXPECT_NE(toolbarWindow(), nullptr);
    EXPECT_TRUE(ender->codes.empty());
    resetToolbarProgram();
}

}  // namespace
}  // namespace daybrook::test
