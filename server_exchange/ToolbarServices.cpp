#include "server_exchange/ToolbarServices.h"

#include "foundation/modLog.h"

namespace daybrook {

std::string glbSecurityLevel;
std::string glbPingEachMinute;
bool gBoolSkipChangeRequest = false;
bool gBoolChatMode = false;
bool gBoolNewMessage = false;
bool gBoolDebugMode = false;
std::string glbRawLogFile;

namespace {

// Programs that carry the exchange without a toolbar (the multi-user views,
// the presence checker) never reach these; a trace line shows if they do.
class NoToolbar : public ToolbarServices {
public:
    void PlaceFormBesideToolbar(QWidget*) override { trace("PlaceFormBesideToolbar"); }
    bool DeleteEventFromDiary(const EventRecord&, bool) override
    {
        trace("DeleteEventFromDiary");
        return false;
    }
    bool AddReceivedEvent(const std::string&) override
    {
        trace("AddReceivedEvent");
        return false;
    }
    void AppendChatText(const std::string&, std::uint32_t, std::int16_t) override
    {
        trace("AppendChatText");
    }
    void SearchLocalEvents(const std::string&, const std::string&, const std::string&,
                           const std::string&) override
    {
        trace("SearchLocalEvents");
    }
    void ShowClientDebug() override { trace("ShowClientDebug"); }

private:
    static void trace(const char* what)
    {
        WriteLog(std::string("No toolbar in this program for ") + what, 3);
    }
};

std::shared_ptr<ToolbarServices>& currentToolbar()
{
    static std::shared_ptr<ToolbarServices> toolbar;
    return toolbar;
}

}  // namespace

ToolbarServices& theToolbar()
{
    auto& t = currentToolbar();
    if (!t) t = std::make_shared<NoToolbar>();
    return *t;
}

void setToolbar(std::shared_ptr<ToolbarServices> toolbar)
{
    currentToolbar() = std::move(toolbar);
}

void RecordingToolbar::PlaceFormBesideToolbar(QWidget* form)
{
    placedForms.push_back(form);
    calls.push_back("PlaceFormBesideToolbar");
}

bool RecordingToolbar::DeleteEventFromDiary(const EventRecord& record, bool resend)
{
    deletedRecords.push_back(record);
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
    calls.push_back("SearchLocalEvents " + text + " " + dateStart + " " + dateEnd);
}

void RecordingToolbar::ShowClientDebug()
{
    calls.push_back("ShowClientDebug");
}

}  // namespace daybrook
