#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server_exchange/ToolbarServices.h"

class QWidget;

namespace daybrook::test {

// A toolbar for tests: it records each call of its procedures as one text
// ("AddReceivedEvent <line>", ...) and does nothing else; the diary changes
// answer `answer`. What the exchange does to the toolbar window's controls
// is kept in the members below instead, and the selected users are
// `selected`.
class RecordingToolbar : public ToolbarServices {
public:
    void PlaceFormBesideToolbar(QWidget* form) override;
    bool DeleteEventFromDiary(const EventRecord& record, bool resend) override;
    bool AddReceivedEvent(const std::string& line) override;
    void AppendChatText(const std::string& text, std::uint32_t colour,
                        std::int16_t fontSize) override;
    void SearchLocalEvents(const std::string& date, const std::string& text,
                           const std::string& dateStart, const std::string& dateEnd) override;
    void ShowClientDebug() override;
    void showListDate(bool visible) override { listDateShown = visible; }
    std::string selectedUsers() override { return selected; }
    void checkChatMode(bool checked) override { chatModeChecked = checked; }

    std::vector<std::string> calls;
    std::vector<QWidget*> placedForms;
    std::vector<EventRecord> deletedRecords;
    bool answer = true;
    bool listDateShown = false;
    bool chatModeChecked = false;
    std::string selected;
};

}  // namespace daybrook::test
