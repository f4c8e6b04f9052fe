#include "diary_store/modPIM_Interface.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

#include "diary_store/EventIdentifiers.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Appends to one month file under its lock: the file is read once, and every
// record is tested for a duplicate and given its identifier against the file
// as read plus the lines queued before it, exactly as one append at a time
// would see them; flush() writes the queued lines in one append.
class MonthAppender {
public:
    MonthAppender(std::string file, bool manyRecords)
        : file_(std::move(file)), lock_(file_), indexed_(manyRecords)
    {
        if (!lock_.locked()) {
            WriteLog("AddDiaryRecord - cant lock " + file_ + " - nothing added", 0);
            return;
        }
        int error = 0;
        switch (readWholeFile(file_, original_, error)) {
            case ReadResult::CantOpen:
                thePrompt().messageBox("Cant open filename '" + file_ + "'", PromptButtons::OK,
                                       PromptIcon::None, "");
                WriteLog("AddDiaryRecord - cant read " + file_ + " - nothing added", 0);
                return;
            case ReadResult::ReadError:
                WriteLog("Diary File is blank (no big deal')  " + file_ + "'", 0);
                return;
            case ReadResult::Ok:
                break;
        }
        if (indexed_) forEachLine(original_, [this](std::string_view line) { remember(line); });
        ready_ = true;
    }

    const std::string& file() const { return file_; }
    bool ready() const { return ready_; }

    // Queues the record; false when it is a duplicate or gets no identifier.
    bool add(EventRecord& record, const QDate& date)
    {
        if (holdsEvent(storedField(record.DateEvent), storedField(record.TimeEvent),
                       storedField(record.details))) {
            WriteLog("AddDiaryRecord: Cant add " + record.details + "  - already exists", 3);
            return false;
        }
        std::string id = nextId(date);
        if (!id.empty() && id.back() == RecordSeparator) id.pop_back();
        // The date has used up its identifiers; createNextID has logged it.
        if (id.empty()) return false;
        record.id = id;
        std::string line = FormatRecordLine(record, std::string(1, RecordSeparator), "");
        if (trim(line).empty()) {
            WriteLog("Trying to add blank record - aborting", 0);
            return false;
        }
        WriteLog("AddDiaryRecord (File Append) to " + file_ + " - " + line, 3);

        const bool wasEmpty = original_.empty() && added_.empty();
        added_.push_back(std::move(line));
        const std::string& stored = added_.back();
        if (wasEmpty)
            ids_.clear();  // the first line now decides the letter
        else if (auto it = ids_.find(record.DateEvent); it != ids_.end())
            it->second.see(stored);
        if (indexed_) remember(stored);
        return true;
    }

    // Writes what was queued; false when the lines could not be appended.
    bool flush()
    {
        if (added_.empty()) return true;
        // A last line without its line end would otherwise swallow the first
        // new line.
        std::string bytes = !original_.empty() && original_.back() != '\n' ? CRLF : std::string();
        for (const std::string& line : added_) bytes += line + CRLF;
        bool ok = appendToFile(file_, bytes);
        if (!ok) {
            WriteLog("AddDiaryRecord - force all files to close to allow saving of diary record",
                     0);
            ok = appendToFile(file_, bytes);
        }
        if (!ok) {
            WriteLog("AddDiaryRecord - could not append to " + file_ + " -" +
                         Str(static_cast<std::int64_t>(added_.size())) + " event(s) not added",
                     0);
            return false;
        }
        glbDiaryFileTime = fileStamp(file_);
        return true;
    }

private:
    bool holdsEvent(const std::string& dateField, const std::string& timeField,
                    const std::string& detailsField) const
    {
        auto holds = [&](std::string_view line) {
            return lineHoldsEvent(line, dateField, timeField, detailsField);
        };
        if (indexed_) {
            // Only lines holding the details as a field can match.
            auto it =
                byField_.find(std::string_view(detailsField).substr(1, detailsField.size() - 2));
            if (it == byField_.end()) return false;
            return std::any_of(it->second.begin(), it->second.end(),
                               [&](std::uint32_t i) { return holds(lines_[i]); });
        }
        return textHoldsEvent(original_, dateField, timeField, detailsField) ||
               std::any_of(added_.begin(), added_.end(),
                           [&](const std::string& line) { return holds(line); });
    }

