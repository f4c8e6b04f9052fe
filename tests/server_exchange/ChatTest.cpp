#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include "server_exchange/ExchangeWindowsEnv.h"

namespace daybrook::test {
namespace {

class ChatTest : public ExchangeWindowsEnv {
protected:
    void SetUp() override
    {
        ExchangeWindowsEnv::SetUp();
        gBoolServerAlive = true;
    }

    static void press(QWidget* target, Qt::Key key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
    }
    // Types into the talk box at its caret, as the user does.
    static void type(frmChat* chat, const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(chat->txtTalk, &down);
        }
    }
    std::vector<std::string> chatTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& call : toolbar->calls)
            if (call.rfind("AppendChatText ", 0) == 0) texts.push_back(call.substr(15));
        return texts;
    }
    std::string sentMessage() const { return readFile(aliceFolder + "message.txt"); }
    static std::string colourText(std::uint32_t colour) { return std::to_string(colour); }
};

TEST_F(ChatTest, StartOpensTheOneWindowAndTurnsChatModeOn)
{
    StartChat("bob, ");
    frmChat* chat = LoadedChatWindow();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(gBoolChatMode);
    EXPECT_TRUE(toolbar->chatModeChecked);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_FALSE(chat->isModal());
    EXPECT_EQ(chat->windowTitle(), "Chatting to bob, ");
    EXPECT_EQ(chat->lblUsers->text(), "bob, ");
    EXPECT_EQ(toolbar->placedForms, std::vector<QWidget*>{chat});
    const std::vector<std::string> welcome = {
        colourText(ChatBlue) + " 12 Welcome to Tidewire Chat\r\n",
        colourText(ChatBlue) +
            " 10 if any of the users you are chatting to are offline, they will get the "
            "messages once they logon\r\n\r\n"};
    EXPECT_EQ(chatTexts(), welcome);

    // A second start keeps the window and its conversation; with the server
    // down the caption says the lines are only sent.
    gBoolServerAlive = false;
    StartChat("carol, ");
    EXPECT_EQ(LoadedChatWindow(), chat);
    EXPECT_EQ(chat->windowTitle(), "Send Message to carol, ");
    EXPECT_EQ(chatTexts().size(), 2u);
}

TEST_F(ChatTest, WithoutRecipientsOrNetworkFolderNoWindowOpens)
{
    // Nothing selected but the user's own row: the box tells the own name.
    StartChat("");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Your username is\r\nalice");
    EXPECT_EQ(prompt->records()[0].title, "");
    EXPECT_EQ(LoadedChatWindow(), nullptr);

    gBoolNetworkPathFound = false;
    StartChat("bob, ");
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].title, "The Network Path cannot be found");
    EXPECT_EQ(prompt->records()[1].icon, PromptIcon::Information);
    EXPECT_EQ(prompt->records()[1].text,
              "You cant enter enter Chatmode or send Messages\r\n"
              "because the network directory cannot be found\r\n"
              "This is probably caused by the server PC being\r\n"
              "turned off, or it may be that the directory isnt\r\n"
              "setup correctly");
    EXPECT_FALSE(gBoolChatMode);
    EXPECT_EQ(LoadedChatWindow(), nullptr);

    // The users selected in the toolbar's list are the recipients when none
    // are given.
    gBoolNetworkPathFound = true;
    toolbar->selected = "bob, carol, ";
    StartChat("");
    ASSERT_NE(LoadedChatWindow(), nullptr);
    EXPECT_EQ(LoadedChatWindow()->lblUsers->text(), "bob, carol, ");
}

TEST_F(ChatTest, EnterAtTheEndSendsTheLineWithBreaksAsBlanks)
{
    StartChat("bob, ");
    frmChat* chat = LoadedChatWindow();
    toolbar->calls.clear();

    type(chat, "abcd");
    // Enter in the middle of the text sends nothing.
    chat->txtTalk->moveCursor(QTextCursor::Start);
    chat->txtTalk->moveCursor(QTextCursor::Right);
    press(chat->txtTalk, Qt::Key_Return);
    EXPECT_EQ(chat->txtTalk->toPlainText(), "a\nbcd");
    EXPECT_TRUE(chatTexts().empty());
    EXPECT_FALSE(fileExists(aliceFolder + "message.txt"));

    chat->txtTalk->moveCursor(QTextCursor::End);
    press(chat->txtTalk, Qt::Key_Return);
    const std::string sent = "a  bcd  ";
    // The conversation shows the line ending as a received one ends.
    EXPECT_EQ(chatTexts(),
              (std::vector<std::string>{colourText(ChatGrayText()) + " 0 09:05:07 alice: ",
                                        colourText(ChatBlue) + " 0 " + sent + "\r\n"}));
    EXPECT_EQ(sentMessage(), "bob,  , \r\n20000101 09:05:07\r\n" + sent + "\r\n");
    EXPECT_EQ(chat->txtTalk->toPlainText(), "");
}

