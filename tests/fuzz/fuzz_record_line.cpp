// The record line reader, and the identifier scan, on any bytes as a month
// file.
#include <QDate>
#include <cstdlib>

#include "FuzzSupport.h"
#include "diary_store/StoreText.h"
#include "diary_store/modPIM_Interface.h"

using namespace daybrook;

namespace {

bool holdsLineBreakOrNul(const EventRecord& r)
{
    for (const std::string* f :
         {&r.id, &r.DateEvent, &r.Reference, &r.TimeEvent, &r.length, &r.Action, &r.ContactID,
          &r.url, &r.JobToDoID, &r.DateRemind, &r.TimeRemind, &r.Priority, &r.status,
          &r.ActionToPerform, &r.details})
        if (f->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Scratch::get();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string separator(1, RecordSeparator);

    EventRecord record;
    forEachLine(bytes, [&](std::string_view line) {
        ParseRecordLine(line, record);
        IsMeeting(record);
        IsPCFile(record);
        GetKeyFromID(record.id);
        // A record read back from its own line is the same record.
        const std::string written = FormatRecordLine(record, separator, "");
        if (written.empty() || holdsLineBreakOrNul(record)) return;
        EventRecord again;
        ParseRecordLine(written, again);
        if (!(again == record)) std::abort();
    });

    // The load's one pass reads as many records as the lines hold, read one
    // by one.
    std::size_t records = 0;
    bool blank = false;
    forEachRecordLine(bytes, [&](std::string_view line) {
        ParseRecordLine(line, record);
        if (isBlankRecord(record)) {
            records += blank ? 0 : 1;
            blank = true;
        } else if (holdsWholeRecord(line)) {
            ++records;
        }
    });
    std::vector<EventRecord> loaded;
    if (parseRecordsInto(loaded, 0, bytes) != records) std::abort();

    uniqueIDInText(bytes, "D200001.dat", QDate(2000, 1, 5));
    uniqueIDInText(bytes, "tasks.dat", QDate(2000, 1, 31));
    return 0;
}
