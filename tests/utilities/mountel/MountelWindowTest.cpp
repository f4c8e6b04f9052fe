// Mountel's window on a network folder: what it offers when it opens, what
// Ok hands back through mountel.ini, and the drive mapping.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "MountelEnv.h"
#include "dialcraft/modFiles.h"
#include "foundation/WrappingButton.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/NetworkShares.h"
#include "platform/TextConv.h"
#include "utilities/mountel/MountelControls.h"
#include "utilities/mountel/frmMapServerPath.h"
#include "utilities/mountel/modMountel.h"

namespace daybrook::test {
namespace {

using Names = std::vector<std::string>;

// Sends one left-button mouse event straight to the widget, with the global position mapped from
// the local point. A release carries no held buttons, while a press or a double click holds the
// left button, as Qt reports them for a real click.
void mouse(QWidget* target, QEvent::Type type, const QPoint& at)
{
    QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Looks for an entry whose whole text matches, case included, and takes the first. It gives null
// when none matches, which clickEntry turns into a failed assertion that names the text.
QListWidgetItem* itemOf(QListWidget* list, const std::string& text)
{
    const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// A click on a list entry as the user makes it; a double click after it
// when asked.
void clickEntry(QListWidget* list, const std::string& text, bool twice = false)
{
    QListWidgetItem* item = itemOf(list, text);
    ASSERT_TRUE(item) << text;
    // The centre of the entry's rectangle, in the viewport's coordinates, so the click lands on
    // the entry itself; the events go to the viewport because that is where a list takes its mouse
    // input.
    const QPoint at = list->visualItemRect(item).center();
    mouse(list->viewport(), QEvent::MouseButtonPress, at);
    mouse(list->viewport(), QEvent::MouseButtonRelease, at);
    // A double click is sent as press, release, double click, release, the order Qt delivers for a
    // real one: the first pair selects the entry, the second pair opens it.
    if (!twice) return;
    mouse(list->viewport(), QEvent::MouseButtonDblClick, at);
    mouse(list->viewport(), QEvent::MouseButtonRelease, at);
}

void pressKey(QWidget* target, int key)
{
    // A key press and then its release, with no modifiers, sent to the target itself whichever
    // widget has focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Two servers: DEMOSERVER holds a DAYBROOK share with users/demo inside it and a PUBLIC share
// without users. OTHER holds four shares whose names sit close to the ones the filter offers, so
// the list of server shares shows which are taken and which are not.
class MountelWindow : public MountelEnv {
protected:
    void SetUp() override
    {
        MountelEnv::SetUp();
        addShare("DEMOSERVER", "DAYBROOK/users/demo");
        addShare("DEMOSERVER", "PUBLIC");
        for (const char* share : {"netdata ", "NETDATA2", "MYDAYBROOK", "NetServer"})
            addShare("OTHER", share);
        // Set beforehand, so a test can tell whether the window replaced it, cleared it or left it
        // alone.
        glbSelectedFolder = "kept from before";
    }
    void TearDown() override
    {
        // The window goes first, while the environment it was opened in still stands.
        window.reset();
        glbSelectedFolder.clear();
        MountelEnv::TearDown();
    }

    std::string ini() const { return path("mountel.ini"); }
    // The value Ok hands back, under pathname in the [path] section.
    std::string pathname() const { return ReadINI(ini(), "path", "pathname"); }
    // Opens the window as the program does, Dialcraft having written
    // default first (nothing: no file).
    frmMapServerPath& open(const std::optional<std::string>& iniText = std::nullopt)
    {
        // With no text, no file is written, and a file left by an earlier case stays; the looping
        // tests remove it themselves before each open.
        if (iniText) writeFile(ini(), *iniText);
        // Assigning a new window destroys the one from the previous case.
        window = std::make_unique<frmMapServerPath>();
        window->Form_Load();
        return *window;
    }
    std::string lblPath() const { return window->lblPath->text().toStdString(); }
    std::string mapCaptionShown() const { return window->cmdMap->text().toStdString(); }

    std::unique_ptr<frmMapServerPath> window;
};

TEST_F(MountelWindow, OpensWithTheServerSharesUnlessDialcraftKnowsAPathAlready)
{
    struct Case {
        std::optional<std::string> ini;
        bool serverOnly;
    };
    // Only a non-empty default under [path] opens the window on all shares. The section and the
    // key match whatever their case, and spaces around the equals sign are allowed. An empty
    // default, a pathname alone, or a default in another section all give the server-only view.
    const Case cases[] = {
        {std::nullopt, true},
        {"[path]\r\ndefault=/home/me/daybrook/\r\n", false},
        {"[PATH]\r\nDefault = x\r\n", false},
        {"[path]\r\ndefault=\r\npathname=N:/users/\r\n", true},
        {"[other]\r\ndefault=x\r\n", true},
    };
    // Each case starts with no mountel.ini, then opens a fresh window from the case's text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.value_or("no file"));
        std::filesystem::remove(ini());
        frmMapServerPath& w = open(c.ini);
        EXPECT_TRUE(frameCentred(w));
        EXPECT_EQ(w.chkDaybrook->isChecked(), c.serverOnly);
        EXPECT_EQ(w.lstSharedFolders->isVisible(), c.serverOnly);
        EXPECT_EQ(w.Label1[1]->isVisible(), c.serverOnly);
        EXPECT_EQ(w.frameNetworkPath->isVisible(), c.serverOnly);
        EXPECT_EQ(w.lstNetworkPaths->isVisible(), !c.serverOnly);
        EXPECT_EQ(w.Label1[0]->isVisible(), !c.serverOnly);
        EXPECT_FALSE(w.cmdOk->isEnabled());
        for (QWidget* hidden : {static_cast<QWidget*>(w.cmdMap), static_cast<QWidget*>(w.Label2),
                                static_cast<QWidget*>(w.cmbDrive)})
            EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
        // Opening reads and writes nothing else.
        EXPECT_EQ(fileExists(ini()), c.ini.has_value());
    }

    // From here on the window is the one from the last case, opened with default in another
    // section, so it is in the server-only view.
    frmMapServerPath& w = *window;
    EXPECT_EQ(w.windowTitle(), "Map Server Path");
    EXPECT_EQ(items(*w.lstPCS), (Names{"network", "WORKGROUP"}));
    // Sorted by byte, so upper case comes before lower: NETDATA2 sorts before NetServer because
    // 'E' sorts before 'e', and netdata comes last.
    EXPECT_EQ(
        items(*w.lstNetworkPaths),
        (Names{"//DEMOSERVER", "//DEMOSERVER/DAYBROOK", "//DEMOSERVER/PUBLIC", "//OTHER",
               "//OTHER/MYDAYBROOK", "//OTHER/NETDATA2", "//OTHER/NetServer", "//OTHER/netdata "}));
    // Only the shares named exactly DAYBROOK, NetServer or netdata with its trailing space pass
    // the filter; MYDAYBROOK and NETDATA2 are left out.
    EXPECT_EQ(items(*w.lstSharedFolders),
              (Names{"//DEMOSERVER/DAYBROOK", "//OTHER/NetServer", "//OTHER/netdata "}));
    // The list of all shares takes the frame's place.
    EXPECT_EQ(w.lstNetworkPaths->x(), 112);
    EXPECT_EQ(w.Label1[0]->x(), 112);
    // The letters D: to Z:, 23 in all, with A: to C: not offered; N: is chosen at the start.
    ASSERT_EQ(w.cmbDrive->count(), 23);
    EXPECT_EQ(w.cmbDrive->itemText(0), "D:");
    EXPECT_EQ(w.cmbDrive->itemText(22), "Z:");
    EXPECT_EQ(w.cmbDrive->currentText(), "N:");
    EXPECT_TRUE(w.cmdOk->isDefault());

    // Refresh walks again: a share added since shows.
    addShare("THIRD", "DAYBROOK");
    // Refresh walks the network again, so the share added above is listed with no new window.
    w.cmdRefresh->click();
    EXPECT_EQ(items(*w.lstSharedFolders), (Names{"//DEMOSERVER/DAYBROOK", "//OTHER/NetServer",
                                                 "//OTHER/netdata ", "//THIRD/DAYBROOK"}));
}

TEST(MountelServerFilter, TakesTheWholeEndingsOnly)
{
    // The share must be the whole last part after a server written with forward slashes. A longer
    // name, a deeper folder, a bare name, backslashes or an empty entry are refused. Spaces before
    // the slashes are allowed, and the trailing space of netdata is part of the name.
    const std::pair<const char*, bool> cases[] = {
        {"//SRV/DAYBROOK", true},     {"//SRV/netdata ", true},    {"  //srv/NetServer", true},
        {"//SRV/NETDATA2", false},    {"//SRV/MYDAYBROOK", false}, {"//SRV/DAYBROOK/x", false},
        {"DAYBROOK", false},          {"//SRV/NETSERVERS", false}, {"", false},
        {"\\\\SRV\\DAYBROOK", false},
    };
    for (const auto& [entry, offered] : cases)
        EXPECT_EQ(isDiaryServerPath(entry), offered) << entry;
}

TEST_F(MountelWindow, OkWithoutMappingHandsBackTheLetterChosenAtTheClick)
{
    // Clicking a DAYBROOK share gives the users folder on the letter chosen at that moment, with
    // nothing mapped yet. Map, its caption and the drive box appear only after the click.
    frmMapServerPath& w = open();
    clickEntry(w.lstSharedFolders, "//DEMOSERVER/DAYBROOK");
    EXPECT_TRUE(w.cmdOk->isEnabled());
    EXPECT_EQ(lblPath(), "N:/users/");
    EXPECT_TRUE(w.cmdMap->isVisible() && w.Label2->isVisible() && w.cmbDrive->isVisible());
    EXPECT_EQ(mapCaptionShown(), "Map N:/ to //DEMOSERVER/DAYBROOK");

    // Two letters down is P:: the caption follows, the path keeps N:.
    pressKey(w.cmbDrive, Qt::Key_Down);
    pressKey(w.cmbDrive, Qt::Key_Down);
    EXPECT_EQ(w.cmbDrive->currentText(), "P:");
    EXPECT_EQ(mapCaptionShown(), "Map P:/ to //DEMOSERVER/DAYBROOK");
    // A typed letter is shown as it is typed, with no colon added; the path label keeps the letter
    // it had at the click.
    w.cmbDrive->lineEdit()->setText("q");
    EXPECT_EQ(mapCaptionShown(), "Map q/ to //DEMOSERVER/DAYBROOK");
    EXPECT_EQ(lblPath(), "N:/users/");

    // Ok without mapping writes pathname, sets glbSelectedFolder and ends with code 0 through
    // ender. It shows no prompt.
    w.cmdOk->click();
    EXPECT_EQ(pathname(), "N:/users/");
    EXPECT_EQ(glbSelectedFolder, "N:/users/");
    EXPECT_EQ(ender->codes, std::vector<int>{0});
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(MountelWindow, AnEntryOfAllSharesIsMountedAndItsFolderHandedBack)
{
    // A default path opens the window on all shares, whose entries are handed back as folders
    // under the network folder.
    frmMapServerPath& w = open("[path]\r\ndefault=/home/me/\r\n");
    const std::string before = readFile(ini());

    // A server is no share: nothing is written and the window stays.
    clickEntry(w.lstNetworkPaths, "//OTHER");
    EXPECT_EQ(lblPath(), "//OTHER");
    w.cmdOk->click();
    // Ok on a server shows one critical prompt. The ini keeps every byte, nothing ends, and the
    // window stays open for another choice.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Error Mapping Drive");
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(readFile(ini()), before);
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_TRUE(w.isVisible());

    clickEntry(w.lstNetworkPaths, "//DEMOSERVER/PUBLIC");
    EXPECT_EQ(lblPath(), "//DEMOSERVER/PUBLIC");
    EXPECT_EQ(mapCaptionShown(), "Map N:/ to //DEMOSERVER/PUBLIC");
    w.cmdOk->click();
    // Ok mounts the share and hands back its folder under the network folder, ending in a slash.
    // The default line is kept as it was.
    EXPECT_EQ(pathname(), networkFolder() + "/DEMOSERVER/PUBLIC/");
    EXPECT_EQ(ReadINI(ini(), "path", "default"), "/home/me/");
    // Mounted again at the next log-on, as a mapped drive is.
    EXPECT_TRUE(fileExists(shareAutostartPath("DEMOSERVER", "PUBLIC")));
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

TEST_F(MountelWindow, OkWaitsForAChoiceAndCancelOrTheCloseBoxWritesNothing)
{
    const std::optional<std::string> files[] = {std::nullopt,
                                                "; kept\r\n[path]\r\npathname=K:/old/\r\n"};
    // Each of the two files is tried with each of the three ways out, six runs in all. Each run
    // starts with the ini removed, no end codes and the selected folder set again.
    const std::pair<const char*, std::function<void(frmMapServerPath&)>> ways[] = {
        {"Cancel", [](frmMapServerPath& w) { w.cmdCancel->click(); }},
        {"close box", [](frmMapServerPath& w) { w.close(); }},
        {"Esc", [](frmMapServerPath& w) { pressKey(&w, Qt::Key_Escape); }},
    };
    for (const auto& file : files) {
        for (const auto& [way, cancel] : ways) {
            SCOPED_TRACE(std::string(way) + " with " + file.value_or("no file"));
            std::filesystem::remove(ini());
            ender->codes.clear();
            glbSelectedFolder = "kept from before";
            frmMapServerPath& w = open(file);
            EXPECT_FALSE(w.cmdOk->isEnabled());
            // Enter on a window with Ok disabled does nothing.
            pressKey(&w, Qt::Key_Return);
            clickEntry(w.lstSharedFolders, "//OTHER/netdata ");
            EXPECT_TRUE(w.cmdOk->isEnabled());
            cancel(w);
            // Leaving clears the selected folder, rather than keeping the old value, and still
            // ends with code 0. An existing file is kept byte for byte, its comment line and CRLF
            // line ends included.
            EXPECT_EQ(glbSelectedFolder, "");
            EXPECT_EQ(ender->codes, std::vector<int>{0});
            EXPECT_FALSE(w.isVisible());
            if (file)
                EXPECT_EQ(readFile(ini()), *file);
            else
                EXPECT_FALSE(std::filesystem::exists(ini()));
        }
    }
}

TEST_F(MountelWindow, MappingShowsTheUsersFolderOfTheDriveAndAFolderChosenThere)
{
    frmMapServerPath& w = open();
    clickEntry(w.lstSharedFolders, "//DEMOSERVER/DAYBROOK");
    // Map makes the drive folder for N a symbolic link to the share's folder under the network
    // folder. A success prompt with an empty title follows, and the folder list opens at N:/users.
    w.cmdMap->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Successfully mapped N:");
    EXPECT_EQ(prompt->records()[0].title, "");
    EXPECT_EQ(std::filesystem::read_symlink(driveFolder('N')),
              networkFolder() + "/DEMOSERVER/DAYBROOK");
    EXPECT_TRUE(w.dirNetworkPath->isVisible());
    EXPECT_EQ(w.dirNetworkPath->path(), "N:/users");
    EXPECT_EQ(lblPath(), "N:/users");
    EXPECT_EQ(w.Drive1->drive(), "N:");
    EXPECT_EQ(w.Drive1->currentText(), "N:");

    // The folder list holds the drive, the users folder and what is in it.
    EXPECT_EQ(w.dirNetworkPath->count(), 3);
    // A double click opens demo, and the path label follows it.
    clickEntry(w.dirNetworkPath, "demo", true);
    EXPECT_EQ(lblPath(), "N:/users/demo");

    // Another drive of the list moves the folder list there.
    pressKey(w.Drive1, Qt::Key_Up);
    // One step up lands on D:, and the label shows that drive's root.
    EXPECT_EQ(w.Drive1->drive(), "D:");
    EXPECT_EQ(lblPath(), "D:/");
    pressKey(w.Drive1, Qt::Key_Down);
    EXPECT_EQ(lblPath(), "N:/");
    // Back on N:, the folder list starts at the drive's root, so users and then demo are opened
    // again to reach the same folder.
    clickEntry(w.dirNetworkPath, "users", true);
    clickEntry(w.dirNetworkPath, "demo", true);

    w.cmdOk->click();
    EXPECT_EQ(pathname(), "N:/users/demo/");
    // The letter in the handed-back path stands for the drive folder, so the path resolves inside
    // the mapped share.
    EXPECT_EQ(nativePath(pathname()), driveFolder('N') + "/users/demo/");
}

TEST_F(MountelWindow, OneClickOnAFolderIsWhatOkHandsBackAndHiddenFoldersAreNotOffered)
{
    // A folder whose name starts with a dot sits beside demo, yet the list below shows only demo
    // under users.
    addShare("DEMOSERVER", "DAYBROOK/users/.diary-server");
    frmMapServerPath& w = open();
    clickEntry(w.lstSharedFolders, "//DEMOSERVER/DAYBROOK");
    w.cmdMap->click();
    ASSERT_EQ(w.dirNetworkPath->path(), "N:/users");
    EXPECT_EQ(items(*w.dirNetworkPath), (Names{"N:/", "users", "demo"}));

    // One click picks the folder without opening it.
    clickEntry(w.dirNetworkPath, "demo");
    EXPECT_EQ(w.dirNetworkPath->path(), "N:/users");
    EXPECT_EQ(lblPath(), "N:/users/demo");
    // Ok adds the trailing slash to the folder picked by the click.
    w.cmdOk->click();
    EXPECT_EQ(pathname(), "N:/users/demo/");
}

TEST_F(MountelWindow, AShareWithoutUsersKeepsItsDriveAndALetterInUseIsRefused)
{
    frmMapServerPath& w = open("[path]\r\ndefault=x\r\n");
    clickEntry(w.lstNetworkPaths, "//DEMOSERVER/PUBLIC");
    // PUBLIC has no users folder: the drive stays mapped, an information prompt explains, and the
    // label stays on the share.
    w.cmdMap->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Drive mapped, but not a Diary Server Path");
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompt->records()[0].text,
              "The path has successfully been mapped to N:\r\n but it doesnt seem to be setup as "
              "the diary server\r\n(needs a /user directory created by a server)\r\nMake sure the "
              "server is pointing to the path chosen");
    EXPECT_EQ(std::filesystem::read_symlink(driveFolder('N')),
              networkFolder() + "/DEMOSERVER/PUBLIC");
    EXPECT_EQ(lblPath(), "//DEMOSERVER/PUBLIC");

    clickEntry(w.lstNetworkPaths, "//DEMOSERVER/DAYBROOK");
    // N: already points at PUBLIC, so a second mapping to that letter is refused. The link is left
    // unchanged, while the label follows the new click.
    w.cmdMap->click();
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].title, "Error Mapping Drive");
    EXPECT_EQ(prompt->records()[1].icon, PromptIcon::Critical);
    EXPECT_EQ(prompt->records()[1].text,
              "The drive N: cant be mapped to \r\nthe path chosen. Check that the drive "
              "letter\r\nisnt already in use in Network Neighbourhood");
    EXPECT_EQ(std::filesystem::read_symlink(driveFolder('N')),
              networkFolder() + "/DEMOSERVER/PUBLIC");
    EXPECT_EQ(lblPath(), "//DEMOSERVER/DAYBROOK");
}

TEST_F(MountelWindow, AboutNamesWhatMountelDoes)
{
    frmMapServerPath& w = open();
    w.cmdAbout->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.title, "Mountel - " + GetVersionText());
    EXPECT_EQ(box.icon, PromptIcon::Information);
    std::vector<std::string> lines;
    // The text is split into lines so that each line can be checked. The first and last lines are
    // left unchecked, beyond there being five lines in all.
    for (std::string_view line : splitLines(box.text)) lines.emplace_back(line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "program is used to scan all drives on the Network");
    EXPECT_EQ(lines[2], "and find where the Daybrook Server is living");
    EXPECT_EQ(lines[3], "");
}

}  // namespace
}  // namespace daybrook::test
