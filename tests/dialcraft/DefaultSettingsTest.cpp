/*
 * Tests the writers of default settings against a fresh settings file in each test's folder. The
 * fixture names the program dialcraft, fixes the screen width and clears glbForceIniWrite, and
 * keys() parses the written text back into section/key pairs so tests can count them. Tests cover
 * a new file (template plus defaults), the force switch deciding whether present values are
 * overwritten, the toolbar and colour writers on their own, a byte-for-byte match with a golden
 * copy followed by a rerun, and a failed write when a folder stands where the file should be.
 * CreateDefaultIni leaves the switch on, so each test relies on SetUp turning it off again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "common/TestEnv.h"
#include "dialcraft/modDefaultSettings.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

class DialcraftDefaultSettingsTest : public TestEnv {
protected:
    // Runs the base setup first, then sets the globals the writers read; these globals outlive the
    // fixture, so each test needs them reset here.
    void SetUp() override
    {
        TestEnv::SetUp();
        setProgramName("dialcraft");
        glbIniFile = path("daybrook.ini");
        // Off means the writers keep values already present; the switch test depends on starting
        // from this state.
        glbForceIniWrite = false;
        // A fixed width keeps position defaults predictable; the expected display/left of 7680 is
        // half of this 15360.
        setScreenWidthTwips(15360);
    }
    // Resets the same globals so nothing set by a test reaches the next one.
    void TearDown() override
    {
        glbForceIniWrite = false;
        setScreenWidthTwips(0);
        TestEnv::TearDown();
    }
    // Every key of the file, as "section/key" in lower case.
    std::set<std::string> keys() const
    {
        // A set, so a key written twice under the same section counts once.
        std::set<std::string> found;
        std::string section;
        const std::string text = readFile(glbIniFile);
        for (auto line : splitLines(text)) {
            const std::string l(line);
            // A line longer than two characters that opens with '[' sets the section to the text
            // up to the first ']'. For example "[Colour]" followed by "Today=1" yields
            // "colour/today". An empty line never reaches front(), because find('=') fails first.
            // A key met before any header is stored as "/name".
            if (l.size() > 2 && l.front() == '[')
                section = toLower(l.substr(1, l.find(']') - 1));
            else if (l.find('=') != std::string::npos && l.front() != ';')
                found.insert(section + "/" + toLower(l.substr(0, l.find('='))));
        }
        return found;
    }
};

TEST_F(DialcraftDefaultSettingsTest, NewFileHoldsTheTemplateAndEveryDefault)
{
    // CreateDefaultIni writes the comment template first, then every default key into the
    // template's sections.
    CreateDefaultIni();
    const std::string text = readFile(glbIniFile);
    const auto lines = splitLines(text);
    std::size_t templateLines = 0;
    // Template lines are the empty, ';', '[' or single-space lines; every other line is a key
    // line.
    for (auto l : lines)
        if (l.empty() || l.front() == ';' || l.front() == '[' || l == " ") ++templateLines;
    // Must equal the template's own size, so the key lines add nothing that looks like template
    // text.
    EXPECT_EQ(templateLines, 93u);
    EXPECT_EQ(defaultIniTemplate().size(), 93u);
    EXPECT_EQ(keys().size(), 105u);
    // Creating the file turns the force switch on by itself.
    EXPECT_TRUE(glbForceIniWrite);
    // Paths are built from the program folder; the data path ends with a slash.
    EXPECT_EQ(ReadINI(glbIniFile, "diary", "dataPath"), folder() + "/");
    EXPECT_EQ(ReadINI(glbIniFile, "general", "catalog"), folder() + "/catalog.exe");
    EXPECT_EQ(ReadINI(glbIniFile, "timeslots", "StopTime"), "3");
    EXPECT_EQ(ReadINI(glbIniFile, "colour", "heading_BackColor"), "11518402");
    // The same key name has different defaults in the two heading sections.
    EXPECT_EQ(ReadINI(glbIniFile, "ListViewHeadings", "Length"), "Length");
    EXPECT_EQ(ReadINI(glbIniFile, "TaskHeadings", "Length"), "<hide>");
    EXPECT_EQ(ReadINI(glbIniFile, "TaskHeadings", "details"), "Details");
    EXPECT_EQ(ReadINI(glbIniFile, "Network", "runLocalModeOnly"), "0");
    // Keys land inside the template's sections, not in new ones.
    EXPECT_EQ(text.find("[colour]"), text.rfind("[colour]"));
}

TEST_F(DialcraftDefaultSettingsTest, TheSwitchDecidesWhetherPresentValuesStay)
{
    // A present value, an empty value and, by absence, a missing key, all in CRLF text.
    writeFile(glbIniFile, "[calendar]\r\nrows=3\r\ncols=\r\n");
    // Unforced, only empty or missing keys are filled.
    WriteDefaultDiarySettings();
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "rows"), "3");          // kept
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "cols"), "1");          // empty: filled
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "ShowCalendar"), "1");  // missing: filled

    // Forced, the present rows=3 is overwritten with the default.
    glbForceIniWrite = true;
    WriteDefaultDiarySettings();
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "rows"), "1");
    // The value reads back as empty whether the key was written empty or not at all.
    WriteIniIfMissing("x", "y", "");
    EXPECT_EQ(ReadINI(glbIniFile, "x", "y"), "");
}

TEST_F(DialcraftDefaultSettingsTest, ToolbarAndColourDefaults)
{
    WriteDefaultToolbarSettings();
    WriteDefaultColourKeys();
    const auto k = keys();
    // The two writers together give 51 distinct keys.
    EXPECT_EQ(k.size(), 37u + 14u);
    EXPECT_EQ(ReadINI(glbIniFile, "display", "TimeFormat"), "DDD d-MMM h:mm:ss ampm");
    EXPECT_EQ(ReadINI(glbIniFile, "general", "diaryEXE"), folder() + "/Almanor.exe");
    EXPECT_EQ(ReadINI(glbIniFile, "general", "Disk_2"), "D:");
    EXPECT_EQ(ReadINI(glbIniFile, "reminders", "scrollMessageSeconds"), "15");
    // The exact value depends on the screen width, so only its sign is checked here.
    EXPECT_GT(Val(ReadINI(glbIniFile, "display", "left")), 0);
    // Colours appear in &H hex text here and in decimal for heading_BackColor, so both forms occur
    // among the defaults.
    EXPECT_EQ(ReadINI(glbIniFile, "colour", "multi_BackColor"), "&HC0C0FF");
}

// The file a new installation gets, byte for byte: the template with the
// fixed moment, and every key where the settings writer places it. The
// program folder stands as <program folder> in the golden copy.
std::string goldenFile()
{
    // Read from the source tree; the test asserts the text is not empty before comparing.
    return readFile(std::string(DAYBROOK_SOURCE_DIR) + "/tests/dialcraft/golden/daybrook.ini");
}

// Searching resumes after the inserted text, so a replacement holding `from` is not replaced
// again. For example, "a-a" with "a" to "ab" gives "ab-a", then "ab-ab", then stops.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(DialcraftDefaultSettingsTest, NewFileIsTheGoldenFileAndARerunAppendsTheTemplateOnly)
{
    // The return value reports whether the write succeeded.
    ASSERT_TRUE(CreateDefaultIni());
    const std::string made = readFile(glbIniFile);
    const std::string golden = goldenFile();
    ASSERT_FALSE(golden.empty());
    // Replacing the program folder makes the comparison independent of where the test runs.
    EXPECT_EQ(replaceAll(made, folder(), "<program folder>"), golden);
    EXPECT_EQ(ReadINI(glbIniFile, "display", "left"), "7680");
    // The header names the program and a fixed creation moment, which is what lets the file match
    // byte for byte.
    EXPECT_NE(made.find(";     daybrook.ini - created by dialcraft on 01-Jan-2000 09:05:07\r\n"),
              std::string::npos);

    // The user changed a value, added a key of their own and a comment.
    std::string edited = replaceAll(made, "rows=1\r\n", "rows=3\r\nmyOwnKey=kept\r\n");
    // Adds a user comment inside an existing section, to show the rerun keeps it.
    edited = replaceAll(edited, "[colour]\r\n", "[colour]\r\n; my colours\r\n");
    writeFile(glbIniFile, edited);
    // Cleared on purpose: CreateDefaultIni sets the switch again itself, so the rerun still
    // overwrites rows=3.
    glbForceIniWrite = false;
    ASSERT_TRUE(CreateDefaultIni());

    // The template again at the end; every key back to its default in its
    // first section, where it stood; the rest kept.
    std::string templateText;
    // The template is rebuilt with CRLF endings, as written to the file.
    for (const std::string& line : defaultIniTemplate()) templateText += line + "\r\n";
    // Expected: the user's key and comment are kept, rows goes back to 1, and one more copy of the
    // template is appended at the end, with no duplicate keys.
    EXPECT_EQ(readFile(glbIniFile), replaceAll(edited, "rows=3\r\n", "rows=1\r\n") + templateText);
}

TEST_F(DialcraftDefaultSettingsTest, AFolderWhereTheFileShouldBeShowsOneBoxAndWritesNothing)
{
    // A directory under the settings file's name makes every append fail.
    std::filesystem::create_directory(glbIniFile);
    EXPECT_FALSE(CreateDefaultIni());
    // Exactly one error box is shown, not one per key.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_NE(prompt->records()[0].text.find("An error occurred appending to file"),
              std::string::npos);
    EXPECT_TRUE(folderExists(glbIniFile));
    // Nothing can be read back, because nothing was written.
    EXPECT_EQ(ReadINI(glbIniFile, "network", "security"), "");
}

}  // namespace
}  // namespace daybrook::test
