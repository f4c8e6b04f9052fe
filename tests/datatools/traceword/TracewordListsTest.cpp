// The folder list and the file list of a temporary tree.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QComboBox>
#include <QListWidget>

#include "TracewordEnv.h"
#include "dialcraft/modFiles.h"
#include "foundation/modControlHandling.h"

namespace daybrook::test {
namespace {

// Each test gets a fresh tree under the test's C: folder, built by SetUp below on top of the
// Traceword environment.
class TracewordListsTest : public TracewordEnv {
protected:
    // root: files of its own, folders in an order readdir need not keep,
    // a dot-folder, dot-files, links, a pipe, a link loop and a name with a
    // line break.
    void SetUp() override
    {
        TracewordEnv::SetUp();
        // The walks start here, at the folder the environment named as the first scan root.
        root = drives + "/c";
        const QDateTime t = QDateTime::currentDateTime();
        makeFile(root + "/top.txt", t);
        makeFile(root + "/b/z.txt", t);
        mkdir(root + "/b/a");
        makeFile(root + "/a/file2.txt", t);
        makeFile(root + "/a/.dotfile", t);
        makeFile(root + "/a/.hidden/inner.txt", t);
        // An empty file: the expected file list still holds it, so size zero does not leave a file
        // out.
        makeFile(root + "/C/Upper.txt", t, 0);
        ::symlink((root + "/a/file2.txt").c_str(), (root + "/a/link-to-file").c_str());
        ::symlink((root + "/b").c_str(), (root + "/a/link-to-folder").c_str());
        ::symlink(root.c_str(), (root + "/b/a/loop").c_str());
        ::mkfifo((root + "/a/pipe").c_str(), 0600);
        // The expected log line shows this folder's line break as a space.
        mkdir(root + "/bad\nname");
        // A carriage return in a file name: the expected log shows it as a space too.
        makeFile(root + "/b/bad\rfile", t);
    }

    // Removes folders nested too deep for a path, from the inside out.
    static void removeDeepTree(const std::string& top, const std::string& name)
    {
        // Each level is opened relative to the one above it, so no call ever takes the full path,
        // which would be too long to name.
        std::vector<int> fds = {::open(top.c_str(), O_RDONLY | O_DIRECTORY)};
        // Descends until openat fails, so the last descriptor is the innermost folder, which has
        // no child of that name.
        for (int next; (next = ::openat(fds.back(), name.c_str(), O_RDONLY | O_DIRECTORY)) >= 0;)
            fds.push_back(next);
        // Works from the innermost outwards. The innermost has nothing to remove and is only
        // closed; each outer one removes its child, already emptied one step earlier. With top,
        // d1, d2: d2 is closed, d1 removes d2, then top removes d1.
        for (std::size_t i = fds.size(); i-- > 0;) {
            if (i + 1 < fds.size()) ::unlinkat(fds[i], name.c_str(), AT_REMOVEDIR);
            ::close(fds[i]);
        }
    }

    std::string root;
};

TEST_F(TracewordListsTest, TheListsHoldTheTreeInPreOrderWithoutRootsLinksOrHiddenFiles)
{
    QListWidget list;
    list.addItem("kept from before");
    // The root is given with a trailing slash, yet the expected paths hold no double slash.
    CollectSubFolders(&list, root + "/", "");
    std::int64_t folders = 0;
    // The count is of lines written, 6 with the item that was already there. Only folders below
    // the root appear, each followed by its own subfolders, siblings in byte order ("C" before
    // "a"). The two links, the loop and the folder with a line break are not listed; the
    // dot-folder is.
    SaveListboxToFile(&list, path("all-paths.txt"), folders);

    EXPECT_EQ(folders, 6);
    EXPECT_EQ(readFile(path("all-paths.txt")), "kept from before\r\n" + root + "/C\r\n" + root +
                                                   "/a\r\n" + root + "/a/.hidden\r\n" + root +
                                                   "/b\r\n" + root + "/b/a\r\n");

    // Only the files directly in each listed folder are read: top.txt is missing because the root
    // is not in the list. The dot-file, the link, the pipe and the name with a carriage return are
    // left out, but inner.txt inside the dot-folder is kept.
    const std::int64_t files =
        BuildFileList(path("all-paths.txt"), path("all-files.txt"), folders, nullptr);
    EXPECT_EQ(files, 4);
    EXPECT_EQ(readFile(path("all-files.txt")),
              root + "/C/Upper.txt\r\n" + root + "/a/file2.txt\r\n" + root +
                  "/a/.hidden/inner.txt\r\n" + root + "/b/z.txt\r\n");
    EXPECT_EQ(CountFileLines(path("all-files.txt")), 4);
    // Both names with a line break are left out, each with a log line.
    const std::string log = readFile(path("traceword.log"));
    EXPECT_NE(log.find("left out of the lists, its name holds a line break: " + root + "/bad name"),
              std::string::npos);
    EXPECT_NE(log.find(root + "/b/bad file"), std::string::npos);
}

TEST_F(TracewordListsTest, AFolderPassedOverIsNeitherListedNorWalked)
{
    std::vector<std::string> paths;
    // The folder in the fourth argument, given with its trailing slash, is skipped together with
    // everything below it, so b/a is absent as well.
    collectSubFolderPaths(paths, root, "", root + "/b/");
    EXPECT_EQ(paths, (std::vector<std::string>{root + "/C", root + "/a", root + "/a/.hidden"}));
    paths.clear();
    // A root that cannot be opened gives no paths and one log line with the system's error text.
    collectSubFolderPaths(paths, root + "/missing", "");
    EXPECT_TRUE(paths.empty());
    EXPECT_NE(readFile(path("traceword.log"))
                  .find(",CollectSubFolders - cannot read the folder " + root +
                        "/missing: No such file or directory\r\n"),
              std::string::npos);
}

// Folders nested past the longest path the system takes: the walk cannot
// look at the deepest, says so, and lists the rest.
TEST_F(TracewordListsTest, AFolderTheWalkCannotReadIsLogged)
{
    const std::string name(200, 'n');
    const std::string deep = root + "/deep";
    mkdir(deep);
    int fd = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    std::string last = deep;
    // Each round adds 201 characters, so the loop stops at the first depth whose path is at least
    // 4096 characters long. mkdirat and openat keep every call relative, so each one stays short.
    while (last.size() < 4096) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        last += "/" + name;
    }
    ::close(fd);

