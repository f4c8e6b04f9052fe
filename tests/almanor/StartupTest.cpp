/*
 * Tests the splash form's start-up and the about box on a test environment whose settings file,
 * folder and recorders come from AlmanorEnv. Each test puts the files or locks into one state,
 * runs frmStartup::Form_Load or a single handler, and then reads what was recorded: prompt boxes,
 * ends, programs started, log text and the globals the load fills in. SetUp installs a recording
 * program starter before each test and TearDown removes it first, so no program is really
 * launched.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <memory>

#include "AlmanorEnv.h"
#include "almanor/frmAboutAlmanor.h"
#include "almanor/frmStartup.h"
#include "common/RecordingProgramStarter.h"
#include "foundation/ProgramStarter.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/SingleInstance.h"

namespace daybrook::test {
namespace {

class StartupTest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        // A fresh recorder per test, so the number of starts seen is only this test's.
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
    }
    void TearDown() override
    {
        // Uninstalled before the base tear-down, so no later test reaches this test's recorder.
        setProgramStarter(nullptr);
        AlmanorEnv::TearDown();
    }
    std::shared_ptr<RecordingProgramStarter> starter;
};

TEST_F(StartupTest, NoSettingsFileHandsOverToDialcraft)
{
    // With no settings file the load cannot go on and hands over instead.
    std::remove(glbIniFile.c_str());
    // An owner-executable script, so the hand-over finds a runnable program in the program folder.
    writeFile(path("dialcraft"), "#!/bin/sh\n");
    QFile::setPermissions(QString::fromStdString(path("dialcraft")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    frmStartup splash;
    EXPECT_FALSE(splash.Form_Load());
    EXPECT_EQ(ender->codes.size(), 1u);
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, folder() + "/dialcraft");
    // The helper is launched without waiting, and the load returns false straight after.
    EXPECT_FALSE(starter->starts[0].waited);
    // Level 0 is written whatever the level.
    EXPECT_NE(logText().find("starting Dialcraft.exe to create it: " + folder() + "/Daybrook.ini"),
              std::string::npos);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.mainWindow(), nullptr);
}

TEST_F(StartupTest, ASecondCopyOnlyShowsTheMessage)
{
    // Holding the single-instance lock of the folder makes the splash below the second copy.
    SingleInstance first(folder(), "almanor");
    ASSERT_TRUE(first.isFirst());
    glbIniFile.clear();
    frmStartup splash;
    EXPECT_FALSE(splash.Form_Load());
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Corvane Softwares Diary is already running");
    EXPECT_EQ(prompt->records()[0].title, "");
    EXPECT_EQ(ender->codes.size(), 1u);
    EXPECT_TRUE(glbIniFile.empty());
    // No log file either: the check comes before logging starts.
    EXPECT_FALSE(fileExists(programLogPath()));
}

TEST_F(StartupTest, SettingsFileFoundWithoutRegardToCaseAndTheMainWindowLoads)
{
    // Upper-case name on disk, so finding it shows the lookup ignores case; the global keeps the
    // name as found.
    ASSERT_TRUE(renameFile(glbIniFile, path("DAYBROOK.INI")));
    auto* splash = new frmStartup;
    ASSERT_TRUE(splash->Form_Load());
    EXPECT_EQ(glbIniFile, path("DAYBROOK.INI"));
    EXPECT_EQ(splash->lblVersion->text(), splashVersionText());
    EXPECT_EQ(glbDiaryDatapath, path("data") + "/");
    // The test owns the main window from here on; the splash is deleted separately at the end.
    std::unique_ptr<frmClientDiaryMain> main(splash->mainWindow());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    // The main window closed the splash.
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(glbLogLevel, 0);
    EXPECT_TRUE(ender->codes.empty());
    delete splash;
}

// Every write from here on fails as on a full disk.
void fillTheDisk()
{
    // The lambda calls fillTheDisk again, so whatever the injector runs it with arms the same
    // one-write failure anew.
    injectRacingWriteFailure(1, [] { fillTheDisk(); });
}

// A disk that is full at the start, under the program folder and the data
// folder: the lock that cannot be made is no other copy, one box says the
// disk is full, no other folder is asked for, and the diary loads from the
// folder it has.
TEST_F(StartupTest, AFullDiskIsToldOnceAndTheStartGoesOn)
{
    const std::string settings = readFile(glbIniFile);
    auto* splash = new frmStartup;
    fillTheDisk();
    const bool loaded = splash->Form_Load();
    // Disarmed right after the load and before any ASSERT, so an early return cannot leave writes
    // failing for what follows.
    injectWriteFailure(0);
    ASSERT_TRUE(loaded);
    std::unique_ptr<frmClientDiaryMain> main(splash->mainWindow());
    // The main window was taken out first, so deleting the splash leaves it standing.
    delete splash;

    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Problem writing to Directory");
    EXPECT_EQ(prompt->records()[0].text, "There was an error writing to the directory '" +
                                             folder() +
                                             "/' \r\nThe disk is full (No space left on device).");
    EXPECT_TRUE(ender->codes.empty());
    // The settings file is unchanged byte for byte although writes failed during the load.
    EXPECT_EQ(readFile(glbIniFile), settings);
    EXPECT_EQ(glbDiaryDatapath, path("data") + "/");
    EXPECT_TRUE(main->isVisible());
}

TEST_F(StartupTest, TheTimerShowsTheMainWindowAndClosesTheSplash)
{
    frmStartup splash;
    frmClientDiaryMain main;
    splash.show();
    // Checked after show(), since the frame is placed only when shown.
    EXPECT_TRUE(frameCentred(splash));
    splash.Timer1_Timer();
    EXPECT_FALSE(splash.isVisible());
    // The splash version is "v" then major, a dot and minor, e.g. "v3.2" for major 3, minor 2.
    EXPECT_EQ(splashVersionText().toStdString(), "v" + std::to_string(DAYBROOK_VERSION_MAJOR) +
                                                     "." + std::to_string(DAYBROOK_VERSION_MINOR));
}

TEST_F(StartupTest, AboutBoxTexts)
{
    // Set before the box is built, since Label1 shows the data path.
    glbDiaryDatapath = "/data/diary/";
    frmAboutAlmanor about;
    about.show();
    EXPECT_TRUE(frameCentred(about));
    EXPECT_EQ(about.windowTitle().toStdString(), "About Corvane Softares Daybrook Client");
    EXPECT_EQ(about.lbl[0]->text().toStdString(), "Almanor");
    EXPECT_EQ(about.lbl[1]->text().toStdString(),
              "Version " + std::to_string(DAYBROOK_VERSION_MAJOR) + "." +
                  std::to_string(DAYBROOK_VERSION_MINOR) + "    (build " +
                  std::to_string(DAYBROOK_VERSION_BUILD) + ")");
    // Only a piece of the description is looked for, so the rest of the label may change.
    EXPECT_NE(about.lbl[2]->text().toStdString().find(
                  "\nThis manages appointments, tasks for multiple userssaved to a central "
                  "location. "),
              std::string::npos);
    EXPECT_EQ(about.Label1->text().toStdString(), "Diary Datapath = /data/diary/");
    EXPECT_EQ(about.Label3->text().toStdString(),
              "When saving data - Tidewire finds the '*.dataChanged' file in " + folder());
}

}  // namespace
}  // namespace daybrook::test
