/*
 * Tests how clipboard tab definitions are read from and written to an ini file. LoadTabDefinitions
 * fills three parallel global lists (captions, page files, states) and a count, which loadedTabs
 * zips into tuples for comparison. The tests cover the parsing rules and errors, which are
 * reported through the recorded prompt and the program log. They also cover SaveTabDefinitions
 * refusing to overwrite a file it could not read whole, mergeTabLists folding one window's edits
 * into the file's current list, and the naming of new page files. The fixed header timestamp in
 * the expected output shows that the environment's clock reads a constant time.
 */
#include <QTabBar>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "almanor/scrappaper/modClipBoard.h"
#include "common/TestEnv.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

using Tab = std::tuple<std::string, std::string, std::string>;

// Joins entry i of each global list into one (caption, file, state) tuple; the size checks report
// any list that has fallen out of step with glbTotalClipboardTabs.
std::vector<Tab> loadedTabs()
{
    std::vector<Tab> tabs;
    EXPECT_EQ(glbClipboardTabNames.size(), static_cast<std::size_t>(glbTotalClipboardTabs));
    EXPECT_EQ(glbClipboardTabFiles.size(), static_cast<std::size_t>(glbTotalClipboardTabs));
    EXPECT_EQ(glbClipboardTabStates.size(), static_cast<std::size_t>(glbTotalClipboardTabs));
    for (int i = 0; i < glbTotalClipboardTabs; ++i)
        tabs.emplace_back(glbClipboardTabNames[i], glbClipboardTabFiles[i],
                          glbClipboardTabStates[i]);
    return tabs;
}

// The header the writer emits (comment line, blank, section line, blank), so tests can append tab
// lines directly after it.
const std::string Header =
    "; SCRATCH.INI created by x on Sat,01-Jan-2000 09:05:07\r\n\r\n"
    "[TabDefinitions]\r\n\r\n";

using TabDefinitionsTest = TestEnv;

