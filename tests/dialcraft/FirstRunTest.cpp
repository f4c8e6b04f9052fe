/*
 * Tests the first-run flow of Dialcraft: choosing a network data path through Mountel or a folder
 * picker, the welcome box and first-run dialog, local defaults, and server defaults taken from a
 * sample file in the chosen folder. The fixture sets a settings file, a user share folder and the
 * hand-over file that Mountel reads and writes. Mountel is a helper program linked into the
 * program folder and steered by environment variables. Prompt answers are queued, and
 * whenModalOpens callbacks are registered, before the call that opens the box. Looping tests reset
 * files and globals at the start of each pass, because the previous pass's files stay on disk.
 */
#include <unistd.h>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "FolderEntries.h"
#include "common/ModalDriver.h"
#include "common/TestEnv.h"
#include "dialcraft/FirstRun.h"
#include "dialcraft/frmBrowseFolders.h"
#include "dialcraft/frmRunFirstTime.h"
#include "dialcraft/modDefaultSettings.h"
#include "dialcraft/modFiles.h"
#include "foundation/modConfig.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

// Looks for a line of the default template's header, to tell whether the template was written.
bool hasTemplate(const std::string& file)
{
    return readFile(file).find(";   This INI file is used by all the Daybrook Products") !=
           std::string::npos;
}

// A program folder with the settings file named as Dialcraft names it, and
// Mountel played by the sleeper: it sleeps a little, then writes the
// pathname it is told to, as Mountel does on Ok.
class DialcraftFirstRunTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        setProgramName("dialcraft");
        // Capital D, as Dialcraft names the file; the server test also covers a lower-case file
        // already present.
        glbIniFile = path("Daybrook.ini");
        glbForceIniWrite = false;
        // Cleared so no earlier choice carries into this test.
        glbSelectedFolder.clear();
        setScreenWidthTwips(15360);
        // Mountel reads [path] default from this file and writes [path] pathname to it.
        handOver = path("mountel.ini");
        share = path("share/users/jsmith");
        // The chosen folder must exist, since the sample and the shared lists are read from it.
        std::filesystem::create_directories(share);
        ::setenv("DAYBROOK_SLEEPER_MS", "150", 1);
        ::unsetenv("DAYBROOK_SLEEPER_INI");
    }
    // The variables are unset so no later test's child process inherits them.
    void TearDown() override
    {
        ::unsetenv("DAYBROOK_SLEEPER_MS");
        ::unsetenv("DAYBROOK_SLEEPER_INI");
        glbForceIniWrite = false;
        glbSelectedFolder.clear();
        setScreenWidthTwips(0);
        TestEnv::TearDown();
    }
    // Removing the link with unlink is how a case makes Mountel missing.
    void installMountel() { linkProgram(DAYBROOK_TEST_HELPER_DIR "/sleeper", path("mountel")); }
    // What the stand-in writes as [path] pathname when it ends; nothing
    // when it is cancelled.
    void mountelConfirms(const std::optional<std::string>& pathname)
    {
        // The value has the form "file|section|key|value"; for example "/x" gives
        // "<hand-over>|path|pathname|/x".
        if (pathname)
            ::setenv("DAYBROOK_SLEEPER_INI", (handOver + "|path|pathname|" + *pathname).c_str(), 1);
        else
            ::unsetenv("DAYBROOK_SLEEPER_INI");
    }
    // Reads glbIniFile at call time, so it follows any change to that global.
    std::string setting(const char* section, const char* key)
    {
        return ReadINI(glbIniFile, section, key);
    }

    std::string handOver;
    std::string share;
};

