/*
 * Each procedure appends one text naming itself and its arguments to calls, in call order;
 * PlaceFormBesideToolbar and DeleteEventFromDiary also keep their argument, and the two diary
 * changes return answer.
 */
#include "common/RecordingToolbar.h"

namespace daybrook::test {

void RecordingToolbar::PlaceFormBesideToolbar(QWidget* form)
{
    placedForms.push_back(form);
    calls.push_back("PlaceFormBesideToolbar");
}

bool RecordingToolbar::DeleteEventFromDiary(const EventRecord& record, bool resend)
{
    deletedRecords.push_back(record);
    // The flag is written as True or False: "DeleteEventFromDiary True".
    calls.push_back(std::string("DeleteEventFromDiary ") + (resend ? "True" : "False"));
    return answer;
}

bool RecordingToolbar::AddReceivedEvent(const std::string& line)
{
    calls.push_back("AddReceivedEvent " + line);
    return answer;
}

void RecordingToolbar::AppendChatText(const std::string& text, std::uint32_t colour,
                                      std::int16_t fontSize)
{
    calls.push_back("AppendChatText " + std::to_string(colour) + " " + std::to_string(fontSize) +
                    " " + text);
}

void RecordingToolbar::SearchLocalEvents(const std::string& date, const std::string& text,
                                         const std::string& dateStart, const std::string& dateEnd)
{
    // date is left out of the text; only text, dateStart and dateEnd go in.
    calls.push_back("SearchLocalEvents " + text + " " + dateStart + " " + dateEnd);
}

void RecordingToolbar::ShowClientDebug()
{
    calls.push_back("ShowClientDebug");
}

}  // namespace daybrook::test
