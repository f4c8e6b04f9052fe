#pragma once

#include "server_exchange/ToolbarServices.h"

namespace daybrook {

class frmNetToolbarMain;

// What the exchange calls back in Tidewire: pop-ups placed beside the
// toolbar window, the changes to the diary, chat text into the chat window,
// the local search and the debug window.
class TidewireServices : public ToolbarServices {
public:
    explicit TidewireServices(frmNetToolbarMain* toolbar) : toolbar_(toolbar) {}

    void PlaceFormBesideToolbar(QWidget* form) override;
    bool DeleteEventFromDiary(const EventRecord& record, bool resend) override;
    bool AddReceivedEvent(const std::string& line) override;
    void AppendChatText(const std::string& text, std::uint32_t colour,
                        std::int16_t fontSize) override;
    void SearchLocalEvents(const std::string& date, const std::string& text,
                           const std::string& dateStart, const std::string& dateEnd) override;
    void ShowClientDebug() override;
    void showListDate(bool visible) override;
    std::string selectedUsers() override;
    void checkChatMode(bool checked) override;

private:
    frmNetToolbarMain* toolbar_;
};

}  // namespace daybrook
