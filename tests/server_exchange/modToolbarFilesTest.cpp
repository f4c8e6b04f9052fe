/*
 * Checks the toolbar's file helpers against real files in the fixture's folder: SafeFileCopy with
 * its backup, error logging, prompt and source checks; GetFolderOfPath and JoinFolders;
 * ShowFreeDiskSpace filling a label; and GetScreenSaverList reading a saver folder. Each test
 * writes files, calls one helper, then compares file contents, err.log, the program log and the
 * prompts the environment records. The log lines carry the fixed date, user and machine prefix the
 * environment supplies, so they can be compared whole. TearDown clears the saver folder before the
 * base teardown, so a folder one test points at is not seen by the next.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStorageInfo>
#include <cstdio>
#include <functional>

#include "common/TestEnv.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "server_exchange/modToolbarFiles.h"

using namespace daybrook;
using namespace daybrook::test;

namespace {

class ToolbarFilesTest : public TestEnv {
protected:
    void TearDown() override
    {
        // Cleared before the base teardown runs, so the folder setScreenSaverFolder was given does
        // not carry into the next test.
        setScreenSaverFolder("");
        TestEnv::TearDown();
    }
    std::string errLog() { return readFile(path("err.log")); }
    QStringList folderEntries()
    {
        return QDir(QString::fromStdString(folder()))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(ToolbarFilesTest, CopyKeepsBackupOfThePreviousTarget)
{
    writeFile(path("users.new"), "alice\r\nbob\r\n");
    writeFile(path("users.txt"), "alice\r\n");
    // The old target goes to users.txt.BAK before it is overwritten, so both the new and the
    // previous contents can be checked.
    SafeFileCopy(path("users.new"), path("users.txt"), false, true, RequestFileCap);
    EXPECT_EQ(readFile(path("users.txt")), "alice\r\nbob\r\n");
    EXPECT_EQ(readFile(path("users.txt.BAK")), "alice\r\n");

    // No target yet: nothing to back up, and the copy is made.
    SafeFileCopy(path("users.new"), path("fresh.txt"), false, true, RequestFileCap);
    EXPECT_EQ(readFile(path("fresh.txt")), "alice\r\nbob\r\n");
    EXPECT_FALSE(fileExists(path("fresh.txt.BAK")));

    EXPECT_FALSE(fileExists(path("err.log")));
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(ToolbarFilesTest, MissingSourceLeavesTargetAndLogs)
{
    writeFile(path("users.txt"), "alice\r\n");
    writeFile(path("users.txt.BAK"), "older\r\n");
    // The backup is still taken although the source is missing: users.txt.BAK changes from "older"
    // to the target's "alice".
    SafeFileCopy(path("gone.txt"), path("users.txt"), false, true, RequestFileCap);
    EXPECT_EQ(readFile(path("users.txt")), "alice\r\n");
    EXPECT_EQ(readFile(path("users.txt.BAK")), "alice\r\n");
    EXPECT_EQ(errLog(),
              "20000101,09:05:07,jsmith,DESK1,SafeFileCopy Failed - source file "
              "doesnt exist: " +
                  path("gone.txt") + "\r\n");
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(ToolbarFilesTest, CopyFailingMidwayLeavesTargetWhole)
{
    writeFile(path("users.new"), "alice\r\nbob\r\n");
    writeFile(path("users.txt"), "alice\r\n");
    injectWriteFailure(2);  // the backup is the first write, the copy the second
    SafeFileCopy(path("users.new"), path("users.txt"), false, true, RequestFileCap);

    // The failed second write leaves the target as it was, while the backup from the first write
    // is already in place.
    EXPECT_EQ(readFile(path("users.txt")), "alice\r\n");
    EXPECT_EQ(readFile(path("users.txt.BAK")), "alice\r\n");
    EXPECT_EQ(folderEntries(),
              (QStringList{"err.log", "testprog.log", "users.new", "users.txt", "users.txt.BAK"}))
        << "no temporary file is left behind";
    const std::string what = path("users.new") + " to " + path("users.txt");
    EXPECT_EQ(errLog(),
              "20000101,09:05:07,jsmith,DESK1,SafeFileCopy - could not copy " + what + "\r\n");
    // The program log holds other lines, so only the presence of this one is checked; it uses
    // different wording from err.log.
    EXPECT_NE(readFile(programLogPath()).find(",SafeFileCopy Failed to copy " + what + "\r\n"),
              std::string::npos);
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.title, "Error in SafeFileCopy");
    EXPECT_EQ(box.icon, PromptIcon::Information);
    // The box text has two spaces before "to", followed by CRLF line breaks.
    EXPECT_EQ(box.text,
              "Error copying the file \r\n" + path("users.new") + "  to \r\n" + path("users.txt"));

    // Without showError the failure is only logged.
    prompt->clearRecords();
    // Here the first write, the backup, fails, so nothing reaches users.txt and the fourth
    // argument, false, keeps the prompt away.
    injectWriteFailure(1);
    SafeFileCopy(path("users.new"), path("users.txt"), true, false, RequestFileCap);
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(readFile(path("users.txt")), "alice\r\n");
}

TEST_F(ToolbarFilesTest, SourceOverItsCapOrALinkIsSetAsideNotCopied)
{
    writeFile(path("secret.txt"), "not for the share\r\n");
    // Each entry builds a source that must be rejected: 101 bytes against a cap of 100, and a
    // symbolic link to secret.txt.
    const struct {
        const char* name;
        std::function<void()> make;
    } sources[] = {
        {"big.txt", [&] { writeFile(path("big.txt"), std::string(101, 'x')); }},
        {"link.txt",
         [&] {
             ASSERT_TRUE(QFile::link(QString::fromStdString(path("secret.txt")),
                                     QString::fromStdString(path("link.txt"))));
         }},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        s.make();
        // Removed each round so errLog() holds only this case's line.
        std::remove(path("err.log").c_str());
        writeFile(path("users.txt"), "alice\r\n");
        SafeFileCopy(path(s.name), path("users.txt"), true, true, 100);
        EXPECT_EQ(readFile(path("users.txt")), "alice\r\n");
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path(s.name))));
        EXPECT_TRUE(QFileInfo(QString::fromStdString(path(s.name) + ".bad")).isSymLink() ==
                    (std::string(s.name) == "link.txt"));
        EXPECT_EQ(errLog(), "20000101,09:05:07,jsmith,DESK1,SafeFileCopy - " + path(s.name) +
                                " is no plain file within its size limit - put aside as " +
                                path(s.name) + ".bad\r\n");
        EXPECT_TRUE(prompt->records().empty());
    }
    EXPECT_EQ(readFile(path("secret.txt")), "not for the share\r\n");

    // At the cap exactly it is copied.
    writeFile(path("full.txt"), std::string(100, 'y'));
    SafeFileCopy(path("full.txt"), path("users.txt"), true, true, 100);
    EXPECT_EQ(readFile(path("users.txt")), std::string(100, 'y'));
}

TEST_F(ToolbarFilesTest, FolderOfPathAndJoinFolders)
{
    // The folder keeps its trailing slash, a path ending in a slash is returned whole, and a bare
    // name gives "".
    EXPECT_EQ(GetFolderOfPath("/srv/share/demo/users.txt"), "/srv/share/demo/");
    EXPECT_EQ(GetFolderOfPath("/srv/share/demo/"), "/srv/share/demo/");
    EXPECT_EQ(GetFolderOfPath("users.txt"), "");

    const struct {
        std::string folder;
        std::string sub;
        std::string joined;
    } cases[] = {
        {"/usr/", "system", "/usr/system/"},
        {"/usr", "system/", "/usr/system/"},
        {"", "", "//"},
    };
    for (const auto& c : cases) {
        std::string sub = c.sub;
        EXPECT_EQ(JoinFolders(c.folder, sub), c.joined) << c.folder << "|" << c.sub;
        EXPECT_EQ(sub.back(), '/');
    }
}

TEST_F(ToolbarFilesTest, FreeDiskSpace)
{
    QLabel label;
    const std::int64_t free = ShowFreeDiskSpace(folder(), &label);
    const qint64 expected = QStorageInfo(QString::fromStdString(folder())).bytesAvailable();
    // A 64 MiB tolerance, since the free space can change between the two reads.
    EXPECT_NEAR(double(free), double(expected), 64.0 * 1048576);  // other programs write too
    // The label shows a leading space and whole mebibytes, truncated by the integer division.
    EXPECT_EQ(label.text().toStdString(), " " + std::to_string(free / 1048576));

    // A folder that does not exist gives 0 and the label " 0".
    EXPECT_EQ(ShowFreeDiskSpace(path("no/such/disk"), &label), 0);
    EXPECT_EQ(label.text(), " 0");
}

TEST_F(ToolbarFilesTest, ScreenSaverListCountsAndPlacesNames)
{
    // Traced cases: 0 savers return 1; 98 return 99 with slot 99 empty; 120 return 99 with slot 99
    // holding saver098, the 99th name in sorted order.
    const struct {
        int savers;
        std::int16_t count;
        const char* slot99;
    } cases[] = {
        {0, 1, ""},
        {98, 99, ""},
        {120, 99, "saver098"},
    };
    for (const auto& c : cases) {
        const std::string dir = path("savers" + std::to_string(c.savers));
        QDir().mkpath(QString::fromStdString(dir));
        for (int i = 0; i < c.savers; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "saver%03d", i);
            writeFile(dir + "/" + name, "");
            // A saver is an owner-executable file; readme is not executable, and
            // xscreensaver-getimage is executable but must still be left out by its name.
            QFile::setPermissions(QString::fromStdString(dir + "/" + name),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // Neither a plain file nor the screen saver's own helpers are savers.
        writeFile(dir + "/readme", "");
        writeFile(dir + "/xscreensaver-getimage", "");
        QFile::setPermissions(QString::fromStdString(dir + "/xscreensaver-getimage"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        setScreenSaverFolder(dir);
        // Starts with one stale entry to show that the list is resized to 100 entries, whatever it
        // held before.
        std::vector<std::string> names{"stale"};
        EXPECT_EQ(GetScreenSaverList(names), c.count) << c.savers;
        ASSERT_EQ(names.size(), 100u);
        EXPECT_EQ(names[1], c.savers ? "saver000" : "");
        EXPECT_EQ(names[99], c.slot99) << c.savers;
    }
}

}  // namespace