    std::vector<std::string> paths;
    collectSubFolderPaths(paths, deep, "");
    ASSERT_FALSE(paths.empty());
    // The last path listed is the parent of the deepest folder, because that folder's own full
    // path is too long to open.
    EXPECT_EQ(paths.back().size() + 1 + name.size(), last.size());
    EXPECT_NE(readFile(path("traceword.log"))
                  .find(",CollectSubFolders - cannot read the folder " + last +
                        ": File name too long\r\n"),
              std::string::npos);
    // Only descriptor-relative calls can reach this tree, since no path can name its deepest
    // folders.
    removeDeepTree(deep, name);
}

TEST_F(TracewordListsTest, FolderLinesAreTakenAsTheyStandAndAnUnreadableListGivesNone)
{
    // A trailing slash, a blank line, a folder that is gone, and a last line with no line break.
    writeFile(path("all-paths.txt"), root + "/a/\r\n\r\n" + root + "/gone\r\n" + root + "/b");
    EXPECT_EQ(BuildFileList(path("all-paths.txt"), path("all-files.txt"), 4, nullptr), 2);
    // Each line gives only that folder's own files: a/.hidden/inner.txt is not picked up. The
    // trailing slash adds no second slash. The blank line adds nothing, and the gone folder adds
    // no file.
    EXPECT_EQ(readFile(path("all-files.txt")), root + "/a/file2.txt\r\n" + root + "/b/z.txt\r\n");
    EXPECT_NE(readFile(path("traceword.log"))
                  .find(",BuildFileList - cannot read the folder " + root +
                        "/gone: No such file or directory\r\n"),
              std::string::npos);

    // An unreadable list gives 0, and the output file is still created and left empty, not left
    // with the earlier run's lines.
    EXPECT_EQ(BuildFileList(path("missing.txt"), path("all-files.txt"), 4, nullptr), 0);
    EXPECT_TRUE(fileExists(path("all-files.txt")));
    EXPECT_EQ(readFile(path("all-files.txt")), "");
    EXPECT_EQ(CountFileLines(path("missing.txt")), -1);
    writeFile(path("last.txt"), "a\r\nb");
    // A last line without a line break still counts.
    EXPECT_EQ(CountFileLines(path("last.txt")), 2);
}

TEST_F(TracewordListsTest, SavingAListBox)
{
    std::int64_t count = 99;
    QListWidget empty;
    // An empty path writes nothing and shows no box, but the count is still reset to 0.
    SaveListboxToFile(&empty, "", count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(prompt->records().empty());

    count = 99;
    SaveListboxToFile(&empty, path("empty.txt"), count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(fileExists(path("empty.txt")));
    EXPECT_EQ(readFile(path("empty.txt")), "");

    // A combo box's items, one carrying bytes its text cannot show.
    QComboBox combo;
    combo.addItem("one");
    combo.addItem("caf\xef\xbf\xbd");
    // The bytes in this role are written in place of the item's text.
    combo.setItemData(1, QByteArray("caf\xe9"), ListItemBytesRole);
    SaveListboxToFile(&combo, path("combo.txt"), count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(readFile(path("combo.txt")), "one\r\ncaf\xe9\r\n");

    // A file that cannot be written: the box and the log line, count 0.
    SaveListboxToFile(&combo, path("no/such/folder.txt"), count);
    // A failed write resets the count even though the combo holds two items.
    EXPECT_EQ(count, 0);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "An Error occurred in SaveListboxToFile: 2 = No such file "
              "or directory while saving '" +
                  path("no/such/folder.txt") + "'");
    EXPECT_NE(readFile(path("traceword.log"))
                  .find(",ErrorSaveListboxToFile:  2 = No such file or directory\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
