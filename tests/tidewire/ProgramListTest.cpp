#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTreeWidget>

#include "ToolbarEnv.h"
#include "common/RecordingDesktopOpen.h"
#include "common/RecordingProgramStarter.h"
#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/DesktopOpen.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "server_exchange/modToolbarFiles.h"
#include "tidewire/cLauncher.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook::test {
namespace {

std::vector<std::string> rowNames(const QTreeWidget& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out.push_back(list.topLevelItem(i)->text(0).toStdString());
    return out;
}

class ProgramListTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
        desktop = std::make_shared<RecordingDesktopOpen>();
        setDesktopOpen(desktop);
        launcher.FileName(path("programs.lis"));
    }
    void TearDown() override
    {
        setProgramStarter(nullptr);
        setDesktopOpen(nullptr);
        setScreenSaverFolder("");
        TestEnv::TearDown();
    }
    std::string log() const { return readFile(path("testprog.log")); }

    cLauncher launcher;
    std::shared_ptr<RecordingProgramStarter> starter;
    std::shared_ptr<RecordingDesktopOpen> desktop;
};

TEST(LauncherFileTypes, ExtensionsInAnyCaseByTheirTable)
{
    const struct {
        const char* extension;
        std::int16_t type;
    } cases[] = {
        {"jpeg", 4}, {"JPEG", 4}, {"Jpeg", 4}, {"bat", 2},  {"TXT", 8},        {"PDF", 99},
        {"", 1},     {"*", 0},    {"Cpp", 7},  {"hTmL", 6}, {"final.doc", 99}, {"ra", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cLauncher::IdentifyFileType(c.extension), c.type) << c.extension;
}

// Each entry shows under the categories its file and its extension give:
// a folder, a hidden file and a path that is gone stand with the folders;
// a name without extension only under "All Files"; the extension runs from
// the first dot, so report.final.doc is no document.
TEST_F(ProgramListTest, DisplayListShowsTheEntriesOfTheChosenType)
{
    const std::string dir = path("work");
    QDir().mkpath(QString::fromStdString(dir + "/Projects"));
    for (const char* file : {"/readme", "/report.final.doc", "/photo.JPG", "/.profile"})
        writeFile(dir + file, "x");
    makeExecutable(dir + "/run.BAT");
    writeFile(launcher.FileName(), dir + "/Projects\r\n" + dir + "/readme\r\n\r\n" + dir +
                                       "/report.final.doc\r\n" + dir + "/photo.JPG\r\n" + dir +
                                       "/.profile\r\n" + dir + "/gone/notes.txt\r\n" + dir +
                                       "/run.BAT\r\n");

    const struct {
        std::int16_t type;
        std::vector<std::string> names;
    } cases[] = {
        {0,
         {"Projects", "readme", "report.final.doc", "photo.JPG", ".profile", "notes.txt",
          "run.BAT"}},
        {1, {"Projects", ".profile", "notes.txt"}},
        {2, {"run.BAT"}},
        {3, {}},
        {4, {"photo.JPG"}},
        {8, {"notes.txt"}},
    };
    QTreeWidget list;
    list.setColumnCount(2);
    for (const auto& c : cases) {
        launcher.DisplayList(&list, c.type);
        EXPECT_EQ(rowNames(list), c.names) << "type " << c.type;
    }

    launcher.DisplayList(&list, 0);
    const QTreeWidgetItem* row = list.topLevelItem(1);
    EXPECT_EQ(row->text(1).toStdString(), dir + "/");
    EXPECT_EQ(row->data(0, ListItemTagRole).toByteArray().toStdString(), dir + "/readme");
}

TEST_F(ProgramListTest, AMissingListAsksForADropAndTheFirstFileCreatesIt)
{
    QTreeWidget list;
    list.setColumnCount(2);
    launcher.DisplayList(&list, 0);
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "< Empty List >");
    EXPECT_EQ(list.topLevelItem(0)->text(1), "Drag and drop files and folders here");

    launcher.AddFile("");
    EXPECT_FALSE(fileExists(launcher.FileName()));

    launcher.AddFile("/usr/bin/env");
    launcher.AddFile("/home/me/My Documents/plan.doc");
    EXPECT_EQ(readFile(launcher.FileName()), "/usr/bin/env\r\n/home/me/My Documents/plan.doc\r\n");
    launcher.DisplayList(&list, 0);
    EXPECT_EQ(rowNames(list), (std::vector<std::string>{"env", "plan.doc"}));
}

// A file name may hold a line break; appended as it is, it would stand as
// two broken entries.
TEST_F(ProgramListTest, APathHoldingALineBreakIsNotAdded)
{
    launcher.AddFile("/tmp/first");
    launcher.AddFile("/tmp/odd\nname");
    launcher.AddFile("/tmp/odd\rname");
    EXPECT_EQ(readFile(launcher.FileName()), "/tmp/first\r\n");
    EXPECT_NE(log().find("The program list takes no path holding a line break"), std::string::npos);
}

