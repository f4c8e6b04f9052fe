#include "diary_store/modPIM_Interface.h"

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

void appendRecordField(std::string& line, const std::string& field, const std::string& separator)
{
    std::size_t start = line.size();
    line += field;
    for (std::size_t i = start; i < line.size(); ++i) {
        char c = line[i];
        if (c == RecordSeparator || c == '\r' || c == '\n' || c == '\0') line[i] = ' ';
    }
    line += separator;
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

void ParseRecordLine(std::string_view line, EventRecord& r)
{
    std::string* fields[] = {&r.id,        &r.DateEvent,       &r.Reference,  &r.TimeEvent,
                             &r.length,    &r.Action,          &r.ContactID,  &r.url,
                             &r.JobToDoID, &r.DateRemind,      &r.TimeRemind, &r.Priority,
                             &r.status,    &r.ActionToPerform, &r.details};
    // Positions are unbounded: a line longer than 32,767 characters is read
    // whole rather than cut.
    std::size_t pos = 0;
    bool more = true;
    for (std::string* field : fields) {
        std::size_t sep = more ? line.find(RecordSeparator, pos) : std::string_view::npos;
        if (sep == std::string_view::npos) {
            more = false;
            field->clear();
            continue;
        }
        field->assign(line.data() + pos, sep - pos);
        pos = sep + 1;
    }

    // A negative value needs a minus sign; most lengths skip the conversion.
    if (r.length.find('-') != std::string::npos && Val(r.length) < 0) r.length = "30";
    if (r.length.size() > 3) {
        WriteLog("Event on " + r.DateEvent + " at " + r.TimeEvent +
                     " has an invalid length - changing to 30 minute default" + CRLF + r.details,
                 0);
        r.length = "30";
    }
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
