#include "tidewire/TidewireServices.h"

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "server_exchange/frmChat.h"
#include "tidewire/frmNetToolbarMain.h"

namespace daybrook {

namespace {

void notYet(const std::string& what)
{
    WriteLog("Tidewire cannot " + what + " yet", 0);
}

}  // namespace

void TidewireServices::PlaceFormBesideToolbar(QWidget* form)
{
    daybrook::PlaceFormBesideToolbar(toolbar_, form);
}

// Until the toolbar changes the diary itself, nothing is applied: the
// exchange keeps the change or booking in its file for a later poll.
bool TidewireServices::DeleteEventFromDiary(const EventRecord& record, bool, bool)
{
    notYet("delete the event " + record.id + " of another user's change");
    return false;
}

bool TidewireServices::AddReceivedEvent(const std::string& line)
{
    notYet("add a booked event: " + line);
    return false;
}

void TidewireServices::AppendChatText(const std::string& text, std::uint32_t colour,
                                      std::int16_t fontSize)
{
    AppendTextToChatWindow(text, colour, fontSize);
}

void TidewireServices::SearchLocalEvents(const std::string&, const std::string& text,
                                         const std::string&, const std::string&)
{
    notYet("search the local diary for " + text);
}

void TidewireServices::ShowClientDebug()
{
    notYet("show the debug window");
}

}  // namespace daybrook