TEST_F(DialcraftFirstRunTest, ChooseNetworkPathByMountelOrCancel)
{
    struct Case {
        const char* name;
        const char* answer;
        bool mountelInstalled;
        std::optional<std::string> confirmed;  // what Mountel writes
        const char* oldPathname;               // left by an earlier run
        bool result;
        std::string folder;  // glbSelectedFolder afterwards
    };
    // A missing trailing slash is added; a pathname already ending in one is kept. An earlier
    // pathname left in the hand-over file is never taken when Mountel is cancelled or missing.
    const Case cases[] = {
        {"a path without a slash gets one", "Yes", true, "/srv/diary/users/jsmith", "", true,
         "/srv/diary/users/jsmith/"},
        {"a drive path as Mountel gives it", "Yes", true, "N:/users/", "/old/", true, "N:/users/"},
        {"Mountel cancelled over an earlier pathname", "Yes", true, std::nullopt, "/old/", false,
         ""},
        {"Mountel missing", "Yes", false, std::nullopt, "/old/", false, ""},
        {"Cancel keeps the earlier folder", "Cancel", true, "/never/", "/old/", false, "/earlier/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(glbIniFile.c_str());
        ::unlink(path("mountel").c_str());
        // Rewritten each pass with an empty default and the earlier pathname, so the test can show
        // which values the call writes or ignores.
        writeFile(handOver,
                  "[path]\r\ndefault=\r\npathname=" + std::string(c.oldPathname) + "\r\n");
        if (c.mountelInstalled) installMountel();
        mountelConfirms(c.confirmed);
        // The Cancel case shows this value is kept; the other failing cases show it is cleared.
        glbSelectedFolder = "/earlier/";
        prompt->addAnswer(c.answer);
        // Records are cleared so the one-box count applies to this pass only.
        prompt->clearRecords();

        // The caller's windows go on while Mountel runs.
        int ticks = 0;
        // Mountel sleeps 150 ms while the timer ticks every 10 ms, so ticks above zero prove the
        // event loop kept running during the wait.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(10);
        EXPECT_EQ(ChooseNetworkPath("/current/"), c.result);
        timer.stop();

        EXPECT_EQ(glbSelectedFolder, c.folder);
        // Both network paths are written, and the settings file exists, only on success.
        EXPECT_EQ(setting("Network", "dataPath"), c.result ? c.folder : "");
        EXPECT_EQ(setting("Network", "userPath"), c.result ? c.folder : "");
        EXPECT_EQ(fileExists(glbIniFile), c.result);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].title, "Choosing the Network Datapath");
        EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::YesNoCancel);
        if (std::string(c.answer) == "Yes") {
            // Yes writes the current path as Mountel's default even when Mountel is missing.
            EXPECT_EQ(ReadINI(handOver, "path", "default"), "/current/");
            if (c.mountelInstalled) {
                EXPECT_GT(ticks, 0);
            }
        } else {
            // Cancel leaves the hand-over file untouched.
            EXPECT_EQ(ReadINI(handOver, "path", "pathname"), c.oldPathname);
        }
    }
}

TEST_F(DialcraftFirstRunTest, ChooseNetworkPathByTheFolderPicker)
{
    const std::string drive = path("drive");
    std::filesystem::create_directories(drive);
    // A mount table listing the test drive folder, so the picker shows it.
    writeFile(path("mounts"), "/dev/sda1 " + drive + " ext4 rw 0 0\n");
    setDriveSources(path("mounts"), path("block"));

    for (const bool pick : {true, false}) {
        SCOPED_TRACE(pick ? "a folder chosen" : "the picker cancelled");
        ::unlink(glbIniFile.c_str());
        glbSelectedFolder = "/earlier/";
        // No chooses the folder picker instead of Mountel.
        prompt->addAnswer("No");
        whenModalOpens<frmBrowseFolders>([&](frmBrowseFolders& p) {
            // The picker starts from no folder of an earlier choice.
            EXPECT_NE(p.lblFullPath->text().toStdString(), "/earlier");
            if (!pick) return p.cmdCancel->click();
            p.tvwControl->setCurrentIndex(p.nodeByKey(drive + "Dir")->index());
            p.cmdOK->click();
        });
        EXPECT_EQ(ChooseNetworkPath("/current/"), pick);
        // The picked folder gets a trailing slash; a cancelled picker clears the earlier choice.
        EXPECT_EQ(glbSelectedFolder, pick ? drive + "/" : "");
        EXPECT_EQ(setting("Network", "dataPath"), pick ? drive + "/" : "");
        // The picker route never creates the hand-over file.
        EXPECT_FALSE(fileExists(handOver));
    }
    // Undoes the setDriveSources call above before the fixture ends.
    setDriveSources("", "");
}