    // Indexes a line under every field that the details test could find:
    // the text between two separators, the first of them at 11 or later.
    void remember(std::string_view line)
    {
        const auto index = static_cast<std::uint32_t>(lines_.size());
        lines_.push_back(line);
        std::size_t open = line.find(RecordSeparator, 11);
        while (open != std::string_view::npos) {
            const std::size_t close = line.find(RecordSeparator, open + 1);
            if (close == std::string_view::npos) break;
            auto& where = byField_[line.substr(open + 1, close - open - 1)];
            if (where.empty() || where.back() != index) where.push_back(index);
            open = close;
        }
    }

    std::string nextId(const QDate& date)
    {
        const std::string key = yyyymmdd(date);
        auto it = ids_.find(key);
        if (it == ids_.end()) {
            std::string content = original_;
            if (!added_.empty() && !content.empty() && content.back() != '\n') content += CRLF;
            for (const std::string& line : added_) content += line + CRLF;
            it = ids_.emplace(key, scanIds(content, file_, date)).first;
        }
        return nextIdOf(it->second, date);
    }

    std::string file_;
    FileLock lock_;
    bool indexed_;
    bool ready_ = false;
    std::string original_;
    std::deque<std::string> added_;  // a deque keeps the lines where the index saw them
    std::vector<std::string_view> lines_;
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> byField_;
    std::map<std::string, IdScan> ids_;  // by date text
};

}  // namespace

bool EventInFile(const std::string& dateText, const std::string& timeText,
                 const std::string& details)
{
    std::string bytes;
    int error = 0;
    if (readWholeFile(glbCurrentDiaryFile, bytes, error) != ReadResult::Ok) return false;
    return textHoldsEvent(bytes, storedField(dateText), storedField(timeText),
                          storedField(details));
}

bool AddDiaryRecord(EventRecord& record)
{
    std::vector<bool> added;
    std::vector<EventRecord> one{record};
    AddDiaryRecords(one, &added);
    record = std::move(one.front());
    return added.front();
}

std::int32_t AddDiaryRecords(std::vector<EventRecord>& records, std::vector<bool>* added)
{
    if (added) added->assign(records.size(), false);
    if (records.empty()) return 0;
    if (glbCurrentDiaryFile.empty()) InitDiaryPaths("");

    std::unique_ptr<MonthAppender> appender;
    std::vector<std::size_t> queued;
    std::int32_t count = 0;
    auto flush = [&]() {
        if (appender && appender->flush()) {
            count += static_cast<std::int32_t>(queued.size());
            if (added)
                for (std::size_t i : queued) (*added)[i] = true;
        }
        queued.clear();
        appender.reset();
    };

    QDate fileMonth;
    for (std::size_t i = 0; i < records.size(); ++i) {
        EventRecord& record = records[i];
        QDate date;
        if (!parseRecordDate(record.DateEvent, date)) {
            WriteLog("AddDiaryRecord - '" + record.DateEvent +
                         "' is not a date (yyyymmdd) - not added: " + record.details,
                     0);
            continue;
        }
        if (!appender || date.year() != fileMonth.year() || date.month() != fileMonth.month()) {
            flush();
            glbCurrentDiaryFile = GetDiaryFileNameForDate(date);
            // An index of the file's fields pays for itself from a handful of
            // records on; fewer search the file's text directly.
            appender = std::make_unique<MonthAppender>(glbCurrentDiaryFile, records.size() >= 8);
            fileMonth = date;
        }
        if (appender->ready() && appender->add(record, date)) queued.push_back(i);
    }
    flush();
    return count;
}

}  // namespace daybrook
