// The version-block reader: the ELF section of a program file and the
// version strings the version report reads from it.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>

#include "common/TestEnv.h"
#include "foundation/modSysInfo.h"
#include "platform/VersionBlock.h"

namespace daybrook::test {
namespace {

// These are programs in the folder named by DAYBROOK_TEST_HELPER_DIR. One has a full block, one
// has a block whose ProductVersion reads empty, and one has no block at all.
const std::string Helpers = DAYBROOK_TEST_HELPER_DIR;
const std::string FullBlock = Helpers + "/versioned_full";
const std::string NoProductVersion = Helpers + "/versioned_noproduct";
const std::string NoBlock = Helpers + "/sleeper";

// A minimal ELF file: the null section, the section-name table and one
// named section, in either class and byte order. The offsets of the fields
// that the garbage cases spoil are given back.
struct TinyElf {
    bool is64 = true;
    bool bigEndian = false;
    // By default this is the section the reader looks for. A longer name is used below to show
    // that the match must be exact.
    std::string sectionName{VersionSectionName};
    std::string contents;

    // build() fills this buffer. The *At offsets are where build() put e_shoff, e_shnum,
    // e_shstrndx and section 2's header, so a test can overwrite those fields after building.
    std::string bytes{};
    std::size_t shoffAt = 0, shnumAt = 0, shstrndxAt = 0, sectionHeaderAt = 0;

    // Writes the low width bytes of value at offset at, least significant first unless bigEndian
    // is set. at + width must stay inside bytes, which build() has already sized.
    void put(std::size_t at, std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i) {
            const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            bytes[at + i] = static_cast<char>((value >> shift) & 0xFF);
        }
    }

    TinyElf& build()
    {
        // The sizes of the ELF header and of one section-header entry: 64 and 64 bytes for ELF64,
        // 52 and 40 for ELF32.
        const std::size_t header = is64 ? 64 : 52, entry = is64 ? 64 : 40;
        const int word = is64 ? 8 : 4;
        // In the name table, index 0 holds the empty name, ".shstrtab" starts at 1 and the sought
        // name starts at 11 (1 + 9 + 1). These are the sh_name values passed to section() below.
        const std::string names = std::string(1, '\0') + ".shstrtab" + '\0' + sectionName + '\0';
        const std::size_t namesAt = header, contentsAt = namesAt + names.size();
        // The file runs header, names, contents, then three section headers. For ELF64 with the
        // default name and 20 bytes of contents, names takes 12 + name length bytes, so shoff is
        // 64 + that + 20.
        const std::size_t shoff = contentsAt + contents.size();
        // The buffer starts zero-filled, so section 0 and every field not set below stay zero.
        bytes.assign(shoff + 3 * entry, '\0');
        bytes.replace(0, 4,
                      "\x7f"
                      "ELF");
        // These are e_ident bytes: class 2 for 64-bit or 1 for 32-bit, then data encoding 2 for
        // big-endian or 1 for little-endian, then version 1.
        bytes[4] = is64 ? 2 : 1;
        bytes[5] = bigEndian ? 2 : 1;
        bytes[6] = 1;
        bytes.replace(namesAt, names.size(), names);
        bytes.replace(contentsAt, contents.size(), contents);
        // e_shoff is at 0x28 in ELF64 and 0x20 in ELF32. The 2-byte fields e_shentsize, e_shnum
        // and e_shstrndx follow one another, so e_shentsize is written just before shnumAt.
        shoffAt = is64 ? 0x28 : 0x20;
        shnumAt = is64 ? 0x3C : 0x30;
        shstrndxAt = shnumAt + 2;
        put(shoffAt, shoff, word);
        put(shnumAt - 2, entry, 2);
        put(shnumAt, 3, 2);
        put(shstrndxAt, 1, 2);
        // name, type, offset, size of sections 1 and 2.
        const std::size_t offsetField = is64 ? 24 : 16, sizeField = is64 ? 32 : 20;
        // Writes one section header: sh_name at 0, sh_type at 4 (3 for the string table, 1 for the
        // contents), and sh_offset and sh_size at the offsets for the file's class.
        auto section = [&](std::size_t index, std::size_t name, std::size_t at, std::size_t size) {
            const std::size_t h = shoff + index * entry;
            put(h, name, 4);
            put(h + 4, index == 1 ? 3 : 1, 4);
            put(h + offsetField, at, word);
            put(h + sizeField, size, word);
        };
        section(1, 1, namesAt, names.size());
        section(2, 11, contentsAt, contents.size());
        // This is the header of section 2, which holds the contents. Several of the spoil cases
        // overwrite its fields.
        sectionHeaderAt = shoff + 2 * entry;
        return *this;
    }
};

// Builds one entry as the section stores it: the path, a NUL, the value, and a closing NUL.
std::string entry(const std::string& path, const std::string& value)
{
    return path + '\0' + value + '\0';
}

class VerscopeVersionBlockTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        // The reader keeps what it read between calls, as OrderOfReadsWithAndWithoutBlock shows,
        // so each test starts from a cleared state.
        resetVersionInfoState();
    }
};

