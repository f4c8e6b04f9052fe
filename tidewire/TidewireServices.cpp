#include "tidewire/TidewireServices.h"

#include "tidewire/frmClientDebug.h"

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/modDaybrookToolbar.h"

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

bool TidewireServices::DeleteEventFromDiary(const EventRecord& record, bool resend)
{
    return daybrook::DeleteEventFromDiary(record, resend);
}

bool TidewireServices::AddReceivedEvent(const std::string& line)
{
    return daybrook::AddReceivedEvent(line);
}

void TidewireServices::AppendChatText(const std::string& text, std::uint32_t colour,
                                      std::int16_t fontSize)
{
    daybrook::AppendChatText(text, colour, fontSize);
}

void TidewireServices::SearchLocalEvents(const std::string&, const std::string& text,
                                         const std::string&, const std::string&)
{
    notYet("search the local diary for " + text);
}

void TidewireServices::ShowClientDebug()
{
    ShowClientDebugWindow();
}

}  // namespace daybrook
