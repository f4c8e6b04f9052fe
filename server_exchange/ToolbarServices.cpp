/*
 * Defines the toolbar state shared with the exchange and holds the single toolbar object that the
 * exchange calls through theToolbar(). The object sits in a function-local static shared pointer.
 * setToolbar replaces it, and theToolbar() puts a NoToolbar there whenever the pointer is empty.
 * NoToolbar answers every call with a level-3 log line naming the call, and returns false or an
 * empty string where a result is expected.
 */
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
    void showListDate(bool) override { trace("showListDate"); }
    std::string selectedUsers() override
    {
        trace("selectedUsers");
        return {};
    }
    void checkChatMode(bool) override { trace("checkChatMode"); }

private:
    static void trace(const char* what)
    {
        WriteLog(std::string("No toolbar in this program for ") + what, 3);
    }
};

// A function-local static is built on its first call, so the pointer exists whenever another file
// first asks for it.
std::shared_ptr<ToolbarServices>& currentToolbar()
{
    static std::shared_ptr<ToolbarServices> toolbar;
    return toolbar;
}

}  // namespace

ToolbarServices& theToolbar()
{
    auto& t = currentToolbar();
    // This also covers setToolbar(nullptr): the emptied pointer is refilled here, so the reference
    // returned never points at nothing.
    if (!t) t = std::make_shared<NoToolbar>();
    return *t;
}

void setToolbar(std::shared_ptr<ToolbarServices> toolbar)
{
    currentToolbar() = std::move(toolbar);
}

}  // namespace daybrook