TEST_F(ProgramListTest, IniProgramStartsWithItsArgumentsFromAFolderHoldingBlanks)
{
    const std::string tool = path("My Tools/tool");
    makeExecutable(tool);
    writeFile(glbIniFile,
              "[general]\r\ntexteditorEXE=\r\ncalc=" + tool + " --line 3 \"two words\"\r\n");

    LaunchIniProgram("general", "calc");
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, tool);
    EXPECT_EQ(starter->starts[0].arguments, (std::vector<std::string>{"--line", "3", "two words"}));
    EXPECT_FALSE(starter->starts[0].waited);
    EXPECT_TRUE(prompt->records().empty());

    starter->succeed = false;
    LaunchIniProgram("general", "calc");
    // No box: the log names the command and why.
    EXPECT_NE(log().find("Failed to start Program '" + tool +
                         " --line 3 \"two words\"': the system could not start it"),
              std::string::npos);
    EXPECT_TRUE(prompt->records().empty());

    LaunchIniProgram("general", "texteditorEXE");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "Cant find the INI file entry to launch the file 'texteditorEXE' ");
    EXPECT_EQ(starter->starts.size(), 2u);
}

// The stored "notepad.exe" is the desktop's plain-text editor: started on
// its own as the desktop's default for plain text says, a file it names
// opened with the desktop's "Open" action.
TEST_F(ProgramListTest, TheStoredTextEditorIsTheDesktopsOwn)
{
    const std::string config = path("xdg/config");
    const std::string data = path("xdg/data");
    QDir().mkpath(QString::fromStdString(config));
    QDir().mkpath(QString::fromStdString(data + "/applications"));
    writeFile(config + "/mimeapps.list",
              "[Added Associations]\ntext/plain=other.desktop;\n"
              "[Default Applications]\ntext/plain=gone.desktop;myedit.desktop;\n");
    writeFile(data + "/applications/myedit.desktop",
              "[Desktop Entry]\nName=My Editor\nExec=sh -c \"exit 0\" %F\n");
    const std::vector<std::pair<const char*, std::string>> env = {
        {"XDG_CONFIG_HOME", config},
        {"XDG_CONFIG_DIRS", path("xdg/none")},
        {"XDG_DATA_HOME", data},
        {"XDG_DATA_DIRS", path("xdg/none")}};
    std::vector<std::pair<const char*, QByteArray>> saved;
    for (const auto& [name, value] : env) {
        saved.emplace_back(name, qgetenv(name));
        qputenv(name, QByteArray::fromStdString(value));
    }

    writeFile(glbIniFile,
              "[general]\r\ntexteditorEXE=notepad.exe\r\nnotes=NOTEPAD.EXE C:\\todo.txt\r\n");
    LaunchIniProgram("general", "texteditorEXE");
    LaunchIniProgram("general", "notes");
    for (const auto& [name, value] : saved) value.isNull() ? qunsetenv(name) : qputenv(name, value);

    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, QStandardPaths::findExecutable("sh").toStdString());
    EXPECT_EQ(starter->starts[0].arguments, (std::vector<std::string>{"-c", "exit 0"}));
    EXPECT_EQ(desktop->opened(), (std::vector<std::string>{homeFolder() + "/todo.txt"}));
}

class ScreenSaverTest : public ProgramListTest {
protected:
    void SetUp() override
    {
        ProgramListTest::SetUp();
        savers = path("savers");
        QDir().mkpath(QString::fromStdString(savers));
        setScreenSaverFolder(savers);
        blank = menu.addAction("Screen Saver (this is blank)");
        items = {blank};
    }
    std::string savers;
    QMenu menu;
    QAction* blank = nullptr;
    std::vector<QAction*> items;
};

TEST_F(ScreenSaverTest, OneMenuItemPerSaverFoundAfterTheHiddenBlankOne)
{
    for (const char* name : {"Blank Screen", "bouboule", "R&D"})
        makeExecutable(savers + "/" + name);
    std::vector<std::string> names;
    const std::int16_t count = GetScreenSaverList(names);
    FillScreenSaverMenu(items, names, count);

    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(blank->isVisible());
    const QList<QAction*> shown = menu.actions();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[1]->text(), "Blank Screen");
    EXPECT_EQ(shown[2]->text(), "R&&D");
    EXPECT_EQ(shown[3]->text(), "bouboule");
    EXPECT_EQ(shown[3]->objectName(), "mnuScreenSaverList(3)");
    EXPECT_EQ(shown[2]->data().toByteArray(), "R&D");
}

TEST_F(ScreenSaverTest, EmptyNamesMakeNoItems)
{
    FillScreenSaverMenu(items, {"", "first", "", "last", "past the count"}, 3);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2], nullptr);
    EXPECT_EQ(items[3]->text(), "last");
    EXPECT_EQ(menu.actions().size(), 3);

    std::vector<QAction*> none = {menu.addAction("blank")};
    std::vector<std::string> names;
    FillScreenSaverMenu(none, names, GetScreenSaverList(names));
    EXPECT_EQ(none.size(), 1u);
    EXPECT_FALSE(none[0]->isVisible());
}

TEST_F(ScreenSaverTest, ASaverStartsShownAtOnceItsNameOneArgument)
{
    RunScreenSaver("Blank Screen");
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, savers + "/Blank Screen");
    EXPECT_EQ(starter->starts[0].arguments, (std::vector<std::string>{"-window"}));

    starter->succeed = false;
    RunScreenSaver("bouboule");
    EXPECT_NE(log().find("Cant launch screen saver 'bouboule' Err = "), std::string::npos);
    RunScreenSaver("../../bin/sh");
    EXPECT_NE(log().find("Cant launch screen saver '../../bin/sh' Err = "), std::string::npos);
    EXPECT_EQ(starter->starts.size(), 2u);
}

}  // namespace
}  // namespace daybrook::test