TEST_F(TabDefinitionsTest, ReadsTabsOnlyFromTheSectionOnwardWithTrimmedFields)
{
    struct Case {
        const char* what;
        // nullopt means no file is on disk for the case, which yields the three default scratch
        // pads.
        std::optional<std::string> file;
        std::vector<Tab> tabs;
    };
    // The cases pin down several rules. Only lines after a section line starting in column 0
    // count. A repeated section line is read as a tab whose missing file field is empty. Fields
    // past the third are ignored. An empty state becomes FREE. A caption of blanks drops the line,
    // and LF endings work like CRLF.
    const std::vector<Case> cases = {
        {"no file: the default pages",
         std::nullopt,
         {{"Scratch Pad 1", path("~scratchpad001.tmp"), "FREE"},
          {"Scratch Pad 2", path("~scratchpad002.tmp"), "FREE"},
          {"Scratch Pad 3", path("~scratchpad003.tmp"), "FREE"}}},
        {"header only", Header, {}},
        {"blanks around fields, empty state",
         Header + "  Notes  ,  /old/place/p.tmp  ,   \r\n",
         {{"Notes", "/old/place/p.tmp", "FREE"}}},
        {"a line before the section",
         "Before,/b.tmp,FREE\r\n[TabDefinitions]\r\nAfter,/a.tmp,APPEND\r\n",
         {{"After", "/a.tmp", "APPEND"}}},
        {"section line with a leading blank", " [TabDefinitions]\r\nA,/a.tmp,FREE\r\n", {}},
        {"a second section line is a tab",
         Header + "[TabDefinitions]\r\n;comment,/c.tmp\r\n",
         {{"[TabDefinitions]", "", "FREE"}, {";comment", "/c.tmp", "FREE"}}},
        {"more than ten pieces",
         Header + "A,/a.tmp,LOCKED,4,5,6,7,8,9,10,11,12\r\n",
         {{"A", "/a.tmp", "LOCKED"}}},
        {"a caption of blanks, empty lines, LF endings",
         "[TabDefinitions]\n\n   ,/blank.tmp,FREE\nB,/b.tmp\n",
         {{"B", "/b.tmp", "FREE"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string ini = path("scratch.ini");
        // Clears the previous case's file so a nullopt case really starts with none.
        std::filesystem::remove(ini);
        if (c.file) writeFile(ini, *c.file);
        LoadTabDefinitions(ini);
        EXPECT_EQ(loadedTabs(), c.tabs);
        // The file exists exactly when the case wrote one, so loading the defaults never creates
        // it.
        EXPECT_FALSE(fileExists(ini) != c.file.has_value()) << "reading never writes the file";
    }
    // No parsing case, including the odd ones, raises a prompt.
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(TabDefinitionsTest, AnUnreadableFileIsReportedAndGivesNoDefaultPages)
{
    const std::string ini = path("scratch.ini");
    // A directory at the ini path makes the read fail; the expected message shows the system's
    // error text appended after a CRLF.
    std::filesystem::create_directory(ini);
    LoadTabDefinitions(ini);
    // Unlike a missing file, a failed read leaves zero tabs rather than the defaults.
    EXPECT_EQ(glbTotalClipboardTabs, 0);
    EXPECT_TRUE(glbClipboardTabFiles.empty());
    const std::string message =
        "Error reading the Clipboard tab settings from the file '" + ini + "'\r\nIs a directory";
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, message);
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
    EXPECT_EQ(prompt->records()[0].title, "");
    EXPECT_NE(readFile(programLogPath()).find("Error reading the Clipboard tab settings"),
              std::string::npos);
}

TEST_F(TabDefinitionsTest, TheTabBeyondTheLastCountIsReportedAndTheOthersKept)
{
    std::string text = Header;
    for (int i = 1; i <= MaxClipboardTabs + 2; ++i)
        text += "T" + std::to_string(i) + ",/p" + std::to_string(i) + ".tmp,FREE,\r\n";
    writeFile(path("scratch.ini"), text);
    LoadTabDefinitions(path("scratch.ini"));
    EXPECT_EQ(glbTotalClipboardTabs, MaxClipboardTabs);
    EXPECT_EQ(glbClipboardTabNames.back(), "T32767");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "Error reading the Clipboard tab settings from the file '" + path("scratch.ini") +
                  "'\r\nOverflow");

    // Writing back what was read would drop the tabs beyond it.
    QTabBar strip;
    strip.addTab("T1");
    // After an overflowing load the save is refused and the file stays byte for byte as written;
    // only a log line records why.
    EXPECT_FALSE(SaveTabDefinitions(path("scratch.ini"), &strip, tabsInLists(), {}));
    EXPECT_EQ(readFile(path("scratch.ini")), text);
    EXPECT_NE(readFile(programLogPath()).find("was not read whole and is kept as it is"),
              std::string::npos);
}

// Every state is written as FREE with a trailing comma, whatever was read, and a comma inside a
// caption becomes a blank, so "Zwei, neu" is written as "Zwei  neu".
TEST_F(TabDefinitionsTest, WritesTheStripsCaptionsAsFreeAndReadsThemBack)
{
    writeFile(path("scratch.ini"),
              Header + "One,/x/one.tmp,LOCKED\r\nTwo,/x/two.tmp,APPEND\r\nThree,/x/3.tmp\r\n");
    LoadTabDefinitions(path("scratch.ini"));
    QTabBar strip;
    ShowTabs(&strip);
    ASSERT_EQ(strip.count(), 3);
    EXPECT_EQ(strip.tabText(1).toStdString(), "Two");
    strip.setTabText(1, QString::fromUtf8("Zwei, neu"));
    // The program name is what the header comment names as creator.
    setProgramName("tidewire");

    // Captions come from the strip in order; page files come from the lists as read.
    ASSERT_TRUE(SaveTabDefinitions(path("out.ini"), &strip, tabsInLists(), {}));
    EXPECT_EQ(readFile(path("out.ini")),
              "; SCRATCH.INI created by tidewire on Sat,01-Jan-2000 09:05:07\r\n\r\n"
              "[TabDefinitions]\r\n\r\n"
              "One,/x/one.tmp,FREE,\r\nZwei  neu,/x/two.tmp,FREE,\r\nThree,/x/3.tmp,FREE,\r\n");
    LoadTabDefinitions(path("out.ini"));
    EXPECT_EQ(loadedTabs(), (std::vector<Tab>{{"One", "/x/one.tmp", "FREE"},
                                              {"Zwei  neu", "/x/two.tmp", "FREE"},
                                              {"Three", "/x/3.tmp", "FREE"}}));
}

TEST_F(TabDefinitionsTest, AFailedWriteKeepsTheOldFile)
{
    writeFile(path("scratch.ini"), Header + "Old,/old.tmp,FREE,\r\n");
    LoadTabDefinitions(path("scratch.ini"));
    QTabBar strip;
    ShowTabs(&strip);
    strip.setTabText(0, "New");
    const std::vector<ClipboardTab> asRead = tabsInLists();
    // One rename made to fail turns the save into a failure that leaves the old contents in place.
    injectRenameFailure(1);
    EXPECT_FALSE(SaveTabDefinitions(path("scratch.ini"), &strip, asRead, {}));
    EXPECT_EQ(readFile(path("scratch.ini")), Header + "Old,/old.tmp,FREE,\r\n");

    // Nor is the list written over a file that cannot be read whole by then:
    // the tabs in it would be lost.
    std::filesystem::remove(path("scratch.ini"));
    std::filesystem::create_directory(path("scratch.ini"));
    // A save over a path that can no longer be read whole is refused, and the directory is left
    // untouched.
    EXPECT_FALSE(SaveTabDefinitions(path("scratch.ini"), &strip, asRead, {}));
    EXPECT_TRUE(folderExists(path("scratch.ini")));
    // Neither refused save shows a prompt.
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(TabDefinitionsTest, AWindowsOwnTabChangesGoOntoTheListAsTheFileNowHoldsIt)
{
    // mergeTabLists matches tabs by page file, treating "/x/./b.tmp" as "/x/b.tmp". It takes the
    // list as first read, this window's list, the file's current list and the page files written
    // here.
    const ClipboardTab a{"A", "/x/a.tmp", "FREE"}, b{"B", "/x/b.tmp", "FREE"},
        c{"C", "/x/c.tmp", "FREE"}, added{"New", "/x/n.tmp", "FREE"},
        elsewhere{"Other", "/x/o.tmp", "FREE"};
    const auto renamed = [](ClipboardTab tab, const std::string& caption) {
        tab.caption = caption;
        return tab;
    };
    const std::vector<ClipboardTab> asRead = {a, b, c};
    struct Case {
        const char* what;
        std::vector<ClipboardTab> mine;
        std::vector<ClipboardTab> now;
        std::vector<std::string> written;
        std::vector<ClipboardTab> merged;
    };
    // In these cases, with nothing changed here the file's list wins as it is. This window's
    // renames and removals apply to the current list, and its additions go after other windows'
    // additions. A removal here beats a rename elsewhere. A tab removed elsewhere comes back at
    // the end if its page was written here. Two spellings of one file stay one tab, as the current
    // list has it.
    const std::vector<Case> cases = {
        {"nothing changed here: the file as it is now",
         asRead,
         {a, elsewhere, renamed(c, "C2")},
         {},
         {a, elsewhere, renamed(c, "C2")}},
        {"this window's removal, renaming and addition",
         {renamed(a, "A1"), c, added},
         {a, b, c, elsewhere},
         {},
         {renamed(a, "A1"), c, elsewhere, added}},
        {"removed here, renamed elsewhere: removed", {a, c}, {a, renamed(b, "B2"), c}, {}, {a, c}},
        {"removed elsewhere, its page written here: kept",
         asRead,
         {a, c},
         {"/x/./b.tmp"},
         {a, c, b}},
        {"the same file written two ways is one tab",
         {a, b, c},
         {{"A", "/x/./a.tmp", "LOCKED"}, b},
         {},
         {{"A", "/x/./a.tmp", "LOCKED"}, b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mergeTabLists(asRead, c.mine, c.now, c.written), c.merged);
    }
}

TEST_F(TabDefinitionsTest, ANewPageFileIsNeverOneATabAlreadyUses)
{
    // No file exists here, so the three default pads are loaded.
    LoadTabDefinitions(path("scratch.ini"));
    EXPECT_EQ(pageFileForNewTab(), path("~tab 4.tmp"));
    glbClipboardTabFiles[1] = path("~tab 4.tmp");
    glbClipboardTabFiles[2] = folder() + "/./~tab 5.tmp";
    // Both ~tab 4 and ~tab 5 are taken, the latter through a "/./" path, so the next proposal
    // skips to ~tab 6.
    EXPECT_EQ(pageFileForNewTab(), path("~tab 6.tmp"));
    ASSERT_TRUE(addTabEntry("Four"));
    // The expected result drops Scratch Pad 1, so removeTabEntry counts positions from 1.
    removeTabEntry(1);
    EXPECT_EQ(loadedTabs(), (std::vector<Tab>{{"Scratch Pad 2", path("~tab 4.tmp"), "FREE"},
                                              {"Scratch Pad 3", folder() + "/./~tab 5.tmp", "FREE"},
                                              {"Four", path("~tab 6.tmp"), "FREE"}}));
}

}  // namespace
}  // namespace daybrook::test