TEST_F(VerscopeVersionBlockTest, FilesWithoutABlockGiveNothing)
{
    writeFile(path("readme.txt"), "Daybrook\r\nProductVersion 1.0.0.1\r\n");
    ::mkdir(path("folder").c_str(), 0755);
    // A text file that mentions a version, a program without the section, a missing path, a folder
    // and the empty path must each give false and empty texts.
    for (const std::string& file :
         {path("readme.txt"), NoBlock, path("missing"), path("folder"), std::string()}) {
        EXPECT_FALSE(ReadVersionInfo(file)) << file;
        EXPECT_EQ(GetFileVersionText(file), "") << file;
        EXPECT_EQ(GetVersionValue("ProductName"), "") << file;
    }
}

TEST_F(VerscopeVersionBlockTest, BlockUnderItsOwnTranslationGivesItsStringsAsStored)
{
    EXPECT_EQ(GetFileVersionText(FullBlock), "1, 0, 0, 12");
    // GetFileVersionText fills the reader's state as it goes, so the state now holds FullBlock's
    // strings.
    const auto& state = versionInfoState();
    EXPECT_EQ(state.translation, "040904B0");
    EXPECT_EQ(state.value("CompanyName"), "Corvane Softwares");
    EXPECT_EQ(state.value("FileDescription"), "A program with a full block");
    // Written as "OriginalFilename", asked for as "OriginalFileName".
    EXPECT_EQ(state.value("OriginalFileName"), "versioned_full");
    // The key is matched without regard to case.
    EXPECT_EQ(GetVersionValue("originalfilename"), "versioned_full");
    // 150 characters stored, 127 read.
    EXPECT_EQ(state.value("LegalCopyright").size(), 127u);
    EXPECT_EQ(GetVersionValue("LegalCopyright").substr(0, 12), "012345678901");
    EXPECT_EQ(GetVersionValue("Comments"), "");
}

TEST_F(VerscopeVersionBlockTest, EmptyProductVersionGivesNoFileVersion)
{
    // The result is false because ProductVersion is empty, not because the section could not be
    // read.
    EXPECT_FALSE(ReadVersionInfo(NoProductVersion));
    // The texts are filled all the same.
    EXPECT_EQ(versionInfoState().value("FileVersion"), "2.0.0.7");
    EXPECT_EQ(versionInfoState().translation, "040904E4");
    EXPECT_EQ(GetFileVersionText(NoProductVersion), "");
}

TEST_F(VerscopeVersionBlockTest, OrderOfReadsWithAndWithoutBlock)
{
    EXPECT_EQ(GetFileVersionText(NoBlock), "");
    EXPECT_EQ(GetFileVersionText(FullBlock), "1, 0, 0, 12");
    EXPECT_EQ(GetFileVersionText(NoBlock), "");
    // A failed read leaves the texts of the last block.
    EXPECT_EQ(versionInfoState().value("FileVersion"), "1, 0, 0, 12");
}

TEST_F(VerscopeVersionBlockTest, TranslationsAndEntriesAsTheSectionHoldsThem)
{
    struct Case {
        const char* what;
        std::string contents;
        bool read;
        std::string translation;
    };
    // This entry is ProductVersion under the same translation that the readable cases declare, and
    // its value is what each of them must give back.
    const std::string strings = entry("\\StringFileInfo\\040904E4\\ProductVersion", "3.1.0.2");
    // The cases show that the translation is upper-cased, only its first word is used, and NUL
    // padding between entries is skipped. Without a usable translation nothing is read. A last
    // value without its closing NUL fails the read, even though the translation has already been
    // stored by then.
    const Case cases[] = {
        {"lower-case digits", entry("\\VarFileInfo\\Translation", "040904e4") + strings, true,
         "040904E4"},
        {"a second translation is ignored",
         entry("\\VarFileInfo\\Translation", "040904E4 040704B0") + strings, true, "040904E4"},
        {"padding before and after",
         std::string(3, '\0') + entry("\\VarFileInfo\\Translation", "040904E4") +
             std::string(5, '\0') + strings + std::string(7, '\0'),
         true, "040904E4"},
        {"no translation", strings, false, ""},
        {"a translation that is no number",
         entry("\\VarFileInfo\\Translation", "0409 4E4") + strings, false, ""},
        {"the last entry without its NUL",
         entry("\\VarFileInfo\\Translation", "040904E4") +
             "\\StringFileInfo\\040904E4\\ProductVersion" + '\0' + "3.1.0.2",
         false, "040904E4"},
    };
    for (const Case& c : cases) {
        // The state is cleared for each case, so a translation left by the previous case cannot
        // pass as this one's.
        resetVersionInfoState();
        writeFile(path("program"), TinyElf{.contents = c.contents}.build().bytes);
        EXPECT_EQ(ReadVersionInfo(path("program")), c.read) << c.what;
        EXPECT_EQ(versionInfoState().translation, c.translation) << c.what;
        if (c.read) {
            EXPECT_EQ(GetVersionValue("ProductVersion"), "3.1.0.2") << c.what;
        }
    }
}

