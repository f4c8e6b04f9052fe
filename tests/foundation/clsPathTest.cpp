/*
 * Checks clsPath against a temporary folder, with the test environment's prompt recorder standing
 * in for message boxes. initFull trims blanks and one trailing slash from the name it is given and
 * writes the trimmed name back into that argument. With its second argument true it creates every
 * missing level; when that fails it shows one message and Exists stays false. ExtractParent, and
 * listing a folder's subfolders and files, are checked through the same object.
 */
#include <algorithm>

#include "common/TestEnv.h"
#include "foundation/clsArray.h"
#include "foundation/clsPath.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class FolderTest : public TestEnv {};

TEST_F(FolderTest, InitFullTrimsAndCreatesEveryLevel)
{
    std::string given = "  " + path("Temp/Work") + "/  ";
    clsPath folder;
    folder.initFull(given, true);
    EXPECT_EQ(given, path("Temp/Work"));
    // With true, getFullName adds the separator; with false, it gives the trimmed name as stored.
    EXPECT_EQ(folder.getFullName(true), path("Temp/Work") + "/");
    EXPECT_EQ(folder.getFullName(false), path("Temp/Work"));
    EXPECT_TRUE(folderExists(path("Temp/Work")));
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(folder.dateCreated().isValid());
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(FolderTest, AFolderThatCannotBeMadeIsReported)
{
    // A plain file sits where a parent folder is needed, so the system refuses to make blocker/sub
    // and gives "Not a directory".
    writeFile(path("blocker"), "a file where a folder should be");
    std::string given = path("blocker/sub");
    clsPath folder;
    folder.initFull(given, true);
    EXPECT_FALSE(folder.Exists());
    ASSERT_EQ(prompt->records().size(), 1u);
    // The message holds the text, the path, a blank line and the system's error text, each
    // separated by CR LF.
    EXPECT_EQ(prompt->records()[0].text, "Cant initialise the FULL path \r\n" +
                                             path("blocker/sub") + "\r\n\r\nErr = Not a directory");
    EXPECT_FALSE(folder.MakePathAux(path("blocker/sub")));
}

TEST_F(FolderTest, PathNotSetYet)
{
    clsPath folder;
    // Asking for the name before initFull gives an empty string and one message, not an exception.
    EXPECT_EQ(folder.getFullName(true), "");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "The path hasnt been initialised yet (you havent told me the name!)");
}

TEST_F(FolderTest, ExtractParent)
{
    clsPath folder;
    // The parent keeps its trailing slash; a bare name with no slash has no parent and gives an
    // empty string.
    EXPECT_EQ(folder.ExtractParent("/a/b.txt"), "/a/");
    EXPECT_EQ(folder.ExtractParent("b.txt"), "");
}

TEST_F(FolderTest, ListsFilesAndSubFolders)
{
    writeFile(path("one.txt"), "x");
    writeFile(path(".hidden.lock"), "");
    std::string sub = path("sub");
    clsPath folder;
    folder.initFull(sub, true);
    // The parent of "sub" already exists, so it is set again with false and nothing is created.
    std::string top = folder.ExtractParent(sub);
    folder.initFull(top, false);

    clsArray list;
    EXPECT_EQ(folder.GetListOfSubDirectories(list), 2);
    std::vector<std::string> items{list.Item(1), list.Item(2)};
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"", "sub"}));  // the file's item is emptied

    // Only one.txt counts, named by its full path; the file whose name starts with a dot is not
    // listed.
    EXPECT_EQ(folder.GetListOFiles(list), 1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.Item(1), path("one.txt"));
}

}  // namespace
}  // namespace daybrook::test