// A line of nothing but blanks once its line breaks are blanks (Enter in the
// empty box, or after blanks, or twice) is neither shown, sent nor logged.
TEST_F(ChatTest, EnterWithNothingTypedSendsNothing)
{
    StartChat("bob, ");
    frmChat* chat = LoadedChatWindow();
    toolbar->calls.clear();

    press(chat->txtTalk, Qt::Key_Return);
    EXPECT_EQ(chat->txtTalk->toPlainText(), "");
    type(chat, "  ");
    press(chat->txtTalk, Qt::Key_Return);
    EXPECT_EQ(chat->txtTalk->toPlainText(), "");
    chat->txtTalk->setPlainText("\n\n");
    EXPECT_EQ(chat->txtTalk->toPlainText(), "");

    EXPECT_TRUE(chatTexts().empty());
    EXPECT_FALSE(fileExists(aliceFolder + "message.txt"));
    EXPECT_FALSE(fileExists(data + "messages.log"));

    // The box takes the next line as usual.
    type(chat, "hi");
    press(chat->txtTalk, Qt::Key_Return);
    EXPECT_EQ(sentMessage(), "bob,  , \r\n20000101 09:05:07\r\nhi  \r\n");
}

// Lines sent one after the other stand on lines of their own, and a received
// message after them on its own too.
TEST_F(ChatTest, SentLinesStandOnLinesOfTheirOwn)
{
    setToolbar(std::make_shared<ChatToolbar>());
    StartChat("bob, ");
    frmChat* chat = LoadedChatWindow();
    for (const char* line : {"hello", "second", "third"}) {
        type(chat, line);
        press(chat->txtTalk, Qt::Key_Return);
        QFile::remove(QString::fromStdString(aliceFolder + "message.txt.OK"));
    }
    AppendTextToChatWindow("\r\n\r\n20000101 09:05:40 bob: ", ChatGrayText(), 0);
    AppendTextToChatWindow("fine\r\n", 0x0000FF, 0);
    // Each sent line keeps the blanks that its line break became.
    const QStringList lines = chat->txtMessages->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.mid(lines.size() - 7).join('|').toStdString(),
              "09:05:07 alice: hello  |09:05:07 alice: second  |09:05:07 alice: third  |||"
              "20000101 09:05:40 bob: fine|");
}

TEST_F(ChatTest, ClosingEndsChatModeAndTheConversation)
{
    for (const bool byEscape : {false, true}) {
        StartChat("bob, ");
        QPointer<frmChat> chat = LoadedChatWindow();
        ASSERT_TRUE(chat);
        if (byEscape)
            press(chat, Qt::Key_Escape);
        else
            chat->close();
        EXPECT_FALSE(gBoolChatMode) << byEscape;
        EXPECT_FALSE(toolbar->chatModeChecked) << byEscape;
        EXPECT_EQ(LoadedChatWindow(), nullptr) << byEscape;
        deleteClosedWindows();
        EXPECT_TRUE(chat.isNull()) << byEscape;
    }
    // Each start after a close loaded a new window with the welcome texts.
    EXPECT_EQ(chatTexts().size(), 4u);
}

TEST_F(ChatTest, AppendWritesPlainTextWithoutTheClipboard)
{
    setToolbar(std::make_shared<ChatToolbar>());
    QApplication::clipboard()->setText("copied by the user");
    StartChat("bob, ");
    frmChat* chat = LoadedChatWindow();
    AppendTextToChatWindow("<b>bob</b>: hi\r\n", 0x00FF00, 0);

    QTextEdit* box = chat->txtMessages;
    EXPECT_EQ(box->toPlainText(),
              "Welcome to Tidewire Chat\nif any of the users you are chatting to are offline, "
              "they will get the messages once they logon\n\n<b>bob</b>: hi\n");
    EXPECT_EQ(QApplication::clipboard()->text(), "copied by the user");

    const QTextBlock first = box->document()->firstBlock();
    EXPECT_EQ(first.begin().fragment().charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(first.begin().fragment().charFormat().fontPointSize(), 12);
    const QTextBlock last = box->document()->lastBlock().previous();
    const QTextCharFormat appended = last.begin().fragment().charFormat();
    EXPECT_EQ(appended.foreground().color(), QColor(0, 255, 0));
    // Size 0 keeps the size the text before it had.
    EXPECT_EQ(appended.fontPointSize(), 10);
    EXPECT_EQ(box->textCursor().position(), box->document()->characterCount() - 1);
}

// The window opens on the welcome's first line, whole, though the welcome
// with the blank line after it is taller than the box; what comes later is
// scrolled into sight.
TEST_F(ChatTest, TheWindowOpensOnItsFirstLineAndFollowsTheConversation)
{
    setToolbar(std::make_shared<ChatToolbar>());
    StartChat("bob, ");
    QApplication::processEvents();
    QTextEdit* box = LoadedChatWindow()->txtMessages;
    const QScrollBar* scroll = box->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_GE(box->cursorRect(QTextCursor(box->document())).top(), 0);

    AppendTextToChatWindow("\r\n\r\n20000314 09:05:40 bob: ", ChatGrayText(), 0);
    AppendTextToChatWindow("Yes, ten o'clock in room 2\r\n", 0x0000FF, 0);
    QApplication::processEvents();
    EXPECT_TRUE(box->viewport()->rect().contains(box->cursorRect()));
}

}  // namespace
}  // namespace daybrook::test
