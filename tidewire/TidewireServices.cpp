/*
 * Implements the callbacks that the exchange makes into Tidewire. Each method either forwards to
 * the daybrook free function of the same name or acts on the toolbar window given at construction.
 * The toolbar pointer is not owned and is used without a null check, so it must stay valid as long
 * as this object is used.
 */
#include "tidewire/TidewireServices.h"

#include <QAction>
#include <QDateEdit>

#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "server_exchange/modNetworkClient.h"
#include "tidewire/frmClientDebug.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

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

// The date argument is ignored. The text is copied because the local search upper-cases its
// argument in place.
void TidewireServices::SearchLocalEvents(const std::string&, const std::string& text,
                                         const std::string& dateStart, const std::string& dateEnd)
{
    std::string find = text;
    daybrook::SearchLocalEvents(find, dateStart, dateEnd);
}

void TidewireServices::ShowClientDebug()
{
    ShowClientDebugWindow();
}

void TidewireServices::showListDate(bool visible)
{
    toolbar_->dtDate->setVisible(visible);
}

std::string TidewireServices::selectedUsers()
{
    return GetSelectedUsers(toolbar_->lstDisplay, false);
}

void TidewireServices::checkChatMode(bool checked)
{
    // The action is made checkable first, because Qt ignores setChecked on an action that is not
    // checkable.
    toolbar_->mnuNetworkChatmode->setCheckable(true);
    toolbar_->mnuNetworkChatmode->setChecked(checked);
}

}  // namespace daybrook
