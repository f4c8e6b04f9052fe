/*
 * Exercises the settings window over a Daybrook.ini in the test's program folder. It covers the
 * first run when the file is missing or incomplete, refusal when something other than a file
 * stands at its name, restoring defaults, browsing for the two data paths, OK, Cancel, key
 * presses, About and Help. The fixture swaps the program starter and desktop opener for recorders.
 * Modal dialogs, the first-run dialog and the folder picker, are answered by callbacks registered
 * before the load or click that opens them. Results are read back with ReadINI, from the prompt
 * recorder's boxes and from the ender's exit codes. glbIniFile, glbForceIniWrite and
 * glbSelectedFolder are globals shared with the code under test and are reset around each test.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "FolderEntries.h"
#include "common/ModalDriver.h"
#include "common/RecordingDesktopOpen.h"
#include "common/RecordingProgramStarter.h"
#include "common/TestEnv.h"
#include "dialcraft/frmBrowseFolders.h"
#include "dialcraft/frmDialcraftMain.h"
#include "dialcraft/frmRunFirstTime.h"
#include "dialcraft/modDefaultSettings.h"
#include "dialcraft/modFiles.h"
#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "platform/DesktopOpen.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

// This helper program is linked under other names, verscope and mountel, so that the window starts
// it as those programs.
const std::string Sleeper = std::string(DAYBROOK_TEST_HELPER_DIR) + "/sleeper";

// The main window over a settings file in the test's program folder, with
// starts and opened pages only recorded.
class DialcraftMainTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        // Cleared so a force flag left by one test does not make the next one write.
        glbForceIniWrite = false;
        glbSelectedFolder.clear();
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
        opener = std::make_shared<RecordingDesktopOpen>();
        setDesktopOpen(opener);
        // Only a path. Each test decides whether the file exists.
        ini = path("Daybrook.ini");
    }
    void TearDown() override
    {
        // The window goes first, so it is destroyed while the test's starter and opener are still
        // installed.
        window.reset();
        // A first-run dialog a test waited for in vain is not the next test's.
        dropModalWatches();
        setProgramStarter(nullptr);
        setDesktopOpen(nullptr);
        // These variables are set by the network browse test.
        for (const char* v : {"DAYBROOK_SLEEPER_INI", "DAYBROOK_SLEEPER_MS", "XDG_DATA_HOME"})
            qunsetenv(v);
        glbForceIniWrite = false;
        TestEnv::TearDown();
    }
    // A complete file of defaults, then the given keys over it.
    void completeSettings()
    {
        // CreateDefaultIni writes a full default file at glbIniFile. The force flag is cleared
        // afterwards so it does not carry into the test's own writes.
        glbIniFile = ini;
        CreateDefaultIni();
        glbForceIniWrite = false;
    }
    frmDialcraftMain& load()
    {
        // Each call replaces the window held by the fixture, destroying the earlier one. `window`
        // is assigned before Form_Load, so a first-run callback can already look at it.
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
    // The next `times` first-run dialogs answered by act, one after the
    // other.
    static void answerFirstRun(int times, std::function<void(frmRunFirstTime&)> act)
    {
        // Each callback answers its dialog and then registers the watch for the next one, so
        // exactly `times` dialogs are answered in order. A count of 0 registers nothing.
        if (times == 0) return;
        whenModalOpens<frmRunFirstTime>([times, act](frmRunFirstTime& d) {
            act(d);
            answerFirstRun(times - 1, act);
        });
    }
    static std::size_t templates()
    {
        // Counts each place the template header line starts. Finding from at + 1 moves past the
        // match just found.
        const std::string text = readFile(glbIniFile);
        std::size_t n = 0;
        for (auto at = text.find(TemplateLine); at != std::string::npos;
             at = text.find(TemplateLine, at + 1))
            ++n;
        return n;
    }
    static constexpr const char* TemplateLine =
        ";   This INI file is used by all the Daybrook Products";
    // Browses for a data path, the picker answered by act.
    void browse(int index, std::function<void(frmBrowseFolders&)> act)
    {
        // The watch is registered before the click, because the click opens the modal picker.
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
    // getline splits only at '\n', so lines of a CRLF file keep their '\r'. Both sides of each
    // comparison keep it alike.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(DialcraftMainTest, AMissingOrIncompleteFileGoesThroughTheFirstRun)
{
    const std::string welcome =
        "This program has been run for the first time, or the INI file\r\n"
        "has been deleted. You can now choose where to pick the default "
        "settings from :\r\n\r\n";
    const std::string restored = "Default settings have been restored";
    struct Case {
        const char* name;
        bool incompleteFile;  // else none
        bool local;           // the dialog's choice; else its close box
        int dialogs;
        std::vector<std::string> boxes;
        std::string localPath, networkPath, runLocal;
    };
    // Incomplete file: the file's paths survive and "restored" follows the welcome. First start
    // with the local choice: the program folder with a slash, no network path, local mode on.
    // Closed dialog: two dialogs and local mode off.
    const Case cases[] = {
        {"a file without RowHeightMin, local defaults",
         true,
         true,
         1,
         {welcome, restored},
         "/data/diary/",
         "/share/users/jsmith/",
         "1"},
        {"a first start, local defaults", false, true, 1, {welcome}, folder() + "/", "", "1"},
        // The second time round the file is made from the defaults.
        {"a first start, the dialog closed",
         false,
         false,
         2,
         {welcome, welcome, restored},
         folder() + "/",
         "",
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no settings file.
        std::filesystem::remove(ini);
        prompt->clearRecords();
        if (c.incompleteFile) {
            completeSettings();
            EXPECT_TRUE(WriteINI("diary", "dataPath", "/data/diary/", ini));
            EXPECT_TRUE(WriteINI("Network", "dataPath", "/share/users/jsmith/", ini));
            // An empty RowHeightMin is what makes this file incomplete.
            EXPECT_TRUE(WriteINI("appointments", "RowHeightMin", "", ini));
        }
        int dialogs = 0;
        answerFirstRun(c.dialogs, [&](frmRunFirstTime& d) {
            // The window stays hidden while the missing file is made.
            if (++dialogs == 1 && !c.incompleteFile) {
                EXPECT_FALSE(window->isVisible());
            }
            if (c.local)
                d.cmdLocal->click();
            else
                d.close();
        });
        frmDialcraftMain& w = load();
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(glbIniFile, ini);
        EXPECT_EQ(boxTexts(), c.boxes);
        // Whichever path was taken, the file ends complete.
        EXPECT_FALSE(key("appointments", "RowHeightMin").empty());
        // Exactly one template header, so defaults were not written twice over.
        EXPECT_EQ(templates(), 1u);
        EXPECT_EQ(key("diary", "dataPath"), c.localPath);
        EXPECT_EQ(key("Network", "dataPath"), c.networkPath);
        EXPECT_EQ(key("Network", "runLocalModeOnly"), c.runLocal);
        // No sample path of the boxes reaches the file.
        EXPECT_EQ(readFile(ini).find("yourname"), std::string::npos);
        // The window shows what was written.
        EXPECT_EQ(w.Text1[0]->text().toStdString(), c.localPath);
        EXPECT_EQ(w.Text1[1]->text().toStdString(), c.networkPath);
        EXPECT_EQ(w.chkRunLocal->isChecked(), c.runLocal == "1");
        EXPECT_EQ(w.windowTitle(), "Dialcraft for the Daybrook");
        EXPECT_TRUE(w.isVisible());
    }
}

// What stands where the settings file should is named, and nothing is
// written: no first run, no file beside it.
TEST_F(DialcraftMainTest, SomethingElseAtTheSettingsFilesNameIsNamedAndNothingWritten)
{
    // A folder, a FIFO and a symbolic link to a file that does not exist.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(ini); }},
        {"a named pipe (FIFO)", [&] { ::mkfifo(ini.c_str(), 0600); }},
        {"a symbolic link", [&] { std::filesystem::create_symlink(path("gone.ini"), ini); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // remove_all is needed because the previous case may have left a folder here.
        std::filesystem::remove_all(ini);
        std::filesystem::remove(path("testprog.log"));
        make();
        prompt->clearRecords();
        ender->codes.clear();
        // A snapshot of the program folder, compared after the load so that only the log file may
        // be new.
        const std::set<std::string> before = entriesOf(folder());
        int dialogs = 0;
        // Registered only to catch a first-run dialog. `dialogs` staying 0 shows none opened, and
        // TearDown drops the unused watch.
        answerFirstRun(1, [&](frmRunFirstTime& d) {
            ++dialogs;
            d.close();
        });
        load();
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"The settings file " + ini +
                                                       " cannot be used:\r\n" + what +
                                                       " stands at its name.\r\n\r\n"
                                                       "Dialcraft ends without writing "
                                                       "anything."});
        // The ender records exit code 1 instead of ending the process.
        EXPECT_EQ(ender->codes, std::vector<int>{1});
        EXPECT_NE(readFile(path("testprog.log"))
                      .find("the settings file " + ini + " cannot be used: " + what),
                  std::string::npos);
        std::set<std::string> after = entriesOf(folder());
        after.erase("testprog.log");
        EXPECT_EQ(after, before);
        window.reset();
    }
}

TEST_F(DialcraftMainTest, DefaultKeepsTheBoxesPathsAndReportsAFileItCouldNotWrite)
{
    completeSettings();
    frmDialcraftMain& w = load();
    w.Text1[0]->setText("/typed/local/");
    w.Text1[1]->setText("/typed/net/");
    // Written after the load. Restoring the defaults drops it.
    EXPECT_TRUE(WriteINI("diary", "Custom", "x", ini));
    answerFirstRun(1, [](frmRunFirstTime& d) { d.cmdLocal->click(); });
    w.cmdDefault->click();
    EXPECT_EQ(key("diary", "Custom"), "");
    // The restore takes both paths from the boxes, not from the file.
    EXPECT_EQ(key("diary", "dataPath"), "/typed/local/");
    EXPECT_EQ(key("Network", "dataPath"), "/typed/net/");
    EXPECT_EQ(key("Network", "runLocalModeOnly"), "1");
    EXPECT_EQ(templates(), 1u);
    // The second of the two boxes is the success message.
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(boxTexts()[1], "Default settings have been restored");

    // A folder that takes no file: no success is claimed.
    prompt->clearRecords();
    // The folder does not exist, so the defaults cannot be written there.
    glbIniFile = path("gone/Daybrook.ini");
    answerFirstRun(1, [](frmRunFirstTime& d) { d.close(); });
    w.cmdDefault->click();
    ASSERT_FALSE(prompt->records().empty());
    EXPECT_EQ(prompt->records().back().text,
              "Default settings could not be written to " + path("gone/Daybrook.ini"));
    EXPECT_EQ(prompt->records().back().icon, PromptIcon::Critical);
    // No box in this round claims success.
    for (const PromptRecord& r : prompt->records())
        EXPECT_NE(r.text, "Default settings have been restored");
}

TEST_F(DialcraftMainTest, DefaultWithTheServerChoiceKeepsTheSamplesKeys)
{
    completeSettings();
    const std::string share = path("share/users/jsmith/");
    std::filesystem::create_directories(share);
    // The sample file in the chosen folder supplies the Network keys for the server choice.
    writeFile(share + "sample-daybrook.ini",
              "[Network]\r\nsecurity=4\r\ndataPath=/srv/diary/users/jsmith/\r\n");
    frmDialcraftMain& w = load();
    w.Text1[0]->setText("/typed/local/");
    w.Text1[1]->setText("/typed/net/");
    // The folder chosen earlier in this run; the choice box is cancelled.
    glbSelectedFolder = share;
    // Recorded answers go, in order, to the boxes that come up during the click.
    prompt->addAnswer("OK");
    prompt->addAnswer("Cancel");
    answerFirstRun(1, [](frmRunFirstTime& d) { d.cmdNetwork->click(); });
    w.cmdDefault->click();

    // The sample's Network keys replace the typed network path, while the typed local path and the
    // defaults' other keys stay.
    EXPECT_EQ(key("Network", "security"), "4");
    EXPECT_EQ(key("Network", "dataPath"), "/srv/diary/users/jsmith/");
    EXPECT_EQ(key("Network", "runLocalModeOnly"), "0");
    EXPECT_EQ(key("diary", "dataPath"), "/typed/local/");
    EXPECT_FALSE(key("appointments", "RowHeightMin").empty());
    // The written file holds no template header line.
    EXPECT_EQ(templates(), 0u);
    EXPECT_EQ(w.cmdSecurity->text(), "Security Level = 4");
    EXPECT_EQ(w.Text1[1]->text(), "/srv/diary/users/jsmith/");
    EXPECT_EQ(boxTexts().back(), "Default settings have been restored");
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
            // The chosen value is put in glbSelectedFolder before accept, as the picker's answer.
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
    // A box naming no folder starts the picker at the program folder with a slash.
    EXPECT_EQ(start, folder() + "/");
    // Rejecting the picker leaves the last written path alone.
    EXPECT_EQ(key("diary", "dataPath"), path("nowhere/"));
}

TEST_F(DialcraftMainTest, BrowsingTheNetworkPathWritesTheChoiceAtOnce)
{
    completeSettings();
    EXPECT_TRUE(WriteINI("Network", "dataPath", "/old/net/", ini));
    const std::string picked = path("picked");
    std::filesystem::create_directories(picked);
    // Mountel is the sleeper: it writes the pathname it is told to as it ends.
    setProgramStarter(nullptr);
    linkProgram(Sleeper, path("mountel"));
    const auto mountelGives = [&](const std::string& pathname) {
        qputenv("DAYBROOK_SLEEPER_INI",
                QByteArray::fromStdString(path("mountel.ini") + "|path|pathname|" + pathname));
    };
    // Through DAYBROOK_SLEEPER_MS the sleeper's run is given a length of 50 ms.
    qputenv("DAYBROOK_SLEEPER_MS", "50");
    // Drive N: is linked to a server folder holding users/.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("xdg")));
    std::filesystem::create_directories(path("xdg/daybrook/drives"));
    std::filesystem::create_directories(path("server/users"));
    std::filesystem::create_directory_symlink(path("server"), path("xdg/daybrook/drives/N"));

    struct Case {
        const char* name;
        std::string answer;   // to the choice box
        std::string mountel;  // the pathname Mountel confirms
        std::string written;  // [Network] dataPath and userPath afterwards
        std::vector<std::string> boxesAfterTheQuestion;
    };
    // Cancel writes nothing at all. No opens the folder picker. Yes runs mountel and takes its
    // pathname.
    const Case cases[] = {
        {"Cancel in the question", "Cancel", "", "/old/net/", {}},
        {"a folder picked", "No", "", picked + "/", {}},
        {"Mountel gives a missing folder",
         "Yes",
         path("nowhere"),
         path("nowhere") + "/",
         {"Data path does not exist"}},
        {"Mountel gives a mapped drive", "Yes", "N:/users/", "N:/users/", {}},
    };
    frmDialcraftMain& w = load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clearRecords();
        const std::string before = readFile(ini);
        prompt->addAnswer(c.answer);
        mountelGives(c.mountel);
        // The picker is only opened on the No answer, so only then is a watch registered.
        if (c.answer == "No") {
            whenModalOpens<frmBrowseFolders>([&](frmBrowseFolders& p) {
                glbSelectedFolder = picked;
                p.accept();
            });
        }
        w.cmdDataPath[1]->click();
        const std::vector<std::string> boxes = boxTexts();
        ASSERT_FALSE(boxes.empty());
        // The first box is the question. Only the boxes after it are compared.
        EXPECT_EQ(prompt->records()[0].title, "Choosing the Network Datapath");
        EXPECT_EQ(std::vector<std::string>(boxes.begin() + 1, boxes.end()),
                  c.boxesAfterTheQuestion);
        EXPECT_EQ(key("Network", "dataPath"), c.written);
        if (c.answer == "Cancel")
            EXPECT_EQ(readFile(ini), before);
        else
            EXPECT_EQ(key("Network", "userPath"), c.written);
        EXPECT_EQ(w.Text1[1]->text().toStdString(), c.written);
    }
    // Cancel in the window takes back nothing the browse wrote.
    w.cmdExit->click();
    EXPECT_EQ(key("Network", "dataPath"), "N:/users/");
    EXPECT_EQ(ReadINI(path("mountel.ini"), "path", "default"), path("nowhere") + "/");
}

// A run ended while it wrote the defaults leaves the settings writer's
// temporary files and the lock of the new file; the next start removes
// them, but only while no other Dialcraft holds that lock.
TEST_F(DialcraftMainTest, TheNextStartRemovesWhatAnInterruptedDefaultsRunLeft)
{
    completeSettings();
    // Two leftover temporary names that differ in case, both beginning "..". The names in `others`
    // do not match that pattern and must survive.
    const std::vector<std::string> left = {"..daybrook.ini.defaults.tmp-Ab12Cd",
                                           "..Daybrook.ini.defaults.tmp-xY9zQ1"};
    const std::string lockFile = path("..daybrook.ini.defaults.lock");
    const std::vector<std::string> others = {".daybrook.ini.lock", "daybrook.ini.tmp-1"};
    auto leave = [&] {
        for (const std::string& name : left) writeFile(path(name), "[appointments]\r\n");
        writeFile(lockFile, "");
        for (const std::string& name : others) writeFile(path(name), "");
    };
    leave();
    {
        // Another Dialcraft writing its defaults now holds the lock.
        const int held = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        removeDefaultsLeftovers(ini);
        ::close(held);
        for (const std::string& name : left) EXPECT_TRUE(fileExists(path(name))) << name;
        EXPECT_TRUE(fileExists(lockFile));
    }

    // With the lock released, loading removes the leftovers and the lock file but not `others`.
    load();
    for (const std::string& name : left) EXPECT_FALSE(fileExists(path(name))) << name;
    EXPECT_FALSE(fileExists(lockFile));
    for (const std::string& name : others) EXPECT_TRUE(fileExists(path(name))) << name;
    // The complete file still loads, so there is no first run.
    EXPECT_EQ(key("diary", "dataPath"), folder() + "/");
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
    // OK ends the program with code 0.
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

// A key the file does not take (its lock refused, as while another program
// holds it): one box naming the file and the reason, the key before it
// stays written, the program goes on; the next OK writes all four and ends.
TEST_F(DialcraftMainTest, OkThatCannotWriteSaysWhyAndKeepsTheWindow)
{
    completeSettings();
    frmDialcraftMain& w = load();
    w.Text1[0]->setText("/d/local");
    w.Text1[1]->setText("/d/net");
    prompt->clearRecords();
    // The lock failure is injected for this click only and cleared before anything else writes.
    injectLockFailure(2);
    w.cmdOK->click();
    injectLockFailure(0);
    // Exactly one box reports the failure.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "The settings could not be written to " + glbIniFile +
                                             CRLF + "The file is in use by another program");
    // No exit code, so the window stays open.
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_EQ(key("diary", "dataPath"), "/d/local");
    EXPECT_NE(key("Network", "dataPath"), "/d/net");

    w.cmdOK->click();
    EXPECT_EQ(ender->codes, std::vector<int>{0});
    EXPECT_EQ(key("Network", "dataPath"), "/d/net");
    EXPECT_EQ(key("Network", "userPath"), "/d/net");
}

TEST_F(DialcraftMainTest, CancelEscAndTheCloseBoxEndWritingNothing)
{
    completeSettings();
    const std::string before = readFile(ini);
    // Exit button, reject (Escape) and the close box, each on a fresh window.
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

// Enter and Escape, as they reach the window from its focused box: a press
// answers, the repeats of a key held down (one still held from a first-run
// box) do not.
TEST_F(DialcraftMainTest, OkAndCancelKeysAnswerAPressNotAKeyHeldDown)
{
    completeSettings();
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(k);
        ender->codes.clear();
        frmDialcraftMain& w = load();
        // Each event goes to the focused box with a set timestamp and, optionally, the toolkit's
        // repeat flag.
        const auto send = [&](QEvent::Type type, quint64 at, bool repeat = false) {
            QKeyEvent event(type, k, Qt::NoModifier, QString(), repeat);
            event.setTimestamp(at);
            QApplication::sendEvent(w.Text1[0], &event);
        };
        send(QEvent::KeyPress, 1000, true);  // a repeat the toolkit tells
        send(QEvent::KeyPress, 1040);        // pressed again, never let go
        send(QEvent::KeyRelease, 1080);      // a repeat as let-go and press
        send(QEvent::KeyPress, 1080);
        // A flagged repeat, a press without a release since, and a release and press in the same
        // millisecond all count as a key held down.
        EXPECT_TRUE(ender->codes.empty());
        send(QEvent::KeyRelease, 1100);
        send(QEvent::KeyPress, 1300);
        // A release and then a press 200 ms later is a real press, so the window ends with 0.
        EXPECT_EQ(ender->codes, std::vector<int>{0});
    }
}

TEST_F(DialcraftMainTest, TheControlsFollowTheFile)
{
    completeSettings();
    // An empty security value and a runLocalModeOnly value padded with blanks.
    EXPECT_TRUE(WriteINI("Network", "security", "", ini));
    EXPECT_TRUE(WriteINI("Network", "runLocalModeOnly", " 1 ", ini));
    frmDialcraftMain& w = load();
    EXPECT_TRUE(frameCentred(w));
    EXPECT_EQ(w.cmdSecurity->text(), "Security Level = ");
    // " 1 " with its blanks still checks the box.
    EXPECT_TRUE(w.chkRunLocal->isChecked());
    // With local mode on, the network path, its browse button, security and Label1 are disabled,
    // while the local controls stay enabled.
    for (QWidget* c :
         std::initializer_list<QWidget*>{w.Text1[1], w.cmdDataPath[1], w.cmdSecurity, w.Label1})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.Text1[0]->isEnabled());
    EXPECT_TRUE(w.cmdDataPath[0]->isEnabled());
    // Unchecking enables the network controls at once.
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
    // No verscope in the program folder yet: nothing is started and the starter raises its one
    // box.
    w.cmdAbout->click();
    EXPECT_TRUE(starter->starts.empty());
    EXPECT_EQ(prompt->records().size(), 1u);  // the starter's own box
    // Once linked, the same click starts it.
    linkProgram(Sleeper, path("verscope"));
    w.cmdAbout->click();
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, path("verscope"));
    QDir().mkpath(QString::fromStdString(path("help")));
    writeFile(path("help/help-diary-install-client.html"), "<html></html>");
    w.cmdHelp->click();
    // Help opens the install page from the help folder.
    EXPECT_EQ(opener->opened(),
              std::vector<std::string>{path("help/help-diary-install-client.html")});
}

}  // namespace
}  // namespace daybrook::test