TEST_F(VerscopeVersionBlockTest, EveryClassAndByteOrderIsRead)
{
    const std::string contents = entry("\\VarFileInfo\\Translation", "040904E4") +
                                 entry("\\StringFileInfo\\040904E4\\FileVersion", "5.6.0.7") +
                                 entry("\\StringFileInfo\\040904E4\\ProductVersion", "5.6.0.7");
    for (bool is64 : {true, false})
        for (bool bigEndian : {false, true}) {
            // Each of the four combinations of class and byte order is built and must give the
            // same version text.
            TinyElf elf{.is64 = is64, .bigEndian = bigEndian, .contents = contents};
            writeFile(path("program"), elf.build().bytes);
            EXPECT_EQ(GetFileVersionText(path("program")), "5.6.0.7")
                << (is64 ? "64" : "32") << (bigEndian ? " big" : " little");
        }
    // A section whose name only begins with the one sought is not it.
    TinyElf longer{.sectionName = std::string(VersionSectionName) + "2", .contents = contents};
    writeFile(path("program"), longer.build().bytes);
    EXPECT_EQ(GetFileVersionText(path("program")), "");
}

TEST_F(VerscopeVersionBlockTest, TruncatedOrSpoiledElfGivesFalse)
{
    // A real program is cut at sizes from empty up to one byte short, and each cut copy must give
    // false.
    const std::string whole = readFile(FullBlock);
    ASSERT_GT(whole.size(), 1000u);
    for (std::size_t size : {std::size_t(0), std::size_t(4), std::size_t(20), std::size_t(63),
                             whole.size() / 2, whole.size() - 1}) {
        writeFile(path("cut"), whole.substr(0, size));
        EXPECT_FALSE(ReadVersionInfo(path("cut"))) << size;
    }

    const std::string contents = entry("\\VarFileInfo\\Translation", "040904E4") +
                                 entry("\\StringFileInfo\\040904E4\\ProductVersion", "1");
    struct Spoil {
        const char* what;
        // This points to one of TinyElf's *At offsets, so each spoil is written relative to where
        // build() placed that field.
        std::size_t TinyElf::*field;
        std::size_t offset;
        std::uint64_t value;
        int width;
    };
    const Spoil spoils[] = {
        {"section headers past the end", &TinyElf::shoffAt, 0, 0xFFFFFFFFFFFFFF00ull, 8},
        {"no section headers", &TinyElf::shoffAt, 0, 0, 8},
        {"too many sections", &TinyElf::shnumAt, 0, 0xFFFE, 2},
        {"name table out of range", &TinyElf::shstrndxAt, 0, 7, 2},
        {"name table in section 0, which is empty", &TinyElf::shstrndxAt, 0, 0xFFFF, 2},
        {"section name past its table", &TinyElf::sectionHeaderAt, 0, 0xFFFFFFF0, 4},
        {"section contents past the end", &TinyElf::sectionHeaderAt, 24, 0xFFFFFFFFFFFFFFF0ull, 8},
        {"section bigger than the cap", &TinyElf::sectionHeaderAt, 32, VersionBlockCap + 1, 8},
        {"section without contents", &TinyElf::sectionHeaderAt, 4, 8, 4},
    };
    for (const Spoil& s : spoils) {
        TinyElf elf{.contents = contents};
        elf.build();
        // build() must run first so the offsets exist; only then is the one field overwritten in
        // place.
        elf.put(elf.*s.field + s.offset, s.value, s.width);
        writeFile(path("spoiled"), elf.bytes);
        EXPECT_FALSE(ReadVersionInfo(path("spoiled"))) << s.what;
    }

    std::string garbage =
        "\x7f"
        "ELF";
    // After the magic bytes come 4000 bytes from a fixed arithmetic sequence, so the file starts
    // like ELF but its header fields make no sense.
    for (int i = 0; i < 4000; ++i) garbage.push_back(static_cast<char>((i * 7919 + 13) % 251));
    writeFile(path("garbage"), garbage);
    EXPECT_FALSE(ReadVersionInfo(path("garbage")));
}

TEST_F(VerscopeVersionBlockTest, PipeGivesNothingAtOnce)
{
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer comes. The read runs on its own thread so
    // the test can give up after 10 s rather than hang.
    auto read = std::async(std::launch::async, [&] { return GetFileVersionText(fifo); });
    const bool done = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!done) {
        // Lets a reader that waits for a writer go, so the test ends.
        writeFile(fifo, "");
    }
    // This is checked only after the release above, because the future's destructor waits for the
    // thread, which would otherwise block forever.
    ASSERT_TRUE(done);
    EXPECT_EQ(read.get(), "");
}

}  // namespace
}  // namespace daybrook::test