TEST_F(DialcraftFirstRunTest, TheWelcomeBoxThenTheDialogWhoseCloseBoxWritesNothing)
{
    whenModalOpens<frmRunFirstTime>([](frmRunFirstTime& d) {
        // The dialog is checked for centring before the close box is used.
        EXPECT_TRUE(frameCentred(d));
        d.close();
    });
    RunFirstTimeSetup();
    // Only the welcome box is shown; closing the dialog raises no further prompt.
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& welcome = prompt->records()[0];
    EXPECT_EQ(welcome.title, "Welcome to Corvane Softwares Daybrook Client");
    EXPECT_EQ(welcome.text,
              "This program has been run for the first time, or the INI file\r\nhas been "
              "deleted. You can now choose where to pick the default settings from :\r\n\r\n");
    EXPECT_EQ(welcome.icon, PromptIcon::Information);
    // Only the share folder remains: no settings file and no hand-over file were written.
    EXPECT_EQ(entriesOf(folder()), std::set<std::string>{"share"});
}

TEST_F(DialcraftFirstRunTest, LocalDefaultsFromTheDialog)
{
    whenModalOpens<frmRunFirstTime>([](frmRunFirstTime& d) { d.cmdLocal->click(); });
    RunFirstTimeSetup();
    // Local defaults include the template, unlike server defaults.
    EXPECT_TRUE(hasTemplate(glbIniFile));
    EXPECT_EQ(setting("Network", "dataPath"), "");
    EXPECT_EQ(setting("Network", "userPath"), "");
    // Local mode is switched on and the network paths are left empty.
    EXPECT_EQ(setting("Network", "runLocalModeOnly"), "1");
    EXPECT_EQ(setting("network", "security"), "3");
    EXPECT_EQ(setting("diary", "dataPath"), folder() + "/");
    EXPECT_EQ(setting("display", "left"), "7680");
    EXPECT_EQ(setting("colour", "PCFile_BackColor"), "&HF0F4F4");
    // The keys stand once each, in the template's sections.
    const std::string text = readFile(glbIniFile);
    EXPECT_EQ(text.find("runLocalModeOnly"), text.rfind("runLocalModeOnly"));
    EXPECT_EQ(text.find("[Network]"), text.rfind("[Network]"));
    EXPECT_EQ(text.find(";   This INI file"), text.rfind(";   This INI file"));
}

