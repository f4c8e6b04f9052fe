#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <sstream>

#include "common/ModalDriver.h"
#include "common/RecordingDesktopOpen.h"
#include "common/RecordingProgramStarter.h"
#include "common/TestEnv.h"
#include "dialcraft/frmBrowseFolders.h"
#include "dialcraft/frmDialcraftMain.h"
#include "dialcraft/modDefaultSettings.h"
#include "dialcraft/modFiles.h"
#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "platform/DesktopOpen.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

const std::string Sleeper = std::string(DAYBROOK_TEST_HELPER_DIR) + "/sleeper";

// The main window over a settings file in the test's program folder, with
// starts and opened pages only recorded.
class DialcraftMainTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        glbForceIniWrite = false;
        glbSelectedFolder.clear();
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
        opener = std::make_shared<RecordingDesktopOpen>();
        setDesktopOpen(opener);
        ini = path("Daybrook.ini");
    }
    void TearDown() override
    {
        window.reset();
        setProgramStarter(nullptr);
        setDesktopOpen(nullptr);
        glbForceIniWrite = false;
        TestEnv::TearDown();
    }
    // A complete file of defaults, then the given keys over it.
    void completeSettings()
    {
        glbIniFile = ini;
        CreateDefaultIni();
        glbForceIniWrite = false;
    }
    frmDialcraftMain& load()
    {
        window = std::make_unique<frmDialcraftMain>();
        window->Form_Load();
        return *window;
    }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const PromptRecord& r : prompt->records()) texts.push_back(r.text);
        return texts;
    }
    static std::string key(const std::string& section, const std::string& name)
    {
        return ReadINI(glbIniFile, section, name);
    }
    // Browses for a data path, the picker answered by act.
    void browse(int index, std::function<void(frmBrowseFolders&)> act)
    {
        whenModalOpens<frmBrowseFolders>(std::move(act));
        window->cmdDataPath[index]->click();
    }

    std::string ini;
    std::shared_ptr<RecordingProgramStarter> starter;
    std::shared_ptr<RecordingDesktopOpen> opener;
    std::unique_ptr<frmDialcraftMain> window;
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(DialcraftMainTest, AFileWithoutRowHeightMinIsMadeAgainKeepingItsDataPaths)
{
    completeSettings();
    WriteINI("diary", "dataPath", "/data/diary/", ini);
    WriteINI("Network", "dataPath", "/share/users/jsmith/", ini);
    WriteINI("appointments", "RowHeightMin", "", ini);
    WriteINI("Network", "runLocalModeOnly", "1", ini);

    frmDialcraftMain& w = load();
    EXPECT_EQ(glbIniFile, ini);
    EXPECT_FALSE(key("appointments", "RowHeightMin").empty());
    EXPECT_EQ(key("diary", "dataPath"), "/data/diary/");
    EXPECT_EQ(key("Network", "dataPath"), "/share/users/jsmith/");
    EXPECT_EQ(key("Network", "runLocalModeOnly"), "0");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Default settings have been restored"});
    // The window shows what was written.
    EXPECT_EQ(w.Text1[0]->text(), "/data/diary/");
    EXPECT_EQ(w.Text1[1]->text(), "/share/users/jsmith/");
    EXPECT_EQ(w.windowTitle(), "Dialcraft for the Daybrook");
    EXPECT_TRUE(w.isVisible());
}

TEST_F(DialcraftMainTest, AFirstStartWritesTheDefaultsAndNoSamplePath)
{
    frmDialcraftMain& w = load();
    const std::string text = readFile(ini);
    EXPECT_FALSE(key("appointments", "RowHeightMin").empty());
    EXPECT_EQ(text.find("yourname"), std::string::npos);
    EXPECT_EQ(key("diary", "dataPath"), folder() + "/");
    EXPECT_EQ(w.Text1[0]->text().toStdString(), folder() + "/");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Default settings have been restored"});
}

TEST_F(DialcraftMainTest, DefaultKeepsTheBoxesPathsAndReportsAFileItCouldNotWrite)
{
    completeSettings();
    frmDialcraftMain& w = load();
    w.Text1[0]->setText("/typed/local/");
    w.Text1[1]->setText("/typed/net/");
    WriteINI("diary", "Custom", "x", ini);
    w.cmdDefault->click();
    EXPECT_EQ(key("diary", "Custom"), "");
    EXPECT_EQ(key("diary", "dataPath"), "/typed/local/");
    EXPECT_EQ(key("Network", "dataPath"), "/typed/net/");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Default settings have been restored"});

    // A folder that takes no file: no success is claimed.
    prompt->clearRecords();
    glbIniFile = path("gone/Daybrook.ini");
    w.cmdDefault->click();
    ASSERT_FALSE(prompt->records().empty());
    EXPECT_NE(prompt->records().back().text.find("could not be written"), std::string::npos);
    for (const PromptRecord& r : prompt->records())
        EXPECT_NE(r.text, "Default settings have been restored");
}

