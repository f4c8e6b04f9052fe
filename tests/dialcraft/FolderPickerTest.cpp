/*
 * Drives the folder picker through its modal loop against a temporary folder that the mount table
 * names as the only drive, and checks its layout, tree contents, on-click listing, the ways to
 * leave it, byte-exact names and how the mount table becomes drive nodes. The fixture points the
 * drive lister at a written mount file with setDriveSources. pick() puts the start folder in
 * glbSelectedFolder, registers a callback that runs while the dialog is modal, and returns what
 * glbSelectedFolder holds once showBrowseFolders comes back. Nodes are reached through tvwModel:
 * item 0 is the computer and its children are the drives. Clicks are sent as real mouse events so
 * the picker's own click handling runs.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "common/ModalDriver.h"
#include "common/TestEnv.h"
#include "dialcraft/frmBrowseFolders.h"
#include "dialcraft/modFiles.h"
#include "platform/Drives.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

// Roles hold byte arrays, so reading them as std::string keeps names that are not valid UTF-8
// unchanged, which the colon and non-UTF-8 test relies on.
std::string bytesOf(const QVariant& v)
{
    return v.toByteArray().toStdString();
}

// For folders the tests expect the path followed by "Dir"; for the computer node they expect
// "Root".
std::string keyOf(const QStandardItem* node)
{
    return bytesOf(node->data(NodeKeyRole));
}

// Texts come back in model order, so comparing these vectors also checks the sort order.
std::vector<std::string> childTexts(const QStandardItem* node)
{
    std::vector<std::string> texts;
    for (int i = 0; i < node->rowCount(); ++i)
        texts.push_back(node->child(i)->text().toStdString());
    return texts;
}

// A mouse click on the node, as the user makes it.
void clickNode(frmBrowseFolders& picker, const QStandardItem* node)
{
    QTreeView* view = picker.tvwControl;
    const QModelIndex index = node->index();
    // Scrolling first makes visualRect describe a visible area, so the click point lands on the
    // node and not elsewhere in the viewport.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QWidget* viewport = view->viewport();
    // QTreeView takes mouse input on its viewport, so both events go there. The press carries
    // LeftButton as held, and the release carries NoButton, as in a real click.
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

// A temporary folder standing as the PC's only drive.
class DialcraftFolderPickerTest : public TestEnv {
protected:
    // The mount line makes the temporary drive folder the mount point of an ext4 device. The block
    // folder path is only a path here; the drive test creates it. glbSelectedFolder is cleared so
    // an earlier test's answer is not this one's start.
    void SetUp() override
    {
        TestEnv::SetUp();
        drive = path("drive");
        makeFolder(drive);
        writeFile(path("mounts"), "/dev/sda1 " + drive + " ext4 rw,relatime 0 0\n");
        setDriveSources(path("mounts"), path("block"));
        glbSelectedFolder.clear();
    }
    void TearDown() override
    {
        // Empty sources take the lister off the temporary files before TestEnv removes them.
        setDriveSources("", "");
        glbSelectedFolder.clear();
        TestEnv::TearDown();
    }
    static void makeFolder(const std::string& p)
    {
        std::error_code ec;
        // ASSERT_FALSE inside this static void helper returns only from the helper, so a caller
        // carries on after a failed creation.
        std::filesystem::create_directories(p, ec);
        ASSERT_FALSE(ec) << p;
    }
    // Opens the picker with the given start folder, lets act work on it and
    // returns what it left in glbSelectedFolder.
    std::string pick(const std::string& start, std::function<void(frmBrowseFolders&)> act)
    {
        // The start folder travels through the same global that the picker writes its answer to.
        glbSelectedFolder = start;
        bool opened = false;
        // The callback runs while the dialog is modal. `opened` shows that it ran at all.
        whenModalOpens<frmBrowseFolders>([&](frmBrowseFolders& p) {
            opened = true;
            act(p);
        });
        // Each act in this file closes the dialog, so the call comes back with the answer.
        showBrowseFolders();
        EXPECT_TRUE(opened);
        return glbSelectedFolder;
    }
    // The fixture's mount table has one line, so the first drive is the temporary drive.
    static QStandardItem* driveNode(frmBrowseFolders& p) { return p.tvwModel->item(0)->child(0); }
    std::string drive;
};

TEST_F(DialcraftFolderPickerTest, TheWindowShowsTheComputerAndItsDrivesAndTheStartFolder)
{
    makeFolder(drive + "/Data");
    const std::string cwd = std::filesystem::current_path().string();
    // A trailing slash is dropped. An empty start and a missing folder both fall back to the
    // current directory.
    struct Case {
        std::string start, shown;
    } cases[] = {
        {drive + "/Data", drive + "/Data"},
        {drive + "/Data/", drive + "/Data"},
        {"", cwd},
        {drive + "/missing", cwd},
    };
    for (const Case& c : cases) {
        const std::string chosen = pick(c.start, [&](frmBrowseFolders& p) {
            EXPECT_EQ(p.windowTitle(), "Select Folder");
            EXPECT_FALSE(p.windowFlags() &
                         (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            // OK is neither default nor auto-default, so Enter in the tree does not accept on its
            // own.
            EXPECT_FALSE(p.cmdOK->isDefault() || p.cmdOK->autoDefault());
            EXPECT_EQ(p.lblFullPath->text().toStdString(), c.shown) << c.start;

            QStandardItem* root = p.tvwModel->item(0);
            ASSERT_EQ(p.tvwModel->rowCount(), 1);
            EXPECT_EQ(root->text(), "My Computer");
            EXPECT_EQ(keyOf(root), "Root");
            EXPECT_EQ(root->data(ImageRole).toInt(), 1);
            EXPECT_TRUE(p.tvwControl->isExpanded(root->index()));
            ASSERT_EQ(root->rowCount(), 1);
            QStandardItem* d = driveNode(p);
            EXPECT_EQ(d->text().toStdString(), drive);
            // The drive key is the mount point with "Dir" appended and no slash between.
            EXPECT_EQ(keyOf(d), drive + "Dir");
            EXPECT_EQ(d->data(ImageRole).toInt(), 3);
            EXPECT_TRUE(p.tvwControl->isExpanded(d->index()));
            // The drive starts expanded but empty, because folders are listed only when clicked.
            EXPECT_FALSE(d->hasChildren()) << "nothing is listed before a click";
            p.cmdOK->click();
        });
        // OK without a click returns the shown path with no trailing slash. A clicked folder comes
        // back with one, as the later tests expect.
        EXPECT_EQ(chosen, c.shown) << c.start;
    }
}

TEST_F(DialcraftFolderPickerTest, ResizingKeepsTheTreeLabelAndButtonsInTheirPlaces)
{
    frmBrowseFolders p;
    p.Form_Load();
    p.show();
    EXPECT_TRUE(frameCentred(p));
    // The window opens at 3525 × 4170 twips.
    EXPECT_EQ(p.size(), QSize(twipsToPixels(3525), twipsToPixels(4170)));
    p.resize(400, 500);
    // resize(400, 500) is taken as 6000 × 7500 twips at 15 per pixel. The tree is then 6000 − 50 =
    // 5950 wide and 7500 − 900 = 6600 high, at the origin.
    EXPECT_EQ(p.tvwControl->geometry(),
              QRect(0, 0, twipsToPixels(400 * 15 - 50), twipsToPixels(500 * 15 - 900)));
    EXPECT_EQ(p.lblFullPath->x(), twipsToPixels(90));
    // The label sits at 7500 − 850 = 6650 twips and is 6000 − 90 − 50 = 5860 wide.
    EXPECT_EQ(p.lblFullPath->y(), twipsToPixels(500 * 15 - 850));
    EXPECT_EQ(p.lblFullPath->width(), twipsToPixels(400 * 15 - 90 - 50));
    for (QPushButton* b : {p.cmdOK, p.cmdCancel}) {
        // Both buttons sit at 7500 − 550 = 6950 and keep a fixed 1095 × 375 twips.
        EXPECT_EQ(b->y(), twipsToPixels(500 * 15 - 550));
        EXPECT_EQ(b->size(), QSize(twipsToPixels(1095), twipsToPixels(375)));
    }
    EXPECT_EQ(p.cmdOK->x(), twipsToPixels(180));
    EXPECT_EQ(p.cmdCancel->x(), twipsToPixels(1980));
    // Too small for the tree: it keeps its size.
    const QSize tree = p.tvwControl->size();
    // At 100 × 50 pixels the tree height would be 750 − 900, a negative number, so the tree stays
    // as it was.
    p.resize(100, 50);
    EXPECT_EQ(p.tvwControl->size(), tree);
}

TEST_F(DialcraftFolderPickerTest, AClickOnTheDriveListsItsFoldersOnceInCaseBlindOrder)
{
    // The names mix upper and lower case and include a hidden folder and a nested one.
    for (const char* f : {"beta", "Alpha", "gamma", "Zed", ".hidden", "beta/inner"})
        makeFolder(drive + "/" + f);
    // A plain file, a link to a folder and a link to nothing test what counts as a folder.
    writeFile(drive + "/file.txt", "x");
    ASSERT_EQ(::symlink("beta", (drive + "/link-to-beta").c_str()), 0);
    ASSERT_EQ(::symlink("gone", (drive + "/dangling").c_str()), 0);

    const std::string chosen = pick(drive, [&](frmBrowseFolders& p) {
        QStandardItem* d = driveNode(p);
        clickNode(p, d);
        // Hidden names are listed and the order ignores case, so Zed comes last. The link to a
        // folder is listed like a folder. The file and the dangling link are left out.
        const std::vector<std::string> listed = {".hidden", "Alpha",        "beta",
                                                 "gamma",   "link-to-beta", "Zed"};
        EXPECT_EQ(childTexts(d), listed);
        // Index 2 of the listed order is beta.
        QStandardItem* beta = d->child(2);
        // The key appends "Dir", while FolderPathRole holds the bare path.
        EXPECT_EQ(keyOf(beta), drive + "/betaDir");
        EXPECT_EQ(bytesOf(beta->data(FolderPathRole)), drive + "/beta");
        EXPECT_EQ(beta->data(ImageRole).toInt(), 8);
        EXPECT_EQ(beta->data(SelectedImageRole).toInt(), 9);
        // beta's own sub-folder waits for beta to be clicked.
        EXPECT_FALSE(beta->hasChildren());
        EXPECT_EQ(p.lblFullPath->text().toStdString(), drive + "/");

        // The drive already has children, so a second click adds no duplicates.
        clickNode(p, d);
        EXPECT_EQ(childTexts(d), listed) << "a listed node is not listed again";

        // A folder's sub-folders are listed on its click; it stays collapsed.
        clickNode(p, beta);
        EXPECT_EQ(childTexts(beta), std::vector<std::string>{"inner"});
        EXPECT_EQ(keyOf(beta->child(0)), drive + "/beta/innerDir");
        // Unlike the drive, which opened expanded, a listed folder stays collapsed.
        EXPECT_FALSE(p.tvwControl->isExpanded(beta->index()));
        EXPECT_EQ(p.lblFullPath->text().toStdString(), drive + "/beta/");
        // Going back to the drive makes OK return the drive with a slash.
        clickNode(p, d);
        p.cmdOK->click();
    });
    EXPECT_EQ(chosen, drive + "/");
}

TEST_F(DialcraftFolderPickerTest, AFolderWithoutSubFoldersIsListedAgainOnEachClick)
{
    // The folder holds only a file, so it stays childless and its listing is done again on each
    // click.
    makeFolder(drive + "/empty");
    writeFile(drive + "/empty/only-a-file.txt", "x");
    const std::string chosen = pick(drive, [&](frmBrowseFolders& p) {
        clickNode(p, driveNode(p));
        QStandardItem* empty = driveNode(p)->child(0);
        clickNode(p, empty);
        EXPECT_FALSE(empty->hasChildren());
        clickNode(p, empty);
        EXPECT_FALSE(empty->hasChildren());
        // One made meanwhile shows on the next click.
        makeFolder(drive + "/empty/new");
        // The folder made after the second listing appears once the folder is clicked again.
        clickNode(p, empty);
        EXPECT_EQ(childTexts(empty), std::vector<std::string>{"new"});
        p.cmdOK->click();
    });
    EXPECT_EQ(chosen, drive + "/empty/");
}

TEST_F(DialcraftFolderPickerTest, CancelEscAndTheCloseBoxGiveAnEmptyFolder)
{
    const std::function<void(frmBrowseFolders&)> ways[] = {
        [](frmBrowseFolders& p) { p.cmdCancel->click(); },
        [](frmBrowseFolders& p) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&p, &esc);
        },
        [](frmBrowseFolders& p) { p.close(); },
    };
    // Each way leaves glbSelectedFolder empty, even though it held the drive as the start.
    for (const auto& way : ways) EXPECT_EQ(pick(drive, way), "");
}

TEST_F(DialcraftFolderPickerTest, TheComputerNodeCannotBeChosen)
{
    const std::string chosen = pick(drive, [&](frmBrowseFolders& p) {
        // With the computer selected, OK is disabled and clicking it leaves the dialog open.
        clickNode(p, p.tvwModel->item(0));
        EXPECT_FALSE(p.cmdOK->isEnabled());
        EXPECT_EQ(p.lblFullPath->text(), "");
        p.cmdOK->click();
        EXPECT_TRUE(p.isVisible());
        clickNode(p, driveNode(p));
        EXPECT_TRUE(p.cmdOK->isEnabled());
        p.cmdOK->click();
    });
    EXPECT_EQ(chosen, drive + "/");
}

TEST_F(DialcraftFolderPickerTest, NamesWithAColonOrNotInUtf8ComeBackByteForByte)
{
    // One name holds a colon. The other holds a byte that is not valid UTF-8.
    const std::string colon = drive + "/a:b", latin1 = drive + "/caf\xe9";
    makeFolder(colon);
    makeFolder(latin1);
    for (const std::string& folder : {colon, latin1}) {
        const std::string chosen = pick(drive, [&](frmBrowseFolders& p) {
            QStandardItem* d = driveNode(p);
            clickNode(p, d);
            // Case-blind order puts the non-UTF-8 name second. Its shown text is the test's UTF-8
            // form, while FolderPathRole keeps the raw bytes.
            ASSERT_EQ(d->rowCount(), 2);
            EXPECT_EQ(d->child(1)->text(), QString::fromUtf8("caf\xc3\xa9"));
            // The node is found by its path bytes, because its text no longer equals the name on
            // disk.
            for (int i = 0; i < d->rowCount(); ++i)
                if (bytesOf(d->child(i)->data(FolderPathRole)) == folder) clickNode(p, d->child(i));
            p.cmdOK->click();
        });
        EXPECT_EQ(chosen, folder + "/");
        // Given as the start folder, it comes back as given.
        EXPECT_EQ(pick(folder, [](frmBrowseFolders& p) { p.cmdOK->click(); }), folder);
    }
    // Qt cannot name it to take the temporary folder away.
    std::error_code ec;
    std::filesystem::remove(latin1, ec);
}

TEST_F(DialcraftFolderPickerTest, AFolderRemovedAfterItWasShownListsNothingAndShowsNoBox)
{
    // gone has a sub-folder so that it counts as a folder when the drive is listed.
    makeFolder(drive + "/gone/sub");
    const std::string chosen = pick(drive, [&](frmBrowseFolders& p) {
        clickNode(p, driveNode(p));
        QStandardItem* gone = driveNode(p)->child(0);
        std::error_code ec;
        // The folder is removed after it is listed but before it is clicked.
        std::filesystem::remove_all(drive + "/gone", ec);
        clickNode(p, gone);
        // Listing a missing folder adds nothing, yet the label still shows its path.
        EXPECT_FALSE(gone->hasChildren());
        EXPECT_EQ(p.lblFullPath->text().toStdString(), drive + "/gone/");
        p.cmdCancel->click();
    });
    EXPECT_EQ(chosen, "");
    // The prompt recorder shows that no message box was raised.
    EXPECT_TRUE(prompt->records().empty());
}

// Each mount-table line gives a drive node with the picture of its kind, or
// none for the kernel's own filesystems.
TEST_F(DialcraftFolderPickerTest, DrivesAndTheirPicturesFollowTheMountTable)
{
    // Every mount point below is made except "unreachable", which gets image 1. "notype" lacks
    // fields and "oddfs" is an unknown type, and both also give 1. The "\040" escape becomes a
    // blank. The two "dup" lines keep only the later one (tmpfs, 7). A mount on a file and proc,
    // sysfs, cgroup2, devpts and /dev/shm give no node.
    const std::string m = path("mnt");
    for (const char* f : {"hd", "floppy", "usb", "disk2", "nfs", "smb", "ssh", "gvfs", "cd", "dvd",
                          "tmp", "ram", "notype", "odd", "with blank", "dup", "sys2", "cg", "pts"})
        makeFolder(m + "/" + f);
    // A plain file used as a mount point, so its row must give no node.
    writeFile(m + "/hosts-file", "x");
    // The block devices' folders: sdb is removable, sdb1 a partition inside it.
    makeFolder(path("block/sdb/sdb1"));
    writeFile(path("block/sdb/removable"), "1\n");
    ASSERT_EQ(::symlink("sdb/sdb1", path("block/sdb1").c_str()), 0);
    makeFolder(path("block/sdc"));
    writeFile(path("block/sdc/removable"), "0\n");

    struct Row {
        std::string line;
        std::string node;  // empty: no node
        int image;
    } rows[] = {
        {"/dev/root / ext4 rw 0 0", "/", 3},
        {"/dev/sda1 " + m + "/hd ext4 rw 0 0", m + "/hd", 3},
        {"/dev/fd0 " + m + "/floppy vfat rw 0 0", m + "/floppy", 2},
        {"/dev/sdb1 " + m + "/usb vfat rw 0 0", m + "/usb", 5},
        {"/dev/sdc " + m + "/disk2 ext4 rw 0 0", m + "/disk2", 3},
        {"server:/export " + m + "/nfs nfs4 rw 0 0", m + "/nfs", 6},
        {"//srv/share " + m + "/smb cifs rw 0 0", m + "/smb", 6},
        {"me@host:/ " + m + "/ssh fuse.sshfs rw 0 0", m + "/ssh", 6},
        {"gvfsd-fuse " + m + "/gvfs fuse.gvfsd-fuse rw 0 0", m + "/gvfs", 6},
        {"/dev/sr0 " + m + "/cd iso9660 ro 0 0", m + "/cd", 4},
        {"/dev/sr1 " + m + "/dvd udf ro 0 0", m + "/dvd", 4},
        {"tmpfs " + m + "/tmp tmpfs rw 0 0", m + "/tmp", 7},
        {"none " + m + "/ram ramfs rw 0 0", m + "/ram", 7},
        {"/dev/sdd1 " + m + "/unreachable ext4 rw 0 0", m + "/unreachable", 1},
        {"/dev/sde1 " + m + "/notype", m + "/notype", 1},
        {"none " + m + "/odd oddfs rw 0 0", m + "/odd", 1},
        {"/dev/sdf1 " + m + "/with\\040blank ext4 rw 0 0", m + "/with blank", 3},
        {"/dev/sdg1 " + m + "/dup ext4 rw 0 0", "", 0},
        {"tmpfs " + m + "/dup tmpfs rw 0 0", m + "/dup", 7},
        {"/dev/sda1 " + m + "/hosts-file ext4 rw 0 0", "", 0},
        {"proc /proc proc rw 0 0", "", 0},
        {"sysfs " + m + "/sys2 sysfs rw 0 0", "", 0},
        {"cgroup2 " + m + "/cg cgroup2 rw 0 0", "", 0},
        {"devpts " + m + "/pts devpts rw 0 0", "", 0},
        {"tmpfs /dev/shm tmpfs rw 0 0", "", 0},
    };
    // The expected map is keyed by mount point, so iterating it gives std::map's byte order. "/"
    // is a prefix of every other point and so comes first.
    std::string table;
    std::map<std::string, int> expected;
    for (const Row& r : rows) {
        table += r.line + "\n";
        if (!r.node.empty()) expected[r.node] = r.image;
    }
    writeFile(path("mounts"), table);

    frmBrowseFolders p;
    p.Form_Load();
    QStandardItem* root = p.tvwModel->item(0);
    std::vector<std::string> order;
    std::map<std::string, int> shown;
    // Each drive node's key must be its mount point with "Dir" appended, and its text the mount
    // point.
    for (int i = 0; i < root->rowCount(); ++i) {
        const QStandardItem* d = root->child(i);
        const std::string point = bytesOf(d->data(FolderPathRole));
        order.push_back(point);
        shown[point] = d->data(ImageRole).toInt();
        EXPECT_EQ(keyOf(d), point + "Dir");
        EXPECT_EQ(d->text().toStdString(), point);
    }
    EXPECT_EQ(shown, expected);
    std::vector<std::string> sorted;
    for (const auto& [point, image] : expected) sorted.push_back(point);
    EXPECT_EQ(order, sorted) << "\"/\" first, then by mount point";
}

// A string with no NUL comes back whole.
TEST(DialcraftStripAfterNull, CutsAtTheFirstNul)
{
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL. A plain literal would end the std::string at it.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"abc", "abc"}, {"ab\0cd"s, "ab"}, {"\0"s, ""}};
    for (const auto& [text, cut] : cases) EXPECT_EQ(StripAfterNull(text), cut);
}

}  // namespace
}  // namespace daybrook::test
