#include "server_exchange/frmChat.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

namespace {

QPointer<frmChat>& chatWindow()
{
    static QPointer<frmChat> window;
    return window;
}

QColor fromBgr(std::uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The box holds every line break as one LF; typed, each was a CR LF.
std::string typedText(const QString& boxText)
{
    std::string text;
    for (char c : fromTyped(boxText)) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    return text;
}

}  // namespace

std::uint32_t ChatGrayText()
{
    const QColor c = greyTextColour();
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

frmChat::frmChat(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Chatting to [username]");

    // The label lies under the two boxes, as a label lies under controls.
    lblUsers = new QLabel(this);
    lblUsers->setObjectName("lblUsers");
    lblUsers->setTextFormat(Qt::PlainText);
    lblUsers->setGeometry(twipsRect(0, 1680, 1095, 255));

    txtMessages = new QTextEdit(this);
    txtMessages->setObjectName("txtMessages");
    txtMessages->setAcceptRichText(false);
    txtMessages->setGeometry(twipsRect(0, 0, 5175, 1335));

    txtTalk = new QTextEdit(this);
    txtTalk->setObjectName("txtTalk");
    txtTalk->setAcceptRichText(false);
    txtTalk->setGeometry(twipsRect(0, 1320, 5175, 735));
    connect(txtTalk, &QTextEdit::textChanged, this, [this] { txtTalk_Change(); });

    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(twipsRect(-11560, 1800, 1455, 495));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setFocusPolicy(Qt::NoFocus);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    resize(twipsToPixels(3525), twipsToPixels(2430));
}

void frmChat::Form_Load()
{
    gBoolChatMode = true;
    theToolbar().checkChatMode(true);
    theToolbar().PlaceFormBesideToolbar(this);
    show();
    QCoreApplication::processEvents();
    theToolbar().AppendChatText("Welcome to Tidewire Chat\r\n", ChatBlue, 12);
    theToolbar().AppendChatText(
        "if any of the users you are chatting to are offline, they will get the messages once "
        "they logon\r\n\r\n",
        ChatBlue, 10);
    // The caret waits on the line after the welcome's blank line, and the
    // box scrolled by pixels until that empty line showed, cutting the
    // welcome's first line at the top. The window opens on that first line;
    // the texts that come later are followed as they come.
    txtMessages->verticalScrollBar()->setValue(0);
}

void frmChat::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmChat::Form_Resize()
{
    // Worked in twips; a window too small for a box leaves that size alone.
    const int innerWidth = pixelsToTwips(width());
    const int innerHeight = pixelsToTwips(height());
    const int talkHeight = pixelsToTwips(txtTalk->height());
    const int talkTop = innerHeight - talkHeight - 25;
    if (talkTop >= 0) txtTalk->move(txtTalk->x(), twipsToPixels(talkTop));
    const int messagesHeight = innerHeight - pixelsToTwips(txtMessages->y()) - talkHeight - 50;
    if (messagesHeight >= 0)
        txtMessages->resize(txtMessages->width(), twipsToPixels(messagesHeight));
    for (QTextEdit* box : {txtTalk, txtMessages}) {
        const int boxWidth = innerWidth - pixelsToTwips(box->x()) - 25;
        if (boxWidth >= 0) box->resize(twipsToPixels(boxWidth), box->height());
    }
}

void frmChat::txtTalk_Change()
{
    const QString boxText = txtTalk->toPlainText();
    if (!boxText.endsWith('\n')) return;

    // Putting the text back raises this handler again; it ends at once, the
    // text no longer ending with a line break.
    const std::string line = StripLineBreaks(typedText(boxText));
    // Enter in an empty box: a message of blanks would reach the others as
    // nothing to read, and the server sets one without text aside.
    if (trim(line).empty()) {
        txtTalk->clear();
        return;
    }
    txtTalk->setPlainText(toDisplay(line));

    const QPointer<frmChat> self(this);
    theToolbar().AppendChatText(FormatDate(clockNow(), "hh:mm:ss") + " " + GetMyUserName() + ": ",
                                ChatGrayText(), 0);
    // The own line ends as a received one does, so the next stands under it.
    theToolbar().AppendChatText(line + CRLF, ChatBlue, 0);
    if (!self) return;
    const std::string recipients = fromTyped(lblUsers->text());
    SendMessageToUsers(recipients, line);
    // Sending lets window events run: the window may have been closed.
    if (self) txtTalk->clear();
}

void frmChat::cmdCancel_Click()
{
    gBoolChatMode = false;
    close();
}

void frmChat::reject()
{
    cmdCancel_Click();
}

void frmChat::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    // Not QDialog's own: that would go through reject() and the Cancel button.
    event->accept();
}

void frmChat::Form_Unload()
{
    gBoolChatMode = false;
    theToolbar().checkChatMode(false);
    // The window goes once the event loop runs; the next use loads a new one.
    if (chatWindow() == this) chatWindow() = nullptr;
}

frmChat* LoadedChatWindow()
{
    return chatWindow().data();
}

frmChat* LoadChatWindow()
{
    if (!chatWindow()) {
        // Known before its load runs, so that the load's own appends find it.
        chatWindow() = new frmChat();
        chatWindow()->Form_Load();
    }
    return chatWindow().data();
}

void AppendTextToChatWindow(const std::string& text, std::uint32_t colour, std::int16_t fontSize)
{
    frmChat* chat = LoadChatWindow();
    if (!chat) return;
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        plain += text[i] == '\r' ? '\n' : text[i];
    }
    QTextCursor cursor(chat->txtMessages->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format = cursor.charFormat();
    format.setForeground(fromBgr(colour));
    if (fontSize != 0) format.setFontPointSize(fontSize);
    cursor.insertText(toDisplay(plain), format);
    chat->txtMessages->setTextCursor(cursor);
    chat->txtTalk->setFocus();
}

}  // namespace daybrook
