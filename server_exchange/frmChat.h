#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QTextEdit;

namespace daybrook {

// Colours of the conversation, as 0x00BBGGRR.
constexpr std::uint32_t ChatBlue = 0xFF0000;
// The system's colour for grey (disabled) text, as 0x00BBGGRR.
std::uint32_t ChatGrayText();

// The chat window: the conversation above, the typing box below. A line is
// sent when the typing box ends with a line break, that is when Enter is
// pressed at its end. One window for the whole program; closing it ends chat
// mode and loses the conversation.
class frmChat : public QDialog {
    Q_OBJECT
public:
    explicit frmChat(QWidget* parent = nullptr);

    QTextEdit* txtMessages;
    QTextEdit* txtTalk;
    QLabel* lblUsers;  // the recipients, each followed by ", "
    QPushButton* cmdCancel;

    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void cmdCancel_Click();
    void txtTalk_Change();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape presses the hidden Cancel button.
    void reject() override;
};

// The chat window, loaded (made and its Form_Load run) when it is not.
frmChat* LoadChatWindow();
// The chat window when it is loaded, otherwise nullptr.
frmChat* LoadedChatWindow();

// Writes text at the end of the conversation in a colour (0x00BBGGRR) and,
// unless fontSize is 0, a font size in points; loads the window when needed,
// puts the caret at the end and gives the typing box the focus. The text goes
// straight into the box as plain text: the clipboard is never touched. The
// toolbar's AppendChatText is this.
void AppendTextToChatWindow(const std::string& text, std::uint32_t colour, std::int16_t fontSize);

}  // namespace daybrook
