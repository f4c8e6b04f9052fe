#include "platform/VersionBlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/TextConv.h"

namespace daybrook {

VersionBlock VersionBlock::parse(std::string_view bytes)
{
    VersionBlock block;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t pathEnd = bytes.find('\0', at);
        if (pathEnd == std::string_view::npos) break;
        const std::size_t valueEnd = bytes.find('\0', pathEnd + 1);
        if (valueEnd == std::string_view::npos) break;
        std::string_view path = bytes.substr(at, pathEnd - at);
        if (path.empty()) {
            // Padding: a zero byte and nothing else; step over it alone, so
            // that an entry after it is still found.
            ++at;
            continue;
        }
        block.entries_.emplace_back(std::string(path),
                                    std::string(bytes.substr(pathEnd + 1, valueEnd - pathEnd - 1)));
        at = valueEnd + 1;
    }
    return block;
}

std::optional<std::string> VersionBlock::query(std::string_view path) const
{
    const std::string wanted(path);
    for (const auto& [entryPath, value] : entries_)
        if (equalsNoCase(entryPath, wanted)) return value;
    return std::nullopt;
}

std::optional<std::string> VersionBlock::firstTranslation() const
{
    const auto value = query("\\VarFileInfo\\Translation");
    if (!value || value->size() < 8 || (value->size() > 8 && (*value)[8] != ' '))
        return std::nullopt;
    const std::string digits = value->substr(0, 8);
    if (!std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return std::nullopt;
    // language x 65536 + code page, written with its leading zeros.
    char text[9];
    std::snprintf(text, sizeof text, "%08lX", std::stoul(digits, nullptr, 16));
    return std::string(text);
}

std::optional<std::string> VersionBlock::stringValue(std::string_view translation,
                                                     std::string_view key) const
{
    std::string path = "\\StringFileInfo\\";
    path.append(translation).append("\\").append(key);
    return query(path);
}

namespace {

// An open file closed on every way out.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Exactly size bytes at offset, going on after interrupted and short reads;
// false when the file ends first or a read fails.
bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Whether [offset, offset + size) lies inside a file of fileSize bytes,
// without letting the sum overflow.
bool fits(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    return offset <= fileSize && size <= fileSize - offset;
}

// Fields of the ELF headers in the file's byte order.
struct Decoder {
    bool bigEndian = false;

    std::uint64_t get(const unsigned char* at, int width) const
    {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            value |= static_cast<std::uint64_t>(at[i]) << shift;
        }
        return value;
    }
};

// Where the fields sit in the two classes of ELF file.
struct ElfLayout {
    std::size_t headerSize;
    std::size_t shoff, shoffWidth, shentsize, shnum, shstrndx;
    std::size_t sectionHeaderSize;
    std::size_t name, type, offset, size, link, wordWidth;
};
constexpr ElfLayout Elf32{52, 0x20, 4, 0x2E, 0x30, 0x32, 40, 0, 4, 16, 20, 24, 4};
constexpr ElfLayout Elf64{64, 0x28, 8, 0x3A, 0x3C, 0x3E, 64, 0, 4, 24, 32, 40, 8};

constexpr std::uint32_t SectionNoBits = 8;            // a section without contents in the file
constexpr std::uint64_t SectionIndexInLink = 0xFFFF;  // the name table's index lives in section 0
// No executable has more sections than this; a table beyond it is garbage.
constexpr std::uint64_t MaxSections = 1u << 20;

struct SectionHeader {
    std::uint64_t name = 0, type = 0, offset = 0, size = 0, link = 0;
};

}  // namespace

std::optional<std::string> readElfSection(const std::string& filename, std::string_view sectionName,
                                          std::size_t cap)
{
    // Without O_NONBLOCK the open of a pipe with no writer would wait.
    OpenFile file(::open(filename.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);

    unsigned char header[64] = {};
    if (fileSize < 16 || !readAt(file.fd(), header, 16, 0)) return std::nullopt;
    if (std::memcmp(header,
                    "\x7f"
                    "ELF",
                    4) != 0)
        return std::nullopt;
    const ElfLayout* layout = header[4] == 1 ? &Elf32 : header[4] == 2 ? &Elf64 : nullptr;
    if (!layout || (header[5] != 1 && header[5] != 2)) return std::nullopt;
    const Decoder decode{header[5] == 2};
    if (!fits(0, layout->headerSize, fileSize) || !readAt(file.fd(), header, layout->headerSize, 0))
        return std::nullopt;

    const std::uint64_t shoff = decode.get(header + layout->shoff, int(layout->shoffWidth));
    const std::uint64_t shentsize = decode.get(header + layout->shentsize, 2);
    std::uint64_t shnum = decode.get(header + layout->shnum, 2);
    std::uint64_t shstrndx = decode.get(header + layout->shstrndx, 2);
    if (shoff == 0 || shentsize < layout->sectionHeaderSize) return std::nullopt;

    auto sectionHeader = [&](std::uint64_t index) -> std::optional<SectionHeader> {
        std::vector<unsigned char> raw(layout->sectionHeaderSize);
        const std::uint64_t at = shoff + index * shentsize;
        if (at < shoff || !fits(at, raw.size(), fileSize) ||
            !readAt(file.fd(), raw.data(), raw.size(), at))
            return std::nullopt;
        const int word = int(layout->wordWidth);
        SectionHeader h;
        h.name = decode.get(raw.data() + layout->name, 4);
        h.type = decode.get(raw.data() + layout->type, 4);
        h.offset = decode.get(raw.data() + layout->offset, word);
        h.size = decode.get(raw.data() + layout->size, word);
        h.link = decode.get(raw.data() + layout->link, 4);
        return h;
    };

    // Files with very many sections keep the count and the name table's
    // index in section 0.
    if (shnum == 0 || shstrndx == SectionIndexInLink) {
        const auto first = sectionHeader(0);
        if (!first) return std::nullopt;
        if (shnum == 0) shnum = first->size;
        if (shstrndx == SectionIndexInLink) shstrndx = first->link;
    }
    if (shnum == 0 || shnum > MaxSections || shstrndx >= shnum ||
        !fits(shoff, shnum * shentsize, fileSize))
        return std::nullopt;

    const auto names = sectionHeader(shstrndx);
    if (!names || names->type == SectionNoBits || !fits(names->offset, names->size, fileSize))
        return std::nullopt;

    // A section's name is compared with its ending NUL, so a longer name
    // that begins with the one sought does not match.
    std::string wanted(sectionName);
    wanted.push_back('\0');
    std::string candidate(wanted.size(), '\0');
    for (std::uint64_t i = 0; i < shnum; ++i) {
        const auto section = sectionHeader(i);
        if (!section) return std::nullopt;
        if (!fits(section->name, wanted.size(), names->size)) continue;
        if (!readAt(file.fd(), candidate.data(), candidate.size(), names->offset + section->name))
            return std::nullopt;
        if (candidate != wanted) continue;
        if (section->type == SectionNoBits || section->size == 0 || section->size > cap ||
            !fits(section->offset, section->size, fileSize))
            return std::nullopt;
        std::string contents(static_cast<std::size_t>(section->size), '\0');
        if (!readAt(file.fd(), contents.data(), contents.size(), section->offset))
            return std::nullopt;
        return contents;
    }
    return std::nullopt;
}

std::optional<VersionBlock> readVersionBlock(const std::string& filename)
{
    const auto contents = readElfSection(filename, VersionSectionName, VersionBlockCap);
    if (!contents) return std::nullopt;
    return VersionBlock::parse(*contents);
}

}  // namespace daybrook
