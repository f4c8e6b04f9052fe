#include "diary_store/modPIM_Interface.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

#include "diary_store/EventIdentifiers.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/Append.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// A hash of a field's text, eight bytes a step.
std::uint64_t fieldHash(const char* data, std::size_t size)
{
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ (size * 0xff51afd7ed558ccdull);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        h = (h ^ word) * 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, data + i, size - i);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 32);
}

// The lengths of the details (or urls) a batch looks for. The duplicate
// test finds a text only in a field of its own length, so only fields of
// those lengths need indexing: in a month of short fields, a few per line.
class FieldLengths {
public:
    void add(std::size_t length)
    {
        if (length < Short)
            short_[length] = true;
        else
            anyLong_ = true;
    }
    bool has(std::size_t length) const { return length < Short ? short_[length] : anyLong_; }

private:
    static constexpr std::size_t Short = 1024;
    std::bitset<Short> short_;
    bool anyLong_ = false;
};

// The lines of a month file by the fields its duplicate test can find the
// details (or urls) in: every text between two separators, the first of
// them at 11 or later, of a length the batch looks for. One flat table of
// hashes with the lines chained behind each slot: nothing is allocated per
// line or field.
class FieldIndex {
public:
    FieldIndex(const FieldLengths& lengths, std::size_t bytes) : lengths_(lengths)
    {
        rebuild(bytes / 32);
        lines_.reserve(bytes / 100 + 16);
    }

    // Indexes the lines of the bytes (cut as forEachLine cuts them) in one
    // pass, and shows each line to onLine. A line with no field of a length
    // looked for is not kept: a month of blank lines costs nothing.
    template <class F>
    void addLines(std::string_view bytes, F&& onLine)
    {
        // Kept in locals, not members, so that the pass over every
        // separator of the month runs in registers.
        std::size_t lineStart = 0, open = 0, firstOpen = 11;
        auto line = static_cast<std::uint32_t>(lines_.size());
        bool indexed = false;
        const FieldLengths& lengths = lengths_;
        auto endLine = [&](std::size_t end, std::size_t next) {
            const std::string_view text = bytes.substr(lineStart, end - lineStart);
            if (indexed) {
                lines_.push_back(text);
                ++line;
            }
            onLine(text);
            indexed = false;
            lineStart = next;
            open = 0;
            firstOpen = lineStart + 11;
        };
        scanRecordBytes(
            bytes,
            [&](std::size_t pos) {
                // A field between two separators, the first at 11 or later.
                if (open >= firstOpen && lengths.has(pos - open - 1)) {
                    insert(fieldHash(bytes.data() + open + 1, pos - open - 1), line);
                    indexed = true;
                }
                open = pos;
            },
            endLine);
        if (lineStart < bytes.size()) endLine(bytes.size(), bytes.size());
    }

    // True when f holds for a line indexed under the field's text.
    template <class F>
    bool anyLineWith(std::string_view field, F&& f) const
    {
        const std::uint64_t h = fieldHash(field.data(), field.size());
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        for (std::uint32_t e = heads_[h & mask_]; e != NoEntry; e = entries_[e].next)
            if (entries_[e].tag == tag && f(lines_[entries_[e].line])) return true;
        return false;
    }

private:
    static constexpr std::uint32_t NoEntry = 0xffffffffu;
    struct Entry {
        std::uint32_t tag, line, next, slotHash;
    };

    void insert(std::uint64_t h, std::uint32_t line)
    {
        const auto slot = static_cast<std::size_t>(h & mask_);
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        if (entries_.size() * 2 >= heads_.size()) {
            rebuild(heads_.size() * 2);
            return insert(h, line);
        }
        entries_.push_back({tag, line, heads_[slot], static_cast<std::uint32_t>(h)});
        heads_[slot] = static_cast<std::uint32_t>(entries_.size() - 1);
    }

