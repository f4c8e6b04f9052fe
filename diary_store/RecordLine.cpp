#include "diary_store/modPIM_Interface.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "diary_store/EventIdentifiers.h"
#include "diary_store/StoreText.h"
#include "foundation/modLog.h"
#include "platform/TextConv.h"

namespace daybrook {

// ---- Record line -----------------------------------------------------------

bool isBlankRecord(const EventRecord& r)
{
    return trim(r.id).empty() && trim(r.Reference).empty() && trim(r.TimeEvent).empty() &&
           trim(r.details).empty();
}

namespace {

// The record writer's one rule for a field's bytes: character 31, CR, LF
// and NUL become blanks. Every byte is stored again, changed or not, so the
// loop needs no branch.
void blankFieldBreaks(char* begin, char* end)
{
    for (char* c = begin; c != end; ++c) {
        const char b = *c;
        *c = (b == RecordSeparator || b == '\r' || b == '\n' || b == '\0') ? ' ' : b;
    }
}

}  // namespace

void appendRecordField(std::string& line, const std::string& field, const std::string& separator)
{
    const std::size_t start = line.size();
    line += field;
    blankFieldBreaks(line.data() + start, line.data() + line.size());
    line += separator;
}

void keepAsStored(EventRecord& r)
{
    for (std::string* f : {&r.id, &r.DateEvent, &r.Reference, &r.TimeEvent, &r.length, &r.Action,
                           &r.ContactID, &r.url, &r.JobToDoID, &r.DateRemind, &r.TimeRemind,
                           &r.Priority, &r.status, &r.ActionToPerform, &r.details})
        blankFieldBreaks(f->data(), f->data() + f->size());
}

std::string FormatRecordLine(const EventRecord& r, const std::string& separator,
                             const std::string& suffix)
{
    if (isBlankRecord(r)) {
        WriteLog("This record does not have an id - " + r.DateEvent + " " + r.TimeEvent + " " +
                     r.details,
                 3);
        return {};
    }
    std::string line;
    line.reserve(r.id.size() + r.DateEvent.size() + r.Reference.size() + r.TimeEvent.size() +
                 r.length.size() + r.Action.size() + r.ContactID.size() + r.url.size() +
                 r.JobToDoID.size() + r.DateRemind.size() + r.TimeRemind.size() +
                 r.Priority.size() + r.status.size() + r.ActionToPerform.size() + r.details.size() +
                 15 * separator.size() + suffix.size());
    for (const std::string* f :
         {&r.id, &r.DateEvent, &r.Reference, &r.TimeEvent, &r.length, &r.Action, &r.ContactID,
          &r.url, &r.JobToDoID, &r.DateRemind, &r.TimeRemind, &r.Priority, &r.status,
          &r.ActionToPerform, &r.details})
        appendRecordField(line, *f, separator);
    line += suffix;
    return line;
}

namespace {

constexpr int FieldCount = RecordFieldCount;

// A negative value needs a minus sign: most lengths skip the conversion.
bool isNegativeLength(std::string_view length)
{
    return length.find('-') != std::string_view::npos && Val(std::string(length)) < 0;
}

// A length that would not fit the grid is repaired to the default; a long
// one is logged.
void repairLength(EventRecord& r)
{
    if (isNegativeLength(r.length)) {
        r.length = std::to_string(RepairedLengthMinutes);
    } else if (r.length.size() > 3) {
        WriteLog("Event on " + r.DateEvent + " at " + r.TimeEvent +
                     " has an invalid length - changing to 30 minute default" + CRLF + r.details,
                 0);
        r.length = std::to_string(RepairedLengthMinutes);
    }
}

// Assigns the fields of one line, given where its first separators stand
// (offsets from the line's start): each field ends at its separator, and a
// field without one comes back empty, as does any text after the last.
void assignFields(EventRecord& r, const char* line, const std::size_t* ends, int found)
{
    std::string* const fields[FieldCount] = {
        &r.id,         &r.DateEvent, &r.Reference, &r.TimeEvent,       &r.length,
        &r.Action,     &r.ContactID, &r.url,       &r.JobToDoID,       &r.DateRemind,
        &r.TimeRemind, &r.Priority,  &r.status,    &r.ActionToPerform, &r.details};
    std::size_t start = 0;
    for (int k = 0; k < found; ++k) {
        // Cleared and appended rather than assigned: a reload fills the
        // storage the field already has, without assign's overlap checks.
        fields[k]->clear();
        if (ends[k] > start) fields[k]->append(line + start, ends[k] - start);
        start = ends[k] + 1;
    }
    for (int k = found; k < FieldCount; ++k) fields[k]->clear();
    repairLength(r);
}

}  // namespace

bool isLengthRepaired(std::string_view length)
{
    return length.size() > 3 || isNegativeLength(length);
}

// Positions are unbounded: a line longer than 32,767 characters is read
// whole rather than cut.
void ParseRecordLine(std::string_view line, EventRecord& r)
{
    std::size_t ends[FieldCount];
    int found = 0;
    for (std::size_t pos = line.find(RecordSeparator);
         found < FieldCount && pos != std::string_view::npos;
         pos = line.find(RecordSeparator, pos + 1))
        ends[found++] = pos;
    assignFields(r, line.data(), ends, found);
}

std::size_t separatorCount(std::string_view line)
{
    const char* data = line.data();
    const std::size_t size = line.size();
    std::size_t count = 0;
    std::size_t pos = 0;
#ifdef __SSE2__
    // Looked at for lines that may hold joined records: sixteen bytes a step.
    const __m128i separator = _mm_set1_epi8(RecordSeparator);
    for (; pos + 16 <= size; pos += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        count += static_cast<std::size_t>(__builtin_popcount(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, separator)))));
    }
