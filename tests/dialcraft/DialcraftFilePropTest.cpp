// The file-property object: times, size, flags, version strings and type of
// one file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QRegularExpression>
#include <string>

#include "common/TestEnv.h"
#include "dialcraft/clsFileProp.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

using DialcraftFilePropTest = TestEnv;

// The flags as one text, set ones by their initial: R H S D A N T C.
std::string flags(const clsFileProp& p)
{
    // The flags are tested in a fixed order, so an expected text such as "RH" depends on it.
    std::string out;
    const std::pair<bool, char> all[] = {
        {p.ReadOnly(), 'R'}, {p.Hidden(), 'H'}, {p.System(), 'S'},    {p.Directory(), 'D'},
        {p.Archive(), 'A'},  {p.Normal(), 'N'}, {p.Temporary(), 'T'}, {p.Compress(), 'C'}};
    for (const auto& [set, initial] : all)
        if (set) out += initial;
    return out;
}

// Whole seconds only: access time first, then write time, as utimensat expects. Flags of 0 follow
// links. A failing ASSERT returns only from this helper.
void setTimes(const std::string& file, const QDateTime& accessed, const QDateTime& written)
{
    const timespec times[2] = {{accessed.toSecsSinceEpoch(), 0}, {written.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// ftruncate sets the size without writing data, so even the 5 GiB file is cheap. The chmod
// afterwards sets the exact mode, because the mode given to open is masked by the umask.
void makeFile(const std::string& file, off_t size, mode_t mode = 0644)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    ::chmod(file.c_str(), mode);
}

TEST_F(DialcraftFilePropTest, FilesFoldersAndMissingNames)
{
    makeFile(path("notes.txt"), 1234567);
    // 5,368,709,120 is 1 × 2^32 + 1,073,741,824, so the size does not fit in 32 bits.
    makeFile(path("big.dat"), 5LL * 1024 * 1024 * 1024);
    // The leading dot and the 0444 mode are what the expected "RH" reflects.
    makeFile(path(".secret"), 10, 0444);
    ::mkdir(path("Archive").c_str(), 0755);

    struct Case {
        std::string name;
        bool found;
        std::string size, flags;
    };
    // Sizes are checked only when non-empty: the folder's is skipped, and a missing name reports "
    // bytes" with no number.
    const Case cases[] = {
        {path("notes.txt"), true, "1,234,567 bytes", "N"},
        // Neither the low nor the high word of the size alone.
        {path("big.dat"), true, "5,368,709,120 bytes", "N"},
        {path(".secret"), true, "10 bytes", "RH"},
        {path("Archive"), true, "", "D"},
        {path("missing.txt"), false, " bytes", ""},
    };
    // Day, month, year and time fields without zero padding.
    const QRegularExpression timeText(R"(^\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d{1,2}:\d{1,2}$)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsFileProp p;
        EXPECT_EQ(p.FindFileInfo(c.name, false), c.found);
        // The name is kept as the full path in upper case, found or not.
        EXPECT_EQ(p.filename(), toUpper(c.name));
        EXPECT_EQ(flags(p), c.flags);
        if (!c.size.empty()) {
            EXPECT_EQ(p.ByteSize(), c.size);
        }
        EXPECT_EQ(p.FileType().empty(), !c.found);
        EXPECT_EQ(p.IconIndex(), 0);
        // The creation time matches this pattern even for a missing file.
        EXPECT_TRUE(timeText.match(QString::fromStdString(p.CreationTime())).hasMatch())
            << p.CreationTime();
        if (!c.found) {
            EXPECT_EQ(p.CreationTime(), "1/1/1601 0:0:0");
            EXPECT_EQ(p.LastWriteTime(), "1/1/1601 0:0:0");
            // The access time carries no clock part.
            EXPECT_EQ(p.LastAccessTime(), "1/1/1601");
        }
    }

    // Times as the file system keeps them, in UTC, without leading zeros.
    // (Set here: reading the file for its type above moved its access time.)
    setTimes(path("notes.txt"), QDateTime(QDate(2001, 5, 4), QTime(23, 59, 59), Qt::UTC),
             QDateTime(QDate(2001, 5, 3), QTime(9, 5, 7), Qt::UTC));
    clsFileProp p;
    p.FindFileInfo(path("notes.txt"), true);
    // Day comes before month and no field is padded, so a write at 09:05:07 reads back as 9:5:7.
    EXPECT_EQ(p.LastWriteTime(), "3/5/2001 9:5:7");
    EXPECT_EQ(p.LastAccessTime(), "4/5/2001");
    // An existing file has a real creation time rather than the fixed earliest one.
    EXPECT_NE(p.CreationTime(), "1/1/1601 0:0:0");
}

TEST_F(DialcraftFilePropTest, EmptyNameLeavesTheObjectAsItWas)
{
    clsFileProp p;
    // An empty name returns false and fills nothing.
    EXPECT_FALSE(p.FindFileInfo("", false));
    // Taking addresses works only because these accessors return references to stored strings.
    for (const std::string* text :
         {&p.filename(), &p.CreationTime(), &p.LastWriteTime(), &p.LastAccessTime(), &p.ByteSize(),
          &p.FileType(), &p.CompanyName(), &p.ProductVersion()})
        EXPECT_EQ(*text, "");
    EXPECT_EQ(flags(p), "");
    EXPECT_EQ(p.IconIndex(), 0);
}

TEST_F(DialcraftFilePropTest, VersionStringsFromTheBlockAndKeptWhereAFileHasNone)
{
    clsFileProp p;
    ASSERT_TRUE(p.FindFileInfo(DAYBROOK_TEST_HELPER_DIR "/versioned_full", false));
    EXPECT_EQ(p.CompanyName(), "Corvane Softwares");
    EXPECT_EQ(p.FileDescription(), "A program with a full block");
    EXPECT_EQ(p.FileVersion(), "1, 0, 0, 12");
    EXPECT_EQ(p.InternalName(), "versioned_full");
    EXPECT_EQ(p.OriginalFileName(), "versioned_full");
    EXPECT_EQ(p.ProductName(), "Daybrook");
    EXPECT_EQ(p.ProductVersion(), "1, 0, 0, 12");
    // Only the length is checked, not the text.
    EXPECT_EQ(p.LegalCopyright().size(), 150u);

    // A block without some strings, then no block at all.
    ASSERT_TRUE(p.FindFileInfo(DAYBROOK_TEST_HELPER_DIR "/versioned_noproduct", false));
    // The same object is reused: ProductVersion is cleared, but ProductName still holds the
    // previous file's value.
    EXPECT_EQ(p.FileVersion(), "2.0.0.7");
    EXPECT_EQ(p.ProductVersion(), "");
    EXPECT_EQ(p.ProductName(), "Daybrook");
    writeFile(path("plain.txt"), "text");
    // A file with no version block updates the name and times but keeps the earlier version
    // strings.
    ASSERT_TRUE(p.FindFileInfo(path("plain.txt"), false));
    EXPECT_EQ(p.FileVersion(), "2.0.0.7");
    EXPECT_EQ(p.filename(), toUpper(path("plain.txt")));
}

}  // namespace
}  // namespace daybrook::test
