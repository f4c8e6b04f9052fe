#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include "platform/Wait.h"
#include "server_exchange/NetworkClientEnv.h"
#include "server_exchange/frmMsgBox.h"
#include "server_exchange/modMsgBox.h"

namespace daybrook::test {
namespace {

class MsgBoxTest : public NetworkClientEnv {
protected:
    void SetUp() override
    {
        NetworkClientEnv::SetUp();
        glbClientsNetworkDatapath = "/share/alice/";
    }
    // A closed notice deletes itself once the event loop runs.
    // Clicks and closes come from the event loop, as they would from a user,
    // so the window's deletion runs in that loop too.
    static void settle() { processEventsFor(20); }
    static void clickLater(QPushButton* button)
    {
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    }
};

TEST_F(MsgBoxTest, EachNoticeHasAWindowOfItsOwn)
{
    QPointer<frmMsgBox> first =
        ShowMessageBox("<b>not bold</b>\r\nline 2", "Server Did not respond");
    QPointer<frmMsgBox> second = ShowMessageBox("other", "Change of Meeting");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle(), "alice : Server Did not respond");
    // Text from other users is shown as it is, never as markup.
    EXPECT_TRUE(first->box->toPlainText().startsWith("<b>not bold</b>"));
    EXPECT_FALSE(first->cmdCancel->isVisible());

    clickLater(first->cmdOK);
    settle();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());
    QMetaObject::invokeMethod(second.data(), "close", Qt::QueuedConnection);
    settle();
    EXPECT_TRUE(second.isNull());
}

TEST_F(MsgBoxTest, EscapeAndEnterClose)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        QPointer<frmMsgBox> form = ShowMessageBox("text", "title");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(form.data(), &press);
        settle();
        EXPECT_TRUE(form.isNull()) << key;
    }
}

TEST_F(MsgBoxTest, ResizeFillsTheWindowButKeepsTheLastSizeWhenTooSmall)
{
    QPointer<frmMsgBox> form = ShowMessageBox("text", "title");
    form->resize(600, 400);
    QApplication::processEvents();
    // 8 px margins around the box, 630 twips (42 px) kept for the buttons,
    // which stand 700 twips above the lower edge.
    EXPECT_EQ(form->box->geometry(), QRect(8, 8, 584, 342));
    EXPECT_EQ(form->cmdOK->y(), 353);
    EXPECT_EQ(form->cmdCancel->y(), 353);

    form->setMinimumSize(1, 1);
    form->resize(10, 40);
    QApplication::processEvents();
    EXPECT_EQ(form->box->size(), QSize(584, 342));
    form->close();
    settle();
}

}  // namespace
}  // namespace daybrook::test
