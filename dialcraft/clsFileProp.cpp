/*
 * Gathers one file's properties in a single pass: statx gives the times, size and attribute flags,
 * a version block, when the file has one, gives the descriptive strings, and the MIME database
 * gives the type name. Each call with a name resets every field except the version strings, which
 * change only where the block holds them.
 */
#include "dialcraft/clsFileProp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMimeDatabase>
#include <utility>

#include "platform/Files.h"
#include "platform/TextConv.h"
#include "platform/VersionBlock.h"

namespace daybrook {

namespace {

// The file system's zero time, which a file that is not found gives.
const QDateTime ZeroTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);

QDateTime utcTime(const struct statx_timestamp& stamp)
{
    // Only whole seconds are kept; the nanosecond part is dropped.
    return QDateTime::fromSecsSinceEpoch(stamp.tv_sec, Qt::UTC);
}

}  // namespace

bool clsFileProp::FindFileInfo(const std::string& strFilename, bool bLargeIcon)
{
    if (strFilename.empty()) return false;

    struct statx st {};
    const bool found = ::statx(AT_FDCWD, strFilename.c_str(), AT_STATX_SYNC_AS_STAT,
                               STATX_BASIC_STATS | STATX_BTIME, &st) == 0;

    QDateTime created = ZeroTime, written = ZeroTime, accessed = ZeroTime;
    if (found) {
        // The birth time is used only when the kernel marks it present in stx_mask; otherwise the
        // status-change time stands in.
        created = utcTime((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime);
        written = utcTime(st.stx_mtime);
        accessed = utcTime(st.stx_atime);
    }
    CreationTime_ = FormatDate(created, "d/m/yyyy h:n:s");
    LastWriteTime_ = FormatDate(written, "d/m/yyyy h:n:s");
    LastAccessTime_ = FormatDate(accessed, "d/m/yyyy");

    const std::string name = fileNameOf(strFilename);
    // Only the owner's write bit counts, whoever the caller is.
    ReadOnly_ = found && !(st.stx_mode & S_IWUSR);
    // A leading dot hides a name; "." is ruled out by the length test and ".." by the comparison.
    Hidden_ = found && name.size() > 1 && name[0] == '.' && name != "..";
    Directory_ = found && S_ISDIR(st.stx_mode);
    // The compressed bit counts only where stx_attributes_mask says the file system reports it.
    Compress_ = found && (st.stx_attributes & st.stx_attributes_mask & STATX_ATTR_COMPRESSED);
    Normal_ = found && S_ISREG(st.stx_mode) && !ReadOnly_ && !Hidden_ && !Compress_;
    // These three have no counterpart in the stat data and are always false.
    System_ = Archive_ = Temporary_ = false;

    filename_ = toUpper(strFilename);
    ByteSize_ = Format(found ? static_cast<double>(st.stx_size) : 0.0, "###,###,###") + " bytes";

    // A string the block lacks keeps its value, as does each of them when
    // the file has no block.
    if (const auto block = found ? readVersionBlock(strFilename) : std::nullopt) {
        // Only the strings of the first translation are read.
        if (const auto translation = block->firstTranslation()) {
            const std::pair<const char*, std::string*> strings[] = {
                {"CompanyName", &CompanyName_},       {"FileDescription", &FileDescription_},
                {"FileVersion", &FileVersion_},       {"InternalName", &InternalName_},
                {"LegalCopyright", &LegalCopyright_}, {"OriginalFilename", &OriginalFileName_},
                {"ProductName", &ProductName_},       {"ProductVersion", &ProductVersion_}};
            for (const auto& [key, property] : strings)
                if (auto value = block->stringValue(*translation, key)) *property = *value;
        }
    }

    FileType_ =
        found ? QMimeDatabase()
                    .mimeTypeForFile(QFile::decodeName(QByteArray::fromStdString(strFilename)))
                    .comment()
                    .toStdString()
              : std::string();
    (void)bLargeIcon;
    IconIndex_ = 0;
    return found;
}

}  // namespace daybrook
