/*
 * Exercises the toolbar's row of pictures and its notes box on a headless toolbar from ToolbarEnv.
 * Clicks, right presses and key presses are sent as real Qt events or by calling the handlers
 * directly. Results are read from the month files in the data folder, the list, the message line
 * and the top-level windows. Modal dialogs and pop-up menus block the call that opens them, so
 * tests answer them from timers that find the active modal or popup widget and let the blocked
 * call return. TearDown clears the network search hook and deletes any search, results or scrap
 * paper windows still open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <optional>

#include "almanor/scrappaper/frmClipboard.h"
#include "server_exchange/ExchangeEnv.h"
#include "server_exchange/frmInfoSearch.h"
#include "server_exchange/frmMsgBox.h"
#include "server_exchange/frmSearchResults.h"
#include "server_exchange/modNetworkClient.h"
#include "tidewire/ToolbarEnv.h"
#include "tidewire/frmQuickAdd.h"

namespace daybrook::test {
namespace {

// Holds one recorded call to the network search hook, with its fields in the hook's argument
// order.
struct Search {
    std::string text, users, from, to;
};

class ToolbarPicturesTest : public ToolbarEnv {
protected:
    void TearDown() override
    {
        frmNetToolbarMain::setNetworkSearch(nullptr);
        // Windows are collected into QPointers before any are deleted. If deleting one takes
        // another with it, that pointer turns null, and deleting null does nothing.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmInfoSearch*>(w) || qobject_cast<frmSearchResults*>(w) ||
                qobject_cast<frmClipboard*>(w))
                windows.emplace_back(w);
        for (const auto& w : windows) delete w.data();
        ToolbarEnv::TearDown();
    }

    static void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button)
    {
        // Aims at the widget's centre. A release reports no held button, and any other event
        // reports the given button as held.
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent e(type, at, w->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(w, QEvent::MouseButtonPress, button);
        mouse(w, QEvent::MouseButtonRelease, button);
    }
    static void pressEnter(QTextEdit* box)
    {
        // Carries "\r" as its text as well as the key, so both the key code and the typed
        // character reach the box.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(box, &e);
    }
    // The pop-up menus act opened, each closed again at once; the caller
    // returns only once its menu closed.
    static std::vector<QMenu*> menusShownBy(const std::function<void()>& act)
    {
        std::vector<QMenu*> shown;
        // The timer lives only for this call, so the polling stops once the action returns. Menus
        // are recorded in the order they appeared.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown.push_back(m);
                m->close();
            }
        });
        closer.start(5);
        act();
        return shown;
    }
    // The note lines of a month file in the data folder.
    std::vector<EventRecord> notes(const std::string& month) const
    {
        std::vector<EventRecord> out;
        forEachLine(readFile(data + month), [&](std::string_view line) {
            // Empty lines are skipped, and each other line is parsed into a newly appended record.
            if (!line.empty()) ParseRecordLine(line, out.emplace_back());
        });
        return out;
    }
    // Returns the notes box's current text.
    std::string box() const { return window->txtNotes->toPlainText().toStdString(); }
};

TEST_F(ToolbarPicturesTest, PictureOneOpensTheQuickAddWhenEmptyAndAddsTheBoxOtherwise)
{
    frmNetToolbarMain& w = loadStill();
    EXPECT_FALSE(w.notesInNoteMode());
    // The quick add is modal: the test answers it as the user would.
    bool asked = false;
    // A zero timer runs once the modal loop has started, which is where the quick add can be
    // answered.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<frmQuickAdd*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        asked = true;
        dlg->txtDetails->setPlainText("Order paper");
        dlg->cmdOK_Click();
    });
    click(w.imgToolbar[1]);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(w.notesInNoteMode());
    ASSERT_EQ(w.lstDisplay->topLevelItemCount(), 1);
    // The quick add leaves the toolbar in note mode, showing the new note's details in column 2.
    EXPECT_EQ(w.lstDisplay->topLevelItem(0)->text(2), "Order paper");
    EXPECT_FALSE(gBoolClockPaused);

    w.txtNotes->setPlainText("lunch");
    click(w.imgToolbar[1]);
    EXPECT_EQ(box(), "");
    // With text in the box, the click adds it at once. The month then holds the quick add's note
    // and "lunch", dated 20000101 at 0905 by the test clock, and the prompt line resets to an
    // empty note.
    const std::vector<EventRecord> added = notes("D200001.dat");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].details, "lunch");
    EXPECT_EQ(added[1].TimeEvent, "0905");
    EXPECT_EQ(added[1].DateEvent, "20000101");
    EXPECT_EQ(w.lstDisplay->topLevelItemCount(), 2);
    EXPECT_EQ(w.lblScroll->text(), "Press enter to add note ''");
}

TEST_F(ToolbarPicturesTest, PictureTwoTurnsTheBoxToSearchAndOpensTheSearch)
{
    frmNetToolbarMain& w = loadStill();
    w.txtNotes_DblClick();
    ASSERT_TRUE(w.notesInNoteMode());
    click(w.imgToolbar[2]);
    EXPECT_FALSE(w.notesInNoteMode());
    // Leaving note mode restores the box's white background and opens the search window.
    EXPECT_EQ(w.txtNotes->palette().color(QPalette::Base), QColor(Qt::white));
    ASSERT_NE(frmInfoSearch::OpenSearch(), nullptr);
    EXPECT_TRUE(frmInfoSearch::OpenSearch()->isVisible());
}

TEST_F(ToolbarPicturesTest, MenusOpenOnClickAndOnTheRightPressOfTheMenuPicturesOnly)
{
    frmNetToolbarMain& w = loadStill();
    struct Case {
        int index;
        QMenu* onClick;
        QMenu* onRightPress;
    };
    // Each case gives a picture index, the menu a left click should open and the menu a right
    // press should open. Null means none. Picture 5 opens its menu only on a click, and picture 6
    // opens none.
    const Case cases[] = {
        {0, w.mnuTaskbar, w.mnuTaskbar}, {4, w.mEvents, w.mEvents},       {5, w.mnuScreen, nullptr},
        {7, w.mNotes, w.mNotes},         {8, w.mnuNetwork, w.mnuNetwork}, {6, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        QLabel* img = w.imgToolbar[static_cast<std::size_t>(c.index)];
        const auto expected = [](QMenu* m) {
            return m ? std::vector<QMenu*>{m} : std::vector<QMenu*>{};
        };
        EXPECT_EQ(menusShownBy([&] { click(img); }), expected(c.onClick));
        EXPECT_FALSE(gBoolClockPaused);
        // The release after a right press is no click of its own.
        EXPECT_EQ(menusShownBy([&] { click(img, Qt::RightButton); }), expected(c.onRightPress));
        // The right press leaves the right-button flag set.
        EXPECT_TRUE(w.gBoolRightButtonDown);
    }
    // The tray menu's commands still run after a right press.
    w.mnuTaskBarLaunch_Click(6);
    ASSERT_NE(frmInfoSearch::OpenSearch(), nullptr);
    EXPECT_TRUE(frmInfoSearch::OpenSearch()->isVisible());
}

TEST_F(ToolbarPicturesTest, PictureNineOpensTheScrapPaper)
{
    frmNetToolbarMain& w = loadStill();
    click(w.imgToolbar[9]);
    frmClipboard* paper = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<frmClipboard*>(top)) paper = c;
    ASSERT_NE(paper, nullptr);
    EXPECT_TRUE(paper->isVisible());
    // The scrap paper opens as a separate window that is not modal.
    EXPECT_FALSE(paper->isModal());
}

TEST_F(ToolbarPicturesTest, APressLooksPressedUntilReleasedAndTogglesTheHiddenSearchPicture)
{
    frmNetToolbarMain& w = loadStill();
    mouse(w.imgToolbar[9], QEvent::MouseButtonPress, Qt::LeftButton);
    // A press draws a box frame, and the release removes it.
    EXPECT_EQ(w.imgToolbar[9]->frameShape(), QFrame::Box);
    w.imgToolbar_MouseUp(9, 1);
    EXPECT_EQ(w.imgToolbar[9]->frameShape(), QFrame::NoFrame);
    w.imgToolbar_MouseDown(6, 1);
    w.imgToolbar_MouseUp(6, 1);
    // Picture 6 toggles instead. It keeps the frame after its release, and the next press clears
    // it.
    EXPECT_EQ(w.imgToolbar[6]->frameShape(), QFrame::Box);
    w.imgToolbar_MouseDown(6, 1);
    EXPECT_EQ(w.imgToolbar[6]->frameShape(), QFrame::NoFrame);
}

TEST_F(ToolbarPicturesTest, EnterInNoteModeAddsOneNoteAndEmptiesTheBox)
{
    frmNetToolbarMain& w = loadStill();
    // The double click enters note mode. From then on the message line echoes the box's text, and
    // the clock stays paused.
    w.txtNotes_DblClick();
    EXPECT_EQ(w.lblScroll->text(), "Press enter to add note ''");
    w.txtNotes->setPlainText("lunch");
    EXPECT_EQ(w.lblScroll->text(), "Press enter to add note 'lunch'");
    EXPECT_TRUE(gBoolClockPaused);
    pressEnter(w.txtNotes);
    // Enter adds exactly one note at the test clock's 0905, empties the box and leaves the clock
    // paused.
    EXPECT_EQ(box(), "");
    const std::vector<EventRecord> added = notes("D200001.dat");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].details, "lunch");
    EXPECT_EQ(added[0].TimeEvent, "0905");
    EXPECT_EQ(w.lblScroll->text(), "Press enter to add note ''");
    EXPECT_TRUE(gBoolClockPaused);
}

TEST_F(ToolbarPicturesTest, EnterInSearchModeSearchesTheServerOrTheLocalMonths)
{
    frmNetToolbarMain& w = loadStill();
    // An empty month file gives the local search a month to read.
    writeFile(data + "D200001.dat", "");
    std::vector<Search> searches;
    frmNetToolbarMain::setNetworkSearch([&](const std::string& text, const std::string& users,
                                            const std::string& from, const std::string& to) {
        searches.push_back({text, users, from, to});
    });
    w.lstDisplay->clear();
    for (const char* name : {"alice", "me (you)", "bob"}) {
        auto* row = new QTreeWidgetItem(w.lstDisplay, QStringList{name});
        // Alice and the "(you)" row are selected and Bob is not.
        row->setSelected(std::string(name) != "bob");
    }

    gBoolServerAlive = true;
    w.txtNotes->setPlainText("budget");
    EXPECT_EQ(w.lblScroll->text(), "Press enter to search for 'budget'");
    pressEnter(w.txtNotes);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].text, "budget");
    // Selected rows are joined with ", " and a trailing separator, and the "(you)" row is replaced
    // by the user's own name. The range runs from the test date to 21990101.
    EXPECT_EQ(searches[0].users, "alice, " + GetMyUserName() + ", ");
    EXPECT_EQ(searches[0].from, "20000101");
    EXPECT_EQ(searches[0].to, "21990101");
    // A server search keeps the box's text and stops any scrolling.
    EXPECT_EQ(box(), "budget");
    EXPECT_FALSE(gBoolScrolling);

    gBoolServerAlive = false;
    // With the server down, Enter searches the local months instead. The hook gets no call, the
    // box is emptied, and a results window names the search in upper case.
    pressEnter(w.txtNotes);
    EXPECT_EQ(searches.size(), 1u);
    EXPECT_EQ(box(), "");
    bool listed = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<frmSearchResults*>(top))
            listed = r->windowTitle() == "Searching for budget" &&
                     r->panelText(1) == "Searching LOCAL events containing BUDGET";
    EXPECT_TRUE(listed);
}

TEST_F(ToolbarPicturesTest, PastedLinesAreRefusedInEitherMode)
{
    frmNetToolbarMain& w = loadStill();
    for (bool noteMode : {false, true}) {
        SCOPED_TRACE(noteMode);
        // Switches mode only when needed, so both modes are checked.
        if (w.notesInNoteMode() != noteMode) w.txtNotes_DblClick();
        prompt->clearRecords();
        w.txtNotes->setPlainText("first line\nsecond line");
        ASSERT_EQ(prompt->records().size(), 1u);
        // Text with a line break is refused in either mode, with a prompt and an emptied box.
        // Nothing reaches the month file.
        EXPECT_EQ(prompt->records()[0].text, "Cant search for multiple lines");
        EXPECT_EQ(box(), "");
    }
    EXPECT_TRUE(notes("D200001.dat").empty());
}

// A note the month did not take (its lock refused): the box says so, the
// text stays where the user typed it, nothing tells of a note added, the
// month is untouched and nothing is handed to the server; the next note
// that goes in does not carry the failed one.
TEST_F(ToolbarPicturesTest, ANoteTheMonthDidNotTakeStaysWhereItWasTyped)
{
    frmNetToolbarMain& w = loadStill();
    const std::string month = data + "D200001.dat";
    // The month starts with one empty line, and the text is kept so the test can show it is
    // untouched.
    writeFile(month, "\r\n");
    const std::string before = readFile(month);
    const std::string handedOver = month + "_NET";
    const std::string marker = path("D200001.dat.dataChanged");
    // After each failed save this checks for one prompt, an unchanged month, no file handed to the
    // server, no change marker and no "added" message. It then clears the prompts for the next
    // attempt.
    const auto failedOnce = [&](const std::string& how) {
        SCOPED_TRACE(how);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].title, "Problem saving the event");
        EXPECT_EQ(readFile(month), before);
        EXPECT_FALSE(fileExists(handedOver));
        EXPECT_FALSE(fileExists(marker));
        EXPECT_NE(w.lblScroll->text(), "Added Note to Diary");
        prompt->clearRecords();
    };

    w.txtNotes_DblClick();
    w.txtNotes->setPlainText("lunch");
    // The injected failure covers one save, and it is switched off again straight after.
    injectLockFailure(1);
    pressEnter(w.txtNotes);
    injectLockFailure(0);
    // An emptied box would open the modal quick add at the next click.
    ASSERT_EQ(box(), "lunch");
    failedOnce("Enter");

    injectLockFailure(1);
    click(w.imgToolbar[1]);
    injectLockFailure(0);
    ASSERT_EQ(box(), "lunch");
    failedOnce("the picture");

    // The quick add: its OK fails, and the dialog comes back with the
    // values as they were; the user then cancels.
    w.txtNotes->clear();
    QPointer<frmQuickAdd> dlg;
    bool cameBack = false;
    // Answers the quick add's first showing. It fills in details and a date, then presses OK while
    // the lock fails.
    QTimer::singleShot(0, [&] {
        dlg = qobject_cast<frmQuickAdd*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->txtDetails->setPlainText("Order paper");
        dlg->dtPickDate->setSelectedDate(QDate(2000, 1, 20));
        dlg->dtPickDate_DateClick(QDate(2000, 1, 20));
        injectLockFailure(1);
        dlg->cmdOK_Click();
        injectLockFailure(0);
    });
    QTimer watch;
    // Polls until the dialog is visible and modal again, checks that it came back with the same
    // details, date and reminder tick, and then cancels it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dlg || !dlg->isVisible() || QApplication::activeModalWidget() != dlg) return;
        watch.stop();
        cameBack = dlg->txtDetails->toPlainText() == "Order paper" &&
                   dlg->dtPickDate->selectedDate() == QDate(2000, 1, 20) &&
                   dlg->chkRemind->isChecked();
        dlg->cmdCancel_Click();
    });
    watch.start(5);
    click(w.imgToolbar[1]);
    EXPECT_TRUE(cameBack);
    failedOnce("the quick add");

    w.txtNotes->setPlainText("tea");
    // A clean Enter afterwards adds only "tea", so none of the three failed notes was carried
    // along.
    pressEnter(w.txtNotes);
    EXPECT_EQ(box(), "");
    const std::vector<EventRecord> added = notes("D200001.dat");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].details, "tea");
}

// A note entered while the once-a-second send of a month Almanor saved waits
// for the server's receipt leaves that receipt to it: no box, the toolbar
// stays in network mode, and the note's month goes with the next second.
TEST_F(ToolbarPicturesTest, ANoteEnteredWhileAMonthWaitsForItsReceiptGoesWithTheNextSecond)
{
    frmNetToolbarMain& w = loadStill();
    const std::string net = path("net") + "/";
    QDir().mkpath(QString::fromStdString(net));
    glbClientsNetworkDatapath = net;
    gBoolLocalModeOnly = false;
    gBoolNetworkPathFound = gBoolServerAlive = true;
    // Puts the exchange wait settings back when the test ends, even if an assertion returns early.
    struct WaitsBack {
        ~WaitsBack() { exchangeWaits() = ExchangeWaits{}; }
    } back;
    exchangeWaits().receiptSeconds = 3;
    writeFile(data + "D200002.dat", "\r\n");
    // February has a change marker, so the once-a-second send has a month to hand over and wait
    // on.
    writeFile(path("D200002.dat.dataChanged"), "changed\r\n");

    w.txtNotes_DblClick();
    w.txtNotes->setPlainText("lunch");
    // The server comes to the folder once the note is on its way.
    std::optional<FakeServer> server;
    // Runs while the first tick waits for its receipt. The note is entered there, and the server
    // appears 100 ms later.
    QTimer::singleShot(50, [&] {
        QTimer::singleShot(100, [&] { server.emplace(net); });
        pressEnter(w.txtNotes);
    });
    w.timerSecond_Timer();
    ASSERT_EQ(notes("D200001.dat").size(), 1u);
    ASSERT_TRUE(server);
    // The first tick sends only February. The note went into January without a box.
    EXPECT_EQ(server->taken, std::vector<std::string>{"D200002.dat_NET"});

    // One second later, the next tick sends January and removes its marker. The server stays alive
    // and the title stays in network mode.
    clock->advance(1);
    w.timerSecond_Timer();
    EXPECT_EQ(server->taken, (std::vector<std::string>{"D200002.dat_NET", "D200001.dat_NET"}));
    EXPECT_FALSE(fileExists(path("D200001.dat.dataChanged")));
    EXPECT_TRUE(gBoolServerAlive);
    EXPECT_EQ(w.windowTitle().toStdString(), "Tidewire - Network");
    // Any message boxes are collected so that they can be deleted even when the expectation fails.
    std::vector<QPointer<QWidget>> boxes;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<frmMsgBox*>(top)) boxes.emplace_back(top);
    EXPECT_TRUE(boxes.empty());
    for (const auto& b : boxes) delete b.data();
}

TEST_F(ToolbarPicturesTest, DoubleClickSwitchesTheModeAndItsPrompt)
{
    frmNetToolbarMain& w = loadStill();
    // Each double click switches the mode, and the message line prompt follows with the box's
    // current text.
    w.txtNotes->setPlainText("x");
    w.txtNotes_DblClick();
    EXPECT_TRUE(w.notesInNoteMode());
    EXPECT_EQ(w.lblScroll->text(), "Press enter to add note 'x'");
    w.txtNotes_DblClick();
    EXPECT_FALSE(w.notesInNoteMode());
    EXPECT_EQ(w.txtNotes->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(w.lblScroll->text(), "Press enter to search for 'x'");
}

}  // namespace
}  // namespace daybrook::test