#endif
    for (; pos < size; ++pos) count += data[pos] == RecordSeparator;
    return count;
}

bool holdsWholeRecord(std::string_view line)
{
    int separators = 0;
    for (char c : line)
        if (c == RecordSeparator && ++separators == FieldCount) return true;
    return false;
}

bool isJoinedRecordsLine(std::string_view line)
{
    if (line.size() < ShortestJoinedRecords || line.back() != RecordSeparator) return false;
    const std::size_t separators = separatorCount(line);
    if (separators <= FieldCount || separators % FieldCount != 0) return false;
    std::size_t start = 0;
    int fields = 0;
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        if (line[pos] != RecordSeparator) continue;
        if (fields == 0 && !isEventIdentifier(line.substr(start, pos - start))) return false;
        if (++fields == FieldCount) fields = 0;
        start = pos + 1;
    }
    return true;
}

std::size_t parseRecordsInto(std::vector<EventRecord>& records, std::size_t first,
                             std::string_view bytes)
{
    std::size_t next = first;
    std::size_t lineStart = 0;
    std::size_t ends[FieldCount];
    std::size_t separators = 0;
    bool blankRead = false;
    auto slot = [&]() -> EventRecord& {
        if (next == records.size()) records.emplace_back();
        return records[next];
    };
    auto endLine = [&](std::size_t lineEnd, std::size_t nextStart) {
        const std::string_view line = bytes.substr(lineStart, lineEnd - lineStart);
        lineStart = nextStart;
        const int found = static_cast<int>(std::min<std::size_t>(separators, FieldCount));
        const bool joined = separators > FieldCount && isJoinedRecordsLine(line);
        separators = 0;
        if (joined) {
            forEachRecordIn(line, [&](std::string_view record) {
                ParseRecordLine(record, slot());
                ++next;
            });
            return;
        }
        // Of the lines that read as blank records (empty lines) one is kept,
        // as a month's first empty line is: more show nothing and no save
        // writes them, and a month of them would fill the memory.
        // A line without a separator is one of them, whatever it holds.
        if (found == 0 && blankRead) return;
        EventRecord& record = slot();
        assignFields(record, line.data(), ends, found);
        if (found == 0 || (isBlankText(record.id) && isBlankRecord(record))) {
            if (!blankRead) ++next;
            blankRead = true;
            return;
        }
        // Fewer fields than the writer writes: a record a crash cut short,
        // whose fields would make an event it never was.
        if (found == FieldCount) ++next;
    };
    scanRecordBytes(
        bytes,
        [&](std::size_t pos) {
            if (separators < FieldCount) ends[separators] = pos - lineStart;
            ++separators;
        },
        endLine);
    // A last line without its line end counts too.
    if (lineStart < bytes.size()) endLine(bytes.size(), bytes.size());
    return next;
}

bool IsPCFile(const EventRecord& r)
{
    return r.Action == "PCFile" || r.Reference == "PCFile";
}

bool IsMeeting(const EventRecord& r)
{
    return r.Action.compare(0, 7, "Meeting") == 0 || r.Reference.compare(0, 7, "Meeting") == 0;
}

}  // namespace daybrook