    void rebuild(std::size_t minSlots)
    {
        std::size_t size = 1024;
        while (size < minSlots) size *= 2;
        heads_.assign(size, NoEntry);
        mask_ = size - 1;
        for (std::uint32_t e = 0; e < entries_.size(); ++e) {
            const std::size_t slot = entries_[e].slotHash & mask_;
            entries_[e].next = heads_[slot];
            heads_[slot] = e;
        }
    }

    const FieldLengths& lengths_;
    std::vector<std::string_view> lines_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> heads_;
    std::size_t mask_ = 0;
};

// Appends to one month file under its lock: the file is read once, and every
// record is tested for a duplicate and given its identifier against the file
// as read plus the lines queued before it, exactly as one append at a time
// would see them; flush() writes the queued lines in one append.
class MonthAppender {
public:
    // With lengths (a batch of many records) the file's fields are indexed
    // and the identifiers of all its dates found at once.
    MonthAppender(std::string file, const FieldLengths* lengths)
        : file_(std::move(file)), lock_(file_)
    {
        if (!lock_.locked()) {
            WriteLog("AddDiaryRecord - cant lock " + file_ + " - nothing added", 0);
            return;
        }
        MonthRead read = readMonthFile(file_);
        switch (read.result) {
            case ReadResult::Refused:
                full_ = read.tooBig;
                reportRefusedMonth("AddDiaryRecord", file_, read);
                return;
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
        original_ = std::move(read.bytes);
        ids_.emplace(original_, file_, lengths != nullptr);
        if (lengths) {
            index_.emplace(*lengths, original_.size());
            index_->addLines(original_, [this](std::string_view line) {
                forEachRecordIn(line, [this](std::string_view record) { ids_->see(record); });
            });
        }
        ready_ = true;
    }

    bool ready() const { return ready_; }
    // The file is at the readers' cap: what it was refused was refused for
    // want of room.
    bool full() const { return full_; }

    // Queues the record (Added until flush() says otherwise), or tells why
    // not; key is the text that, with its date and time, tells whether the
    // file holds it already.
    AddOutcome add(EventRecord& record, const QDate& date, const std::string& key)
    {
        if (holdsEvent(storedField(record.DateEvent), storedField(record.TimeEvent),
                       storedField(key))) {
            if (glbLogLevel >= 3)
                WriteLog("AddDiaryRecord: Cant add " + record.details + "  - already exists", 3);
            return AddOutcome::AlreadyThere;
        }
        std::string id = ids_->next(date);
        if (!id.empty() && id.back() == RecordSeparator) id.pop_back();
        // The date has used up its identifiers; createNextID has logged it.
        if (id.empty()) return AddOutcome::Failed;
        record.id = id;
        std::string line = FormatRecordLine(record, std::string(1, RecordSeparator), "");
        if (trim(line).empty()) {
            WriteLog("Trying to add blank record - aborting", 0);
            return AddOutcome::Failed;
        }
        if (glbLogLevel >= 3)
            WriteLog("AddDiaryRecord (File Append) to " + file_ + " - " + line, 3);

        added_.push_back(std::move(line));
        const std::string& stored = added_.back();
        ids_->see(stored);
        if (index_) index_->addLines(stored, [](std::string_view) {});
        return AddOutcome::Added;
    }

    // Writes what was queued; false when the lines could not be appended.
    bool flush()
    {
        if (added_.empty()) return true;
        std::string lines;
        for (const std::string& line : added_) {
            lines += line;
            lines += CRLF;
        }
        // A last line without its line end would otherwise swallow the first
        // new line, and a torn one would stay in the middle of the file.
        const std::optional<std::string> bytes =
            cutTornTailForAppend(file_, original_, lines, "AddDiaryRecord");
        full_ = !bytes && errno == EFBIG;
        bool ok = bytes && appendToFile(file_, *bytes);
        if (!ok && bytes) {
            WriteLog("AddDiaryRecord - force all files to close to allow saving of diary record",
                     0);
            ok = appendToFile(file_, *bytes);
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
                    const std::string& keyField) const
    {
        auto holds = [&](std::string_view line) {
            return lineHoldsEvent(line, dateField, timeField, keyField);
        };
        if (index_) {
            // Only lines holding the key as a field can match.
            return index_->anyLineWith(std::string_view(keyField).substr(1, keyField.size() - 2),
                                       holds);
        }
        return textHoldsEvent(original_, dateField, timeField, keyField) ||
               std::any_of(added_.begin(), added_.end(),
                           [&](const std::string& line) { return holds(line); });
    }

    std::string file_;
    FileLock lock_;
    bool ready_ = false;
    bool full_ = false;
    std::string original_;
    std::deque<std::string> added_;  // a deque keeps the lines where the index saw them
    std::optional<MonthIds> ids_;
    std::optional<FieldIndex> index_;
};

const std::string& sameEventKey(const EventRecord& record, SameEventBy sameBy)
{
    return sameBy == SameEventBy::Url && !record.url.empty() ? record.url : record.details;
}

}  // namespace

bool EventInFile(const std::string& dateText, const std::string& timeText,
                 const std::string& details)
{
    const MonthRead read = readMonthFile(glbCurrentDiaryFile);
    if (read.result != ReadResult::Ok) return false;
    return textHoldsEvent(read.bytes, storedField(dateText), storedField(timeText),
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

std::int32_t AddDiaryRecords(std::vector<EventRecord>& records, std::vector<bool>* added,
                             std::vector<AddOutcome>* outcomes, SameEventBy sameBy)
{
    if (added) added->assign(records.size(), false);
    if (outcomes) outcomes->assign(records.size(), AddOutcome::Failed);
    if (records.empty()) return 0;
    if (glbCurrentDiaryFile.empty()) InitDiaryPaths("");

    // An index of the file's fields pays for itself from a handful of
    // records on; fewer search the file's text directly.
    std::optional<FieldLengths> lengths;
    if (records.size() >= 8) {
        lengths.emplace();
        for (const EventRecord& record : records) lengths->add(sameEventKey(record, sameBy).size());
    }
    std::unique_ptr<MonthAppender> appender;
    std::vector<std::size_t> queued;
    std::int32_t count = 0;
    auto flush = [&]() {
        if (appender && appender->flush()) {
            count += static_cast<std::int32_t>(queued.size());
            for (std::size_t i : queued) {
                if (added) (*added)[i] = true;
                if (outcomes) (*outcomes)[i] = AddOutcome::Added;
            }
        } else if (appender && appender->full() && outcomes) {
            for (std::size_t i : queued) (*outcomes)[i] = AddOutcome::Full;
        }
        queued.clear();
        appender.reset();
    };

    std::string fileMonth;  // yyyymm of the appender's file
    for (std::size_t i = 0; i < records.size(); ++i) {
        EventRecord& record = records[i];
        QDate date;
        if (!parseRecordDate(record.DateEvent, date)) {
            WriteLog(
                "AddDiaryRecord - '" + record.DateEvent +
                    "' is not a date (yyyymmdd) from 1900 to 2999 - not added: " + record.details,
                0);
            continue;
        }
        if (!appender || record.DateEvent.compare(0, 6, fileMonth) != 0) {
            flush();
            glbCurrentDiaryFile = GetDiaryFileNameForDate(date);
            appender =
                std::make_unique<MonthAppender>(glbCurrentDiaryFile, lengths ? &*lengths : nullptr);
            fileMonth = record.DateEvent.substr(0, 6);
        }
        if (!appender->ready()) {
            if (appender->full() && outcomes) (*outcomes)[i] = AddOutcome::Full;
            continue;
        }
        const AddOutcome outcome = appender->add(record, date, sameEventKey(record, sameBy));
        if (outcome == AddOutcome::Added)
            queued.push_back(i);
        else if (outcomes)
            (*outcomes)[i] = outcome;
    }
    flush();
    return count;
}

}  // namespace daybrook
