#include "datatools/rawmill/DataFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "diary_store/MonthMerge.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The log lines of the check carry the window's caption.
const std::string Caller = "Check Datafiles";

std::string percentOf(std::int64_t part, std::int64_t whole)
{
    // A share of nothing is none, not an empty cell.
    if (whole == 0) return "0 %";
    return Format(static_cast<double>(part) / static_cast<double>(whole), "##0 %");
}

std::string countText(std::int64_t count)
{
    return Format(static_cast<double>(count), "###,###,##0");
}

// The system's general date: its short date and the time with seconds.
std::string generalDate(const QDateTime& moment)
{
    return QLocale::system().toString(moment.date(), QLocale::ShortFormat).toStdString() + " " +
           FormatDate(moment, "hh:mm:ss");
}

std::string readFailure(const CappedRead& read, int error)
{
    switch (read.status) {
        case ReadStatus::NotRegular:
            return "it is a link or not a plain file";
        case ReadStatus::TooBig:
            return "it is larger than 64 MB";
        case ReadStatus::Missing:
            return "it no longer exists";
        default:
            return std::strerror(error ? error : EIO);
    }
}

}  // namespace

RecordKind recordKindOf(const EventRecord& record)
{
    if (record.Reference != "PCFile")
        return record.DateRemind.empty() ? RecordKind::Normal : RecordKind::WithReminder;
    if (record.Action == "Usage" || record.Action == "View") return RecordKind::PCUsage;
    if (record.Action == "Edit") return RecordKind::FileEdit;
    return RecordKind::None;
}

std::uint32_t recordKindColour(RecordKind kind)
{
    switch (kind) {
        case RecordKind::WithReminder:
            return 0x000000FF;  // red
        case RecordKind::PCUsage:
            return 0x00008000;  // green
        case RecordKind::FileEdit:
            return 0x00FF0000;  // blue
        default:
            return 0x00000000;
    }
}

std::string FormatMinutesAsString(std::int64_t minuteCount)
{
    const std::int64_t hours =
        minuteCount >= 0 ? minuteCount / 60 : -((-minuteCount + 59) / 60);  // rounded down
    return Str(hours) + "hr " + Str(minuteCount - hours * 60) + " min";
}

std::vector<std::string> listDataFiles()
{
    std::vector<std::string> list;
    const std::int32_t count = CreateDiaryDataFileList({}, {}, list, true);
    std::vector<std::string> paths;
    for (std::int32_t i = 1; i <= count && i < static_cast<std::int32_t>(list.size()); ++i)
        if (!list[static_cast<std::size_t>(i)].empty())
            paths.push_back(list[static_cast<std::size_t>(i)]);
    return paths;
}

std::string dataFilesFoundText(std::size_t count)
{
    return Str(static_cast<std::int64_t>(count)) + " datafiles found";
}

std::array<std::string, 3> dataFileStats(const std::string& path)
{
    std::array<std::string, 3> lines{"Displaying    :" + path,
                                     "Last Modified :", "Filesize      :"};
    const QFileInfo info(QFile::decodeName(path.c_str()));
    if (!info.exists()) return lines;
    lines[1] += generalDate(info.lastModified());
    lines[2] += Format(static_cast<double>(info.size()), "###,###,###");
    return lines;
}

DataFileRecords readDataFileRecords(const std::string& path)
{
    DataFileRecords out;
    errno = 0;
    const CappedRead read = readFileCapped(path, MonthFileCap);
    if (read.status == ReadStatus::Missing) {
        out.status = DataFileRecords::Status::Missing;
        return out;
    }
    if (!read.ok()) {
        WriteLog(Caller + " - " + path + " was not read - " + readFailure(read, errno), 0);
        out.status = DataFileRecords::Status::Unreadable;
        return out;
    }
    return dataFileRecordsOf(read.bytes);
}

DataFileRecords dataFileRecordsOf(std::string_view bytes)
{
    DataFileRecords out;
    out.status = DataFileRecords::Status::Ok;
    // A line of joined records shows as the records it holds, as the diary
    // loads it.
    forEachRecordLine(bytes, [&](std::string_view line) {
        if (line.empty()) return;
        EventRecord record;
        ParseRecordLine(line, record);
        const RecordKind kind = recordKindOf(record);
        // An empty or non-numeric length adds nothing.
        const std::int64_t minutes = roundHalfEven(Val(record.length));
        out.lines.emplace_back(line);
        out.kinds.push_back(kind);
        ++out.total.records;
        out.total.minutes += minutes;
        if (kind == RecordKind::None) return;
        KindTotals& k = out.byKind[static_cast<std::size_t>(kind)];
        ++k.records;
        k.minutes += minutes;
    });
    return out;
}

