#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "diary_store/modPIM_Interface.h"

class QWidget;

namespace daybrook {

// What the server exchange uses of the toolbar program: the state it shares
// with it and the procedures of the toolbar it calls back. The toolbar puts
// its own implementation in place at start-up (setToolbar); until then, and in
// programs without a toolbar, the calls do nothing but leave a trace line, and
// the diary changes say they were not made: the incoming files stay for the
// toolbar.

// Shared state of the toolbar, read and written by the exchange.
extern std::string glbSecurityLevel;   // [network] security, "1" when empty; read
                                       // again at every hand-over (SecurityLevelNow)
extern std::string glbPingEachMinute;  // [Network] PingEachMinute, upper case, "YES" when empty
extern bool gBoolSkipChangeRequest;    // the toolbar is handing over a change request itself
extern bool gBoolChatMode;             // the chat window is open
extern bool gBoolNewMessage;           // a message or booking came in, not yet looked at
extern bool gBoolDebugMode;            // trace lines go to the debug window
extern std::string glbRawLogFile;      // the raw usage log "diary.raw" in the program folder

class ToolbarServices {
public:
    virtual ~ToolbarServices() = default;

    // Moves the form next to the toolbar window.
    virtual void PlaceFormBesideToolbar(QWidget* form) = 0;
    // Removes the record's meeting from its month file and, when resend is
    // set, hands the month to the server. True when the meeting is gone
    // from the file.
    virtual bool DeleteEventFromDiary(const EventRecord& record, bool resend) = 0;
    // Adds a booked event (one record line) to the diary. True when the
    // diary holds it.
    virtual bool AddReceivedEvent(const std::string& line) = 0;
    // Appends text to the chat window in a colour (0x00BBGGRR) and, unless
    // fontSize is 0, a font size.
    virtual void AppendChatText(const std::string& text, std::uint32_t colour,
                                std::int16_t fontSize) = 0;
    // Searches the local month files between two "yyyymmdd" dates.
    virtual void SearchLocalEvents(const std::string& date, const std::string& text,
                                   const std::string& dateStart, const std::string& dateEnd) = 0;
    // Shows the hidden debug window without blocking.
    virtual void ShowClientDebug() = 0;

    // The toolbar window's controls the exchange works with, reached only
    // through here: the date picker above its list shown or hidden, the
    // users selected in the list (each followed by ", ", the user's own row
    // left out), and the check mark of its chat-mode menu item.
    virtual void showListDate(bool visible) = 0;
    virtual std::string selectedUsers() = 0;
    virtual void checkChatMode(bool checked) = 0;
};

ToolbarServices& theToolbar();
// nullptr goes back to the toolbar that does nothing.
void setToolbar(std::shared_ptr<ToolbarServices> toolbar);

}  // namespace daybrook
