/*
 * Tests the platform file layer: turning drive-letter paths into local ones, finding names without
 * regard to case, rewrites that replace a file whole or not at all, exclusive and marker writes,
 * capped and resumable reads, folder listings, setting files aside, appends and file locks. Each
 * test works on names built by path() and folder() from TestEnv. Failures are forced through
 * seams: injectWriteFailure, injectRenameFailure and injectLockFailure make the nth step of their
 * kind fail, and injectRacingWriteFailure also runs a callback at that moment to act as another
 * writer. Many tests then list the folder to show that no temporary or lock file was left behind.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <map>

#include "common/PipeUnblocker.h"
#include "common/TestEnv.h"
#include "foundation/cFileIO.h"
#include "platform/Append.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

// Adds nothing to TestEnv; every test here relies only on its folder helpers and the injection
// seams.
class FilesTest : public TestEnv {};

TEST_F(FilesTest, PathsOfTheOriginalPlatform)
{
    // Drive C maps under the home folder and drive d to the root, with backslashes turned to
    // slashes; a path without a drive stays relative.
    EXPECT_EQ(nativePath("C:\\data\\D200001.dat"), homeFolder() + "/data/D200001.dat");
    EXPECT_EQ(nativePath("d:\\tmp"), "/tmp");
    EXPECT_EQ(nativePath("relative\\name.txt"), "relative/name.txt");
    // Other drive letters land under a daybrook/drives/<letter> folder, and the trailing separator
    // survives.
    EXPECT_TRUE(nativePath("X:\\share\\").find("/daybrook/drives/X/share/") != std::string::npos);
    // A plain file name is non-empty, is not a dot name and holds no slash, so "../x" and "a/b"
    // are both refused.
    for (const char* bad : {"", ".", "..", "a/b", "../x"})
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
    EXPECT_TRUE(isPlainFileName("D200001.dat"));
}

TEST_F(FilesTest, ExistingFilesAreFoundWithoutRegardToCase)
{
    writeFile(path("USERS.TXT"), "x");
    // The lookup answers with the spelling stored on disk, whatever the case asked for, and with
    // nullopt when no entry matches.
    EXPECT_EQ(findFileNoCase(folder(), "users.txt"), path("USERS.TXT"));
    EXPECT_EQ(findFileNoCase(folder(), "USERS.TXT"), path("USERS.TXT"));
    EXPECT_EQ(findFileNoCase(folder(), "other.txt"), std::nullopt);
    // A name with no match on disk comes back unchanged, so it can be used to create the file.
    EXPECT_EQ(resolveFileNoCase(path("new.txt")), path("new.txt"));
}

TEST_F(FilesTest, FailedRewriteKeepsTheOldFile)
{
    writeFile(path("a.dat"), "old");
    ASSERT_TRUE(writeFileAtomic(path("a.dat"), "new"));
    EXPECT_EQ(readFile(path("a.dat")), "new");

    // Each injected failure hits only the next step of its kind: first the write fails, then the
    // rename, and the file keeps "new" after both.
    injectWriteFailure(1);
    EXPECT_FALSE(writeFileAtomic(path("a.dat"), "lost"));
    injectRenameFailure(1);
    EXPECT_FALSE(writeFileAtomic(path("a.dat"), "lost"));
    EXPECT_EQ(readFile(path("a.dat")), "new");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(QString::fromStdString(folder())).entryList(QDir::Files | QDir::Hidden).size(),
              1);
}

// A file streamed in blocks: whole after the commit, and the old one stays
// when a block fails midway or no commit comes.
TEST_F(FilesTest, AStreamedRewriteReplacesTheFileOnlyWhenCommitted)
{
    writeFile(path("list.txt"), "old");
    // A 700 KiB block written two or three times pushes the uncommitted content past a megabyte
    // before any commit.
    const std::string block(700 * 1024, 'x');
    {
        AtomicFileWriter writer(path("list.txt"));
        writer.write(block);
        writer.write(block);
    }
    // The writer went out of scope without commit(), so its content was discarded and the old file
    // stands.
    EXPECT_EQ(readFile(path("list.txt")), "old");

    injectWriteFailure(1);
    AtomicFileWriter failing(path("list.txt"));
    for (int i = 0; i < 3; ++i) failing.write(block);
    // Once a block fails, ok() stays false for the later writes and commit() refuses.
    EXPECT_FALSE(failing.ok());
    EXPECT_FALSE(failing.commit());
    EXPECT_EQ(readFile(path("list.txt")), "old");

    AtomicFileWriter writer(path("list.txt"));
    for (int i = 0; i < 3; ++i) writer.write(block);
    writer.write("end");
    // Committed with Durability::Disposable, the file is replaced by all three blocks plus "end".
    ASSERT_TRUE(writer.commit(Durability::Disposable));
    EXPECT_EQ(readFile(path("list.txt")), block + block + block + "end");
    // Only list.txt remains: neither the failed writer nor the abandoned one left a temporary
    // behind.
    EXPECT_EQ(QDir(QString::fromStdString(folder())).entryList(QDir::Files | QDir::Hidden).size(),
              1);
}

// A disposable file takes the old one's place by an exchange of names: what
// stood at the name decides what may happen to it.
TEST_F(FilesTest, ADisposableRewriteReplacesAFileOrLinkAndNeverAFolder)
{
    // Hidden and system entries are listed too, so a leftover temporary of any kind would show up.
    const auto entries = [this] {
        return QDir(QString::fromStdString(folder()))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    };
    writeFile(path("a.csv"), "old");
    ::chmod(path("a.csv").c_str(), 0600);
    ASSERT_TRUE(writeFileAtomic(path("a.csv"), "new", Durability::Disposable));
    EXPECT_EQ(readFile(path("a.csv")), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path("a.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // The link itself is replaced; the file it named is left alone.
    writeFile(path("target.txt"), "kept");
    // The link is replaced by a regular file, and the file it pointed to keeps "kept".
    ASSERT_EQ(::symlink(path("target.txt").c_str(), path("link.csv").c_str()), 0);
    ASSERT_TRUE(writeFileAtomic(path("link.csv"), "new", Durability::Disposable));
    struct stat linkStat {};
    ASSERT_EQ(::lstat(path("link.csv").c_str(), &linkStat), 0);
    EXPECT_TRUE(S_ISREG(linkStat.st_mode));
    EXPECT_EQ(readFile(path("target.txt")), "kept");

    // With nothing at the name, a disposable write simply creates the file.
    ASSERT_TRUE(writeFileAtomic(path("fresh.csv"), "new", Durability::Disposable));
    EXPECT_EQ(readFile(path("fresh.csv")), "new");

    ASSERT_EQ(::mkdir(path("folder.csv").c_str(), 0755), 0);
    // A folder at the name is refused, and it is still a folder afterwards.
    EXPECT_FALSE(writeFileAtomic(path("folder.csv"), "new", Durability::Disposable));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path("folder.csv"))).isDir());

    injectRenameFailure(1);
    // A failed rename leaves the earlier content "new" in place.
    EXPECT_FALSE(writeFileAtomic(path("a.csv"), "lost", Durability::Disposable));
    EXPECT_EQ(readFile(path("a.csv")), "new");
    // No temporary file is left behind.
    EXPECT_EQ(entries(),
              QStringList({"a.csv", "folder.csv", "fresh.csv", "link.csv", "target.txt"}));
}

TEST_F(FilesTest, AnExclusiveWriteNeverReplacesWhatStandsAtTheName)
{
    writeFile(path("target.txt"), "kept");
    ASSERT_EQ(::symlink(path("target.txt").c_str(), path("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(path("none").c_str(), path("dangling.txt").c_str()), 0);
    ASSERT_EQ(::mkdir(path("folder.txt").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0644), 0);
    writeFile(path("file.txt"), "old");
    // A link, a dangling link, a folder, a pipe and a plain file all count as something standing
    // at the name, and each fails with EEXIST.
    for (const char* name : {"link.txt", "dangling.txt", "folder.txt", "pipe.txt", "file.txt"}) {
        SCOPED_TRACE(name);
        // errno is cleared so that the check sees only the value this call sets.
        errno = 0;
        EXPECT_FALSE(writeFileExclusive(path(name), "new"));
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(readFile(path("target.txt")), "kept");
    EXPECT_EQ(readFile(path("file.txt")), "old");
    // The dangling link was not followed, so its missing target was never created.
    EXPECT_FALSE(fileExists(path("none")));

    ASSERT_TRUE(writeFileExclusive(path("new.txt"), "new"));
    EXPECT_EQ(readFile(path("new.txt")), "new");

    // Failed part-way: the part written stays for its reader, and so does
    // what another writer put at the name meanwhile.
    injectWriteFailure(1);
    errno = 0;
    // The forced write stops halfway: two of the four bytes of "lost" land and errno is ENOSPC.
    EXPECT_FALSE(writeFileExclusive(path("lost.txt"), "lost"));
    EXPECT_EQ(errno, ENOSPC);
    // The part already written is left in place for whoever reads it.
    EXPECT_EQ(readFile(path("lost.txt")), "lo");
    // The callback removes the half-written file and writes another's at that name at the moment
    // of failure; the failed writer must leave that file alone.
    injectRacingWriteFailure(1, [&] {
        std::remove(path("taken.txt").c_str());
        writeFile(path("taken.txt"), "another's");
    });
    EXPECT_FALSE(writeFileExclusive(path("taken.txt"), "mine"));
    EXPECT_EQ(readFile(path("taken.txt")), "another's");
}

TEST_F(FilesTest, AFileHoldsOnlyExactlyItsBytes)
{
    writeFile(path("file.txt"), "the bytes\r\n");
    ASSERT_EQ(::symlink(path("file.txt").c_str(), path("link.txt").c_str()), 0);
    // fileHolds compares the exact bytes, so a missing line ending, extra bytes, a change of case
    // or an empty expectation all fail.
    EXPECT_TRUE(fileHolds(path("file.txt"), "the bytes\r\n"));
    for (const char* other : {"the bytes", "the bytes\r\nand more", "the byteS\r\n", ""})
        EXPECT_FALSE(fileHolds(path("file.txt"), other)) << other;
    // A link to the same file is not accepted, and a missing file fails even against an empty
    // expectation.
    EXPECT_FALSE(fileHolds(path("link.txt"), "the bytes\r\n"));
    EXPECT_FALSE(fileHolds(path("none.txt"), ""));
}

TEST_F(FilesTest, AMarkerTakesThePlaceOfOneStandingAndLeavesNoTemporaryFile)
{
    const std::string marker = path("file.txt.OK");
    writeFile(marker, "a late one\r\n");
    // A marker already standing at the name is replaced by the new one.
    ASSERT_TRUE(writeMarkerFile(marker, "mine\r\n"));
    EXPECT_EQ(readFile(marker), "mine\r\n");

    // A failed write takes back what it wrote of the marker...
    injectWriteFailure(1);
    EXPECT_FALSE(writeMarkerFile(marker, "mine again\r\n"));
    // After the failed write, the partial marker it made is removed entirely.
    EXPECT_FALSE(fileExists(marker));
    // ...but not another's that came in its place meanwhile.
    injectRacingWriteFailure(1, [&] {
        std::remove(marker.c_str());
        writeFile(marker, "another's\r\n");
    });
    EXPECT_FALSE(writeMarkerFile(marker, "mine\r\n"));
    EXPECT_EQ(readFile(marker), "another's\r\n");
    // Only the marker itself remains; no temporary is left from any of the three calls.
    EXPECT_EQ(QDir(QString::fromStdString(folder())).entryList(QDir::Files | QDir::Hidden),
              QStringList({"file.txt.OK"}));
}

TEST_F(FilesTest, TheCappedReaderReadsOnlyRegularFilesWithinTheirCap)
{
    writeFile(path("small.txt"), "12345");
    writeFile(path("outside.txt"), "private");
    ASSERT_EQ(::symlink(path("outside.txt").c_str(), path("link.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0600), 0);
    // A sparse file far over its cap is refused without being read.
    {
        // ftruncate to off_t(2) << 30, which is 2147483648 bytes, makes a sparse file far past
        // PresenceFileCap without writing any data.
        int fd = ::open(path("huge.txt").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(2) << 30), 0);
        ::close(fd);
    }
    // The cap is inclusive: a 5-byte file reads with cap 5 and is TooBig with cap 4. Links and
    // pipes are NotRegular, a missing name is Missing, and bytes are empty whenever the status is
    // not Ok.
    struct Case {
        const char* name;
        std::uint64_t cap;
        ReadStatus status;
        const char* bytes;
    } cases[] = {
        {"small.txt", 5, ReadStatus::Ok, "12345"},
        {"small.txt", 4, ReadStatus::TooBig, ""},
        {"link.txt", 100, ReadStatus::NotRegular, ""},
        {"pipe.txt", 100, ReadStatus::NotRegular, ""},
        {"none.txt", 100, ReadStatus::Missing, ""},
        {"huge.txt", PresenceFileCap, ReadStatus::TooBig, ""},
    };
    for (const auto& c : cases) {
        const CappedRead r = readFileCapped(path(c.name), c.cap);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
    }
}

TEST_F(FilesTest, AFolderListingGivesEachEntryItsKind)
{
    const std::string dir = path("listed");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir + "/sub")));
    writeFile(dir + "/file.txt", "x");
    // The links are relative, so they resolve against the listed folder.
    ASSERT_EQ(::symlink("sub", (dir + "/to-sub").c_str()), 0);
    ASSERT_EQ(::symlink("file.txt", (dir + "/to-file").c_str()), 0);
    ASSERT_EQ(::symlink("gone", (dir + "/dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);

    const auto entries = listFolder(dir);
    ASSERT_TRUE(entries.has_value());
    std::map<std::string, EntryKind> kinds;
    for (const FolderEntry& e : *entries) kinds[e.name] = e.kind;
    // Links are reported by what they lead to: a link to a folder is LinkToFolder, a link to a
    // file counts as File, and a dangling link is Other, like a pipe.
    const std::map<std::string, EntryKind> expected = {
        {"sub", EntryKind::Folder},          {"file.txt", EntryKind::File},
        {"to-sub", EntryKind::LinkToFolder}, {"to-file", EntryKind::File},
        {"dangling", EntryKind::Other},      {"pipe", EntryKind::Other}};
    EXPECT_EQ(kinds, expected);
    // Comparing the size catches duplicates and any "." or ".." entry that the map would hide.
    EXPECT_EQ(entries->size(), expected.size()) << "each entry once, without . and ..";

    // A missing path and a path naming a file both give nullopt, while an empty folder gives an
    // empty list.
    EXPECT_FALSE(listFolder(path("missing")).has_value());
    EXPECT_FALSE(listFolder(dir + "/file.txt").has_value());
    const auto empty = listFolder(dir + "/sub");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST_F(FilesTest, AGrowingFileIsReadFromWhereTheLastReadEnded)
{
    // The offset is passed by reference and each read moves it to the end of what it returned, so
    // a read with nothing new returns "".
    std::uint64_t offset = 0;
    writeFile(path("ALIVE.TXT"), "one\r\n");
    EXPECT_EQ(readFileFrom(path("ALIVE.TXT"), offset, 100).bytes, "one\r\n");
    appendToFile(path("ALIVE.TXT"), "two\r\n");
    EXPECT_EQ(readFileFrom(path("ALIVE.TXT"), offset, 100).bytes, "two\r\n");
    EXPECT_EQ(readFileFrom(path("ALIVE.TXT"), offset, 100).bytes, "");
    // Started afresh: read from its start again.
    writeFile(path("ALIVE.TXT"), "new\r\n");
    // The rewritten file holds 5 bytes, fewer than the 10 read so far, and the read starts again
    // from its beginning.
    EXPECT_EQ(readFileFrom(path("ALIVE.TXT"), offset, 100).bytes, "new\r\n");
    // More new bytes than the cap are skipped.
    appendToFile(path("ALIVE.TXT"), std::string(200, 'x'));
    // 200 new bytes exceed the cap of 100, so the read is refused with TooBig; the offset still
    // moves past them, since the next read returns only "three".
    EXPECT_EQ(readFileFrom(path("ALIVE.TXT"), offset, 100).status, ReadStatus::TooBig);
    appendToFile(path("ALIVE.TXT"), "three");
    EXPECT_EQ(readFileFrom(path("ALIVE.TXT"), offset, 100).bytes, "three");
}

TEST_F(FilesTest, AFileSetAsideNeverReplacesAnEarlierOne)
{
    writeFile(path("message.txt"), "first");
    // The first file set aside takes ".bad", the next ".bad2"; an existing one is never
    // overwritten.
    EXPECT_EQ(setFileAside(path("message.txt")), path("message.txt.bad"));
    writeFile(path("message.txt"), "second");
    EXPECT_EQ(setFileAside(path("message.txt")), path("message.txt.bad2"));
    EXPECT_EQ(readFile(path("message.txt.bad")), "first");
    EXPECT_EQ(readFile(path("message.txt.bad2")), "second");
    // With nothing at the name, setFileAside returns an empty string.
    EXPECT_EQ(setFileAside(path("message.txt")), "");

    // Taken under a name of its own, a file goes aside under the name it came by.
    writeFile(path(".message.txt.mine"), "third");
    // The second argument names the file that the aside name is built from, and the numbering
    // continues from the earlier ones to ".bad3".
    EXPECT_EQ(setFileAside(path(".message.txt.mine"), path("message.txt")),
              path("message.txt.bad3"));
    EXPECT_EQ(readFile(path("message.txt.bad3")), "third");
}

TEST_F(FilesTest, PathPartsAndLines)
{
    EXPECT_EQ(fileNameOf("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(fileNameOf("c.txt"), "c.txt");
    EXPECT_EQ(folderOf("/a/b/c.txt"), "/a/b");
    // A file at the root has "/" as its folder, and a bare name has ".".
    EXPECT_EQ(folderOf("/c.txt"), "/");
    EXPECT_EQ(folderOf("c.txt"), ".");
}

TEST_F(FilesTest, FailedAppendIsCutBack)
{
    ASSERT_TRUE(appendToFile(path("log.txt"), "one\r\n"));
    injectWriteFailure(1);
    // The half-written line is cut back, leaving exactly the earlier content.
    EXPECT_FALSE(appendToFile(path("log.txt"), "two, and a long line\r\n"));
    EXPECT_EQ(readFile(path("log.txt")), "one\r\n");
    // An append into a folder that does not exist fails.
    EXPECT_FALSE(appendToFile(path("nofolder/log.txt"), "x"));
    // A file the failed append would have created is not left behind empty.
    injectWriteFailure(1);
    // When the append itself would have created the file, the failure removes it instead of
    // leaving it empty.
    EXPECT_FALSE(appendToFile(path("new.dataChanged"), "marker\r\n"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("new.dataChanged"))));
}

// What another user can put at a name in a shared folder: every append
// refuses it at once and writes nowhere, while the folders on the way may
// be links (a mapped drive is one).
TEST_F(FilesTest, AnAppendWritesOnlyToAPlainFileStandingAtItsName)
{
    // The outside folder stands for places another user could point links at; its contents are
    // checked at the end of the test.
    const std::string outside = path("outside");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(outside + "/folder")));
    writeFile(outside + "/target.txt", "private\r\n");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("share"))));
    // drive is a link to share, as a mapped drive would be; appends go through drive/ while checks
    // look at share/ directly.
    ASSERT_EQ(::symlink(path("share").c_str(), path("drive").c_str()), 0);

    enum class Put { LinkToFile, LinkToFolder, DanglingLink, Pipe, PipeWithReader, Folder };
    // Creates the given kind of hostile entry at a name and reports whether that succeeded.
    const auto put = [&](Put what, const std::string& at) {
        switch (what) {
            case Put::LinkToFile:
                return ::symlink((outside + "/target.txt").c_str(), at.c_str()) == 0;
            case Put::LinkToFolder:
                return ::symlink((outside + "/folder").c_str(), at.c_str()) == 0;
            case Put::DanglingLink:
                return ::symlink((outside + "/none.txt").c_str(), at.c_str()) == 0;
            case Put::Pipe:
            case Put::PipeWithReader:
                return ::mkfifo(at.c_str(), 0600) == 0;
            case Put::Folder:
                return QDir().mkpath(QString::fromStdString(at));
        }
        return false;
    };
    // Three writers are tried: an append taking the lock, one without the lock, and
    // cFileIO::appendLine.
    const std::function<bool(const std::string&)> writers[] = {
        [](const std::string& p) { return appendToFile(p, "line\r\n"); },
        [](const std::string& p) { return appendToFile(p, "line\r\n", AppendLock::None); },
        [](const std::string& p) {
            cFileIO file;
            file.init(p);
            return file.appendLine("line", true);
        },
    };
    int n = 0;
    for (const Put what : {Put::LinkToFile, Put::LinkToFolder, Put::DanglingLink, Put::Pipe,
                           Put::PipeWithReader, Put::Folder}) {
        for (std::size_t w = 0; w < std::size(writers); ++w) {
            SCOPED_TRACE("case " + std::to_string(int(what)) + ", writer " + std::to_string(w));
            // Every pairing of entry and writer gets a fresh name, so no case sees another's
            // entry.
            const std::string name = "CHAT" + std::to_string(++n) + ".TXT";
            ASSERT_TRUE(put(what, path("share/" + name)));
            struct stat before {};
            ::lstat(path("share/" + name).c_str(), &before);
            // A nonblocking read end is held open in this case, so a writer opening the pipe would
            // find a reader and its line could arrive.
            const int reader =
                what == Put::PipeWithReader
                    ? ::open(path("share/" + name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                    : -1;
            bool written = true;
            {
                // The unblocker is given the pipe name and 8000; it must report no release, or the
                // append would have stalled on the pipe.
                PipeUnblocker unblocker(path("share/" + name), 8000);
                written = writers[w](path("drive/" + name));
                EXPECT_FALSE(unblocker.released()) << "the append waited on the pipe";
            }
            EXPECT_FALSE(written);
            if (reader >= 0) {
                char buf[16];
                // read returns 0 or -1 when the pipe is empty, so a positive count would mean the
                // line reached the pipe.
                EXPECT_LE(::read(reader, buf, sizeof buf), 0) << "the pipe got the line";
                ::close(reader);
            }
            struct stat after {};
            ASSERT_EQ(::lstat(path("share/" + name).c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
    }
    // Nothing outside was touched: the target keeps its line, the dangling link's target was not
    // created and the linked folder is still empty.
    EXPECT_EQ(readFile(outside + "/target.txt"), "private\r\n");
    EXPECT_FALSE(fileExists(outside + "/none.txt"));
    EXPECT_TRUE(QDir(QString::fromStdString(outside + "/folder")).isEmpty());

    // A plain file through the drive's link is appended to, and a pipe at
    // the name of its lock file holds nobody either.
    writeFile(path("share/ALIVE.TXT"), "one\r\n");
    // A FIFO sits at the name of the lock file, which is the file's lowercased name with a leading
    // dot and a ".lock" suffix.
    ASSERT_EQ(::mkfifo(path("share/.alive.txt.lock").c_str(), 0600), 0);
    {
        PipeUnblocker unblocker(path("share/.alive.txt.lock"), 8000);
        EXPECT_TRUE(appendToFile(path("drive/ALIVE.TXT"), "two\r\n"));
        EXPECT_FALSE(unblocker.released()) << "the lock waited on the pipe";
    }
    // cFileIO also appends through the drive link, so the file ends with all three lines in order.
    cFileIO file;
    file.init(path("drive/ALIVE.TXT"));
    EXPECT_TRUE(file.appendLine("three", true));
    EXPECT_EQ(readFile(path("share/ALIVE.TXT")), "one\r\ntwo\r\nthree\r\n");
}

// A failed append takes back what it wrote from the file it holds open, and
// only while that file still ends with it: a line another program appended
// meanwhile is never cut, with or without the lock.
TEST_F(FilesTest, AFailedAppendCutsBackOnlyItsOwnBytes)
{
    // Appends through a separate O_APPEND descriptor, as another program would.
    const auto appendElsewhere = [](const std::string& file, const std::string& line) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, line.data(), line.size()), ssize_t(line.size()));
        ::close(fd);
    };
    // The same behaviour is checked with and without the lock.
    for (const AppendLock lock : {AppendLock::Take, AppendLock::None}) {
        SCOPED_TRACE(lock == AppendLock::Take ? "locked" : "unlocked");
        const std::string file = path(lock == AppendLock::Take ? "locked.log" : "open.log");
        writeFile(file, "one\r\n");
        injectWriteFailure(1);
        EXPECT_FALSE(appendToFile(file, "two, a line\r\n", lock));
        EXPECT_EQ(readFile(file), "one\r\n");

        // The 13-byte line fails after 6 bytes, "two, a"; the racing append then adds "other\r\n",
        // so the file no longer ends with the failed bytes and nothing is cut.
        injectRacingWriteFailure(1, [&] { appendElsewhere(file, "other\r\n"); });
        const std::string logBefore = readFile(path("testprog.log"));
        EXPECT_FALSE(appendToFile(file, "two, a line\r\n", lock));
        // Half of the failed line stays where it landed, said so in the log.
        EXPECT_EQ(readFile(file), "one\r\ntwo, aother\r\n");
        // Only the log lines written by this call are examined, by skipping what was there before
        // it.
        const std::string logged = readFile(path("testprog.log")).substr(logBefore.size());
        EXPECT_NE(logged.find("append to " + file + " failed and what it wrote stays"),
                  std::string::npos)
            << logged;
    }
}

TEST_F(FilesTest, LockIsHeldBesideTheFileAndCountedWithinOneProcess)
{
    const std::string file = path("D200001.dat");
    {
        // The lock file is created beside the data file under its lowercased name, prefixed with a
        // dot and suffixed with ".lock".
        FileLock outer(file);
        ASSERT_TRUE(outer.locked());
        EXPECT_TRUE(fileExists(path(".d200001.dat.lock")));
        // The inner lock is taken again by the same process and is counted, so only the last
        // release frees it, as the lock at the end of the test shows.
        FileLock inner(file, 100);  // the same process may take it again
        EXPECT_TRUE(inner.locked());
    }
    FileLock again(file, 100);
    EXPECT_TRUE(again.locked());
}

TEST_F(FilesTest, ALockOnAPathNamingNoFileIsRefusedWithOneLogLine)
{
    // Relative to the working folder, where a stray lock file would land.
    const QString previous = QDir::currentPath();
    // The working folder is set to the test folder so that a lock file made from a path with no
    // file name would show up in the listing.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder())));
    for (const std::string& named : {std::string(), folder() + "/"}) {
        FileLock lock(named, 100);
        EXPECT_FALSE(lock.locked()) << named;
    }
    // The working folder is restored before the checks so that a failed assertion cannot leave it
    // changed.
    QDir::setCurrent(previous);
    EXPECT_EQ(QDir(QString::fromStdString(folder()))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"testprog.log"});
    const std::string log = readFile(path("testprog.log"));
    // The log holds exactly two lines, one for each refused path.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find("FileLock - no file named in '' - nothing locked"), std::string::npos);
}

TEST_F(FilesTest, SeamFailsTheNthStepOfEachKind)
{
    // The counters are read before and after the test, so only the steps taken here are compared.
    const FileOpCounts before = fileOpCounts();

    // A write stops halfway, as on a full disk.
    const int fd = ::open(path("raw.dat").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    injectWriteFailure(1);
    errno = 0;
    EXPECT_FALSE(writeAllTo(fd, "abcdef"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
    // The forced write stops halfway: three of "abcdef"'s six bytes land.
    EXPECT_EQ(readFile(path("raw.dat")), "abc");

    injectRenameFailure(1);
    EXPECT_FALSE(renameFile(path("raw.dat"), path("moved.dat")));
    EXPECT_TRUE(fileExists(path("raw.dat")));
    // Only the first rename was made to fail; the second succeeds, and both count as renames.
    EXPECT_TRUE(renameFile(path("raw.dat"), path("moved.dat")));

    // The holder taking its lock again is no step of its own.
    injectLockFailure(2);
    FileLock first(path("a.dat"));
    FileLock again(path("a.dat"));
    FileLock second(path("b.dat"), 100);
    FileLock third(path("b.dat"), 100);
    EXPECT_TRUE(first.locked() && again.locked() && third.locked());
    EXPECT_FALSE(second.locked());

    const FileOpCounts after = fileOpCounts();
    // One write, two renames and three lock steps: first, second and third, with the retaking of
    // a.dat not counted.
    EXPECT_EQ(after.writes - before.writes, 1);
    EXPECT_EQ(after.renames - before.renames, 2);
    EXPECT_EQ(after.locks - before.locks, 3);
}

}  // namespace
}  // namespace daybrook::test
