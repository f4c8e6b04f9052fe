#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace daybrook {

// The version block of an executable: the strings a version report reads
// (product, company, description, versions, names), written into an ELF
// section of its own at build time (daybrook_program and
// daybrook_version_block in the top-level CMakeLists.txt).
//
// Layout of the section's contents: a run of entries, each a query path and
// its value, both as 8-bit texts ended by a NUL, one after the other:
//
//   \VarFileInfo\Translation NUL 040904E4 NUL
//   \StringFileInfo\040904E4\ProductName NUL Daybrook NUL
//   \StringFileInfo\040904E4\FileVersion NUL 1.0.0.1 NUL
//   ...
//
// The translation's value is eight hexadecimal digits, the language (four)
// followed by the code page (four); more translations may follow it,
// separated by blanks, and only the first counts. The strings sit under
// \StringFileInfo\<translation>\<key>. An entry with an empty path (the
// zeros a linker or a compiler pads the section with) is passed over, and so
// is a last entry without its ending NUL.
inline constexpr std::string_view VersionSectionName = ".daybrook.version";
// A block is a few hundred bytes; a section beyond this is not read.
inline constexpr std::size_t VersionBlockCap = 64 * 1024;

class VersionBlock {
public:
    // The entries of a section's contents (never fails: bytes that hold no
    // entry give an empty block).
    static VersionBlock parse(std::string_view bytes);

    // The value at a query path, matched without regard to case, so
    // "OriginalFileName" finds "OriginalFilename"; nothing when the block
    // has no such path.
    std::optional<std::string> query(std::string_view path) const;

    // The first translation as eight upper-case hexadecimal digits, the
    // language followed by the code page (0409 and 04E4 give "040904E4");
    // nothing when the block has none that reads as one.
    std::optional<std::string> firstTranslation() const;
    // The string of a key under a translation: the value at
    // \StringFileInfo\<translation>\<key>.
    std::optional<std::string> stringValue(std::string_view translation,
                                           std::string_view key) const;

    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The contents of a named section of an ELF file (32 or 64 bits, either byte
// order). Only a regular file is read, so a pipe or a device never blocks
// the caller; every offset and size is checked against the file before it is
// read. Nothing when the file cannot be read, is no ELF file, has no such
// section (or one without contents), or the section is over cap.
std::optional<std::string> readElfSection(const std::string& filename, std::string_view sectionName,
                                          std::size_t cap);

// The version block of a file; nothing when it carries none.
std::optional<VersionBlock> readVersionBlock(const std::string& filename);

}  // namespace daybrook
