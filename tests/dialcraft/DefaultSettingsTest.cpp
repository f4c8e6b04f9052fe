#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/TestEnv.h"
#include "dialcraft/modDefaultSettings.h"
#include "foundation/modConfig.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

class DefaultSettingsTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        glbIniFile = path("daybrook.ini");
        glbForceIniWrite = false;
    }
    void TearDown() override
    {
        glbForceIniWrite = false;
        TestEnv::TearDown();
    }
    // Every key of the file, as "section/key" in lower case.
    std::set<std::string> keys() const
    {
        std::set<std::string> found;
        std::string section;
        const std::string text = readFile(glbIniFile);
        for (auto line : splitLines(text)) {
            const std::string l(line);
            if (l.size() > 2 && l.front() == '[')
                section = toLower(l.substr(1, l.find(']') - 1));
            else if (l.find('=') != std::string::npos && l.front() != ';')
                found.insert(section + "/" + toLower(l.substr(0, l.find('='))));
        }
        return found;
    }
};

TEST_F(DefaultSettingsTest, NewFileHoldsTheTemplateAndEveryDefault)
{
    CreateDefaultIni();
    const std::string text = readFile(glbIniFile);
    const auto lines = splitLines(text);
    std::size_t templateLines = 0;
    for (auto l : lines)
        if (l.empty() || l.front() == ';' || l.front() == '[' || l == " ") ++templateLines;
    EXPECT_EQ(templateLines, 93u);
    EXPECT_EQ(defaultIniTemplate().size(), 93u);
    EXPECT_EQ(keys().size(), 105u);
    EXPECT_TRUE(glbForceIniWrite);
    EXPECT_EQ(ReadINI(glbIniFile, "diary", "dataPath"), folder() + "/");
    EXPECT_EQ(ReadINI(glbIniFile, "general", "catalog"), folder() + "/catalog.exe");
    EXPECT_EQ(ReadINI(glbIniFile, "timeslots", "StopTime"), "3");
    EXPECT_EQ(ReadINI(glbIniFile, "colour", "heading_BackColor"), "11518402");
    EXPECT_EQ(ReadINI(glbIniFile, "ListViewHeadings", "Length"), "Length");
    EXPECT_EQ(ReadINI(glbIniFile, "TaskHeadings", "Length"), "<hide>");
    EXPECT_EQ(ReadINI(glbIniFile, "TaskHeadings", "details"), "Details");
    EXPECT_EQ(ReadINI(glbIniFile, "Network", "runLocalModeOnly"), "0");
    // Keys land inside the template's sections, not in new ones.
    EXPECT_EQ(text.find("[colour]"), text.rfind("[colour]"));
}

TEST_F(DefaultSettingsTest, TheSwitchDecidesWhetherPresentValuesStay)
{
    writeFile(glbIniFile, "[calendar]\r\nrows=3\r\ncols=\r\n");
    WriteDefaultDiarySettings();
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "rows"), "3");          // kept
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "cols"), "1");          // empty: filled
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "ShowCalendar"), "1");  // missing: filled

    glbForceIniWrite = true;
    WriteDefaultDiarySettings();
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "rows"), "1");
    WriteIniIfMissing("x", "y", "");
    EXPECT_EQ(ReadINI(glbIniFile, "x", "y"), "");
}

TEST_F(DefaultSettingsTest, ToolbarAndColourDefaults)
{
    WriteDefaultToolbarSettings();
    WriteDefaultColourKeys();
    const auto k = keys();
    EXPECT_EQ(k.size(), 37u + 14u);
    EXPECT_EQ(ReadINI(glbIniFile, "display", "TimeFormat"), "DDD d-MMM h:mm:ss ampm");
    EXPECT_EQ(ReadINI(glbIniFile, "general", "diaryEXE"), folder() + "/Almanor.exe");
    EXPECT_EQ(ReadINI(glbIniFile, "general", "Disk_2"), "D:");
    EXPECT_EQ(ReadINI(glbIniFile, "reminders", "scrollMessageSeconds"), "15");
    EXPECT_GT(Val(ReadINI(glbIniFile, "display", "left")), 0);
    EXPECT_EQ(ReadINI(glbIniFile, "colour", "multi_BackColor"), "&HC0C0FF");
}

}  // namespace
}  // namespace daybrook::test