std::array<SummaryRow, 5> summaryRows(const DataFileRecords& records)
{
    static const char* const titles[RecordKindCount] = {"Normal events", "Events with reminders",
                                                        "PC Usage", "File Edits"};
    const KindTotals& total = records.total;
    std::array<SummaryRow, 5> rows;
    rows[0] = {"Total Records",
               0,
               true,
               {countText(total.records), "100 %", FormatMinutesAsString(total.minutes), "100 %"}};
    for (std::size_t k = 0; k < RecordKindCount; ++k) {
        const KindTotals& kind = records.byKind[k];
        rows[k + 1] = {
            titles[k],
            recordKindColour(static_cast<RecordKind>(k)),
            false,
            {countText(kind.records), percentOf(kind.records, total.records),
             FormatMinutesAsString(kind.minutes), percentOf(kind.minutes, total.minutes)}};
    }
    return rows;
}

bool deleteRecordLines(const std::string& path, const std::vector<std::string>& shown,
                       const std::vector<bool>& ticked, std::string& reason, DataFileRecords* left)
{
    auto fail = [&](const std::string& why) {
        reason = why;
        WriteLog(Caller + " - the checked records were not deleted from " + path + " - " + why, 0);
        return false;
    };
    FileLock lock(path);
    if (!lock.locked()) return fail("the file is in use by another program");
    errno = 0;
    const CappedRead read = readFileCapped(path, MonthFileCap);
    if (!read.ok()) return fail(readFailure(read, errno));

    // A line is known by its bytes as the display cut it from the file,
    // whatever it holds: a record cut short or a line of stray bytes goes
    // when ticked as a whole record does. Of identical lines, the ticked
    // ones are known by their place among their copies.
    struct Copies {
        std::size_t shown = 0;
        std::vector<std::size_t> ticked;  // which of the shown copies
        std::size_t now = 0;
        std::vector<bool> drop;  // which of the file's copies go
    };
    std::unordered_map<std::string_view, Copies> copies;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        Copies& c = copies[shown[i]];
        if (i < ticked.size() && ticked[i]) c.ticked.push_back(c.shown);
        ++c.shown;
    }
    std::vector<std::string_view> lines;
    forEachRecordLine(read.bytes, [&](std::string_view line) {
        if (line.empty()) return;
        lines.push_back(line);
        if (auto it = copies.find(line); it != copies.end()) ++it->second.now;
    });
    // The file as it is now: lines another program added since stay where
    // they stand; of copies another program took away meanwhile as this
    // window did, the two are taken to be the same deletion.
    for (auto& [line, c] : copies) {
        if (c.ticked.empty()) continue;
        std::size_t left =
            c.now >= c.shown ? c.ticked.size() : c.now - std::min(c.now, c.shown - c.ticked.size());
        c.drop.assign(c.now, false);
        auto dropCopy = [&](std::size_t copy) {
            if (left == 0 || copy >= c.now || c.drop[copy]) return;
            c.drop[copy] = true;
            --left;
        };
        for (std::size_t copy : c.ticked) dropCopy(copy);
        // A ticked copy past the copies the file still holds: the last go.
        for (std::size_t copy = c.now; copy > 0 && left > 0; --copy) dropCopy(copy - 1);
    }
    std::string bytes;
    bytes.reserve(read.bytes.size());
    std::unordered_map<std::string_view, std::size_t> seen;
    for (std::string_view line : lines) {
        if (auto it = copies.find(line); it != copies.end() && !it->second.drop.empty())
            if (it->second.drop[seen[line]++]) continue;
        bytes += line;
        bytes += CRLF;
    }
    if (!fitsMonthCap(path, bytes.size(), Caller)) return fail(std::strerror(EFBIG));
    if (!writeFileAtomic(path, bytes)) return fail(std::strerror(errno));
    if (left) *left = dataFileRecordsOf(bytes);
    return true;
}

}  // namespace daybrook