TEST_F(DialcraftMainTest, BrowsingTheLocalPathWritesTheChoiceAtOnce)
{
    completeSettings();
    const std::string data = path("data");
    QDir().mkpath(QString::fromStdString(data));
    struct Case {
        const char* name;
        std::string chosen;  // empty: the picker cancelled
        std::string written;
        std::vector<std::string> boxes;
    } cases[] = {
        {"cancelled", "", folder() + "/", {}},
        {"existing", data, data + "/", {}},
        {"missing", path("nowhere/"), path("nowhere/"), {"Data path does not exist"}},
    };
    frmDialcraftMain& w = load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clearRecords();
        std::string start;
        browse(0, [&](frmBrowseFolders& p) {
            start = glbSelectedFolder;
            glbSelectedFolder = c.chosen;
            p.accept();
        });
        EXPECT_EQ(key("diary", "dataPath"), c.written);
        EXPECT_EQ(w.Text1[0]->text().toStdString(), c.written);
        EXPECT_EQ(boxTexts(), c.boxes);
    }
    // A box naming no folder starts the picker at the program folder.
    w.Text1[0]->setText("/no/such/folder");
    std::string start;
    browse(0, [&](frmBrowseFolders& p) {
        start = glbSelectedFolder;
        p.reject();
    });
    EXPECT_EQ(start, folder() + "/");
    EXPECT_EQ(key("diary", "dataPath"), path("nowhere/"));
}

TEST_F(DialcraftMainTest, OkWritesExactlyTheFourKeysAndEndsTheProgram)
{
    completeSettings();
    const std::vector<std::string> before = lines(readFile(ini));
    frmDialcraftMain& w = load();
    w.Text1[0]->setText("/d/local");
    w.Text1[1]->setText("/d/net");
    w.chkRunLocal->setChecked(true);
    w.cmdOK->click();
    EXPECT_EQ(ender->codes, std::vector<int>{0});

    EXPECT_EQ(key("diary", "dataPath"), "/d/local");
    EXPECT_EQ(key("Network", "dataPath"), "/d/net");
    EXPECT_EQ(key("Network", "userPath"), "/d/net");
    EXPECT_EQ(key("Network", "runLocalModeOnly"), "1");
    // Apart from those keys' lines the file is as it was.
    const auto others = [](const std::vector<std::string>& all) {
        std::vector<std::string> kept;
        for (const std::string& line : all)
            if (line.rfind("dataPath=", 0) != 0 && line.rfind("userPath=", 0) != 0 &&
                line.rfind("runLocalModeOnly=", 0) != 0)
                kept.push_back(line);
        return kept;
    };
    EXPECT_EQ(others(lines(readFile(ini))), others(before));
}

TEST_F(DialcraftMainTest, CancelEscAndTheCloseBoxEndWritingNothing)
{
    completeSettings();
    const std::string before = readFile(ini);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ender->codes.clear();
        frmDialcraftMain& w = load();
        w.Text1[0]->setText("/changed");
        w.chkRunLocal->setChecked(true);
        if (way == 0) w.cmdExit->click();
        if (way == 1) w.reject();
        if (way == 2) w.close();
        EXPECT_EQ(ender->codes, std::vector<int>{0});
        EXPECT_EQ(readFile(ini), before);
    }
}

TEST_F(DialcraftMainTest, TheControlsFollowTheFile)
{
    completeSettings();
    WriteINI("Network", "security", "", ini);
    WriteINI("Network", "runLocalModeOnly", " 1 ", ini);
    frmDialcraftMain& w = load();
    EXPECT_EQ(w.cmdSecurity->text(), "Security Level = ");
    EXPECT_TRUE(w.chkRunLocal->isChecked());
    for (QWidget* c :
         std::initializer_list<QWidget*>{w.Text1[1], w.cmdDataPath[1], w.cmdSecurity, w.Label1})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.Text1[0]->isEnabled());
    EXPECT_TRUE(w.cmdDataPath[0]->isEnabled());
    w.chkRunLocal->setChecked(false);
    EXPECT_TRUE(w.Text1[1]->isEnabled());
    EXPECT_TRUE(w.cmdSecurity->isEnabled());
    EXPECT_FALSE(w.cmdDaybrookCategory->isVisible());
    EXPECT_TRUE(w.cmdOK->isDefault());
}

TEST_F(DialcraftMainTest, AboutStartsVerscopeAndHelpOpensTheInstallPage)
{
    completeSettings();
    frmDialcraftMain& w = load();
    w.cmdAbout->click();
    EXPECT_TRUE(starter->starts.empty());
    EXPECT_EQ(prompt->records().size(), 1u);  // the starter's own box
    linkProgram(Sleeper, path("verscope"));
    w.cmdAbout->click();
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, path("verscope"));
    QDir().mkpath(QString::fromStdString(path("help")));
    writeFile(path("help/help-diary-install-client.html"), "<html></html>");
    w.cmdHelp->click();
    EXPECT_EQ(opener->opened(),
              std::vector<std::string>{path("help/help-diary-install-client.html")});
}

}  // namespace
}  // namespace daybrook::test