TEST_F(DialcraftFirstRunTest, ServerDefaultsFromTheSampleInTheChosenFolder)
{
    enum class Sample { None, Plain, Big, Link };
    struct Case {
        const char* name;
        Sample sample;
        const char* answer;  // to the choice box; Yes runs Mountel
        bool lowerCaseFileBefore;
    };
    const Case cases[] = {
        {"a sample and both lists", Sample::Plain, "Yes", false},
        {"a daybrook.ini is replaced under its own name", Sample::Plain, "Yes", true},
        {"no sample", Sample::None, "Yes", true},
        {"a sample over the cap", Sample::Big, "Yes", false},
        {"a sample that is a link", Sample::Link, "Yes", false},
        {"Cancel at the first run", Sample::Plain, "Cancel", true},
    };
    // The sample sets some keys the code keeps (security, dataPath, myOwnKey) and some it
    // overwrites (diaryEXE, left).
    const std::string sampleText =
        "[network]\r\nsecurity=4\r\ndataPath=/srv/diary/users/jsmith/\r\n"
        "[general]\r\ndiaryEXE=/elsewhere/almanor\r\nmyOwnKey=kept\r\n"
        "[display]\r\nleft=1\r\n";
    installMountel();
    // Every case that answers Yes gets the share folder from Mountel.
    mountelConfirms(share);
    const std::string work = path("work");
    std::filesystem::create_directories(work);
    // The working folder is moved into work, so any file opened by a bare name lands there; it is
    // restored at the end.
    const QString oldWorkingFolder = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(work));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts with an empty share and no leftover files in the program folder.
        std::filesystem::remove_all(share);
        std::filesystem::create_directories(share);
        for (const char* f : {"Daybrook.ini", "daybrook.ini", "common_references.txt",
                              "common_locations.txt", "err.log"})
            ::unlink(path(f).c_str());
        const std::string sample = joinPath(share, "sample-daybrook.ini");
        if (c.sample == Sample::Plain) writeFile(sample, sampleText);
        // The sample plus 1,048,576 extra bytes.
        if (c.sample == Sample::Big) writeFile(sample, sampleText + std::string(1 << 20, ';'));
        if (c.sample == Sample::Link) {
            writeFile(path("elsewhere.ini"), sampleText);
            // A link to a file outside the share.
            std::filesystem::create_symlink(path("elsewhere.ini"), sample);
        }
        writeFile(joinPath(share, "common_references.txt"), "Budget\r\nHiring\r\n");
        writeFile(joinPath(share, "common_locations.txt"), "Room 1\r\n");
        // A decoy in the working folder, where names without a folder land.
        writeFile(joinPath(work, "sample-daybrook.ini"), sampleText);
        writeFile(joinPath(work, "common_locations.txt"), "decoy\r\n");
        // A stale lower-case file shows that an existing daybrook.ini is replaced under its own
        // name, not merged.
        if (c.lowerCaseFileBefore) writeFile(path("daybrook.ini"), "[old]\r\nstale=1\r\n");
        // Reset each pass so every case starts from the capital-D name.
        glbIniFile = path("Daybrook.ini");
        glbSelectedFolder.clear();
        prompt->addAnswer(c.answer);

        takeServerDefaults();

        const bool chosen = std::string(c.answer) == "Yes";
        // Sample values count only when Yes was answered and the sample was plain.
        const bool fromSample = chosen && c.sample == Sample::Plain;
        const std::string userFolder = share + "/";
        const std::set<std::string> files = entriesOf(folder());
        // Exactly one settings file remains, under one of the two spellings.
        EXPECT_EQ(files.count("Daybrook.ini") + files.count("daybrook.ini"), 1u);
        if (c.lowerCaseFileBefore) {
            EXPECT_EQ(files.count("daybrook.ini"), 1u);
        }
        // The stale key is gone, so the old file was replaced.
        EXPECT_EQ(setting("old", "stale"), "");
        EXPECT_FALSE(hasTemplate(glbIniFile));

        // Filled only where the sample leaves them empty.
        EXPECT_EQ(setting("network", "security"), fromSample ? "4" : "3");
        // Server defaults never turn on local mode, even after Cancel.
        EXPECT_EQ(setting("Network", "runLocalModeOnly"), "0");
        EXPECT_EQ(setting("diary", "dataPath"), folder() + "/");
        EXPECT_EQ(setting("general", "myOwnKey"), fromSample ? "kept" : "");
        // The sample's folder, or the one just chosen when it names none.
        EXPECT_EQ(setting("Network", "dataPath"), fromSample ? "/srv/diary/users/jsmith/"
                                                  : chosen   ? userFolder
                                                             : "");
        // Forced over the sample.
        EXPECT_EQ(setting("general", "diaryEXE"), folder() + "/Almanor.exe");
        // The sample's left=1 is replaced by the width-derived default.
        EXPECT_EQ(setting("display", "left"), "7680");
        EXPECT_EQ(setting("calendarView", "fontName"), "Arial");
        EXPECT_EQ(setting("colour", "today_BackColor"), "&HF0F4F4");
        EXPECT_EQ(setting("ListViewHeadings", "Date"), "Date");

        // The lists are copied from the share, not from the decoy, and only when a folder was
        // chosen; otherwise they read empty.
        EXPECT_EQ(readFile(path("common_references.txt")), chosen ? "Budget\r\nHiring\r\n" : "");
        EXPECT_EQ(readFile(path("common_locations.txt")), chosen ? "Room 1\r\n" : "");
        // An oversized or linked sample is renamed with a .bad suffix and logged instead of being
        // read.
        const bool setAside = chosen && (c.sample == Sample::Big || c.sample == Sample::Link);
        EXPECT_EQ(fileExists(sample + ".bad") || entriesOf(share).count("sample-daybrook.ini.bad"),
                  setAside);
        if (setAside) {
            EXPECT_NE(readFile(path("err.log")).find("put aside"), std::string::npos);
        }
    }
    // Restores the working folder for later tests.
    QDir::setCurrent(oldWorkingFolder);
}

}  // namespace
}  // namespace daybrook::test
