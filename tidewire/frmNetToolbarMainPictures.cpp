// The toolbar window's row of pictures (their clicks, presses and menus) and
// the note box, which adds a note to the diary or searches it.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTime>
#include <algorithm>
#include <exception>
#include <functional>
#include <system_error>

#include "almanor/scrappaper/frmClipboard.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/PointerMenu.h"
#include "platform/Prompt.h"
#include "platform/Sound.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkEventSearch.h"
#include "server_exchange/frmInfoSearch.h"
#include "server_exchange/modNetworkClient.h"
#include "server_exchange/modTidewire.h"
#include "tidewire/ToolbarColours.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/frmQuickAdd.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

constexpr std::uint32_t NoteYellow = 0x00C0FFFF;
constexpr std::uint32_t SearchWhite = 0x00FFFFFF;
constexpr std::uint32_t MessageYellow = 0x0000FFFF;
constexpr int RightButton = 2;
// The whole history the note box searches.
const std::string SearchFrom = "20000101";
const std::string SearchTo = "21990101";

frmNetToolbarMain::NetworkSearch& networkSearch()
{
    static frmNetToolbarMain::NetworkSearch search;
    return search;
}

int buttonCode(Qt::MouseButton button)
{
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// One step of a picture's click: a failure is logged with a beep and the
// click goes on with its next step.
void step(const std::function<void()>& run)
{
    const auto failed = [](const std::string& description, int number) {
        WriteLog("An error has occurred #" + description + "( " + std::to_string(number) + " )", 0);
        beep();
    };
    try {
        run();
    } catch (const std::system_error& e) {
        failed(e.what(), e.code().value());
    } catch (const std::exception& e) {
        failed(e.what(), 0);
    }
}

// A note of the text in today's diary at the present hour and minute; false
// when the diary did not take it (its box has been shown).
bool addNoteNow(const std::string& text)
{
    const QDateTime now = clockNow();
    return AddQuickNote(now.date(), text, false,
                        FormatTimeHHMM(static_cast<std::int16_t>(now.time().hour()),
                                       static_cast<std::int16_t>(now.time().minute())),
                        "", "", 0);
}

std::string notePrompt(bool noteMode)
{
    return noteMode ? "Press enter to add note '" : "Press enter to search for '";
}

}  // namespace

void frmNetToolbarMain::setNetworkSearch(NetworkSearch search)
{
    networkSearch() = std::move(search);
}

void frmNetToolbarMain::connectPictureHandlers()
{
    // One line, as the box is one line high: a long text scrolls sideways.
    txtNotes->setLineWrapMode(QTextEdit::NoWrap);
    for (QLabel* img : imgToolbar) img->installEventFilter(this);
    txtNotes->installEventFilter(this);
    txtNotes->viewport()->installEventFilter(this);
    connect(txtNotes, &QTextEdit::textChanged, this, [this] { txtNotes_Change(); });
}

bool frmNetToolbarMain::pictureEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == txtNotes && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        txtNotes_Enter();
        return true;
    }
    if (watched == txtNotes->viewport() && type == QEvent::MouseButtonDblClick) {
        txtNotes_DblClick();
        return false;
    }
    const auto found = std::find(imgToolbar.begin(), imgToolbar.end(), watched);
    if (found == imgToolbar.end()) return false;
    const int index = static_cast<int>(found - imgToolbar.begin());
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int button = buttonCode(mouse->button());
    if (type == QEvent::MouseButtonRelease) {
        imgToolbar_MouseUp(index, button);
        if ((*found)->rect().contains(mouse->position().toPoint())) imgToolbar_Click(index);
    } else {
        // The second press of a double click is one more click, nothing else.
        imgToolbar_MouseDown(index, button);
    }
    return true;
}

void frmNetToolbarMain::popUpAndWait(QMenu* menu)
{
    execAtPointer(menu);
}

void frmNetToolbarMain::imgToolbar_MouseDown(int index, int button)
{
    if (index < 0 || index >= static_cast<int>(imgToolbar.size())) return;
    QLabel* img = imgToolbar[static_cast<std::size_t>(index)];
    if (button == RightButton) {
        gBoolRightButtonDown = true;
        QMenu* menu = nullptr;
        if (index == 0 || index == 3)
            menu = mnuTaskbar;
        else if (index == 4)
            menu = mEvents;
        else if (index == 7)
            menu = mNotes;
        else if (index == 8)
            menu = mnuNetwork;
        if (menu) popUpAndWait(menu);
        return;
    }
    gBoolRightButtonDown = false;
    const bool bordered = img->frameShape() != QFrame::NoFrame;
    img->setFrameStyle(index == 6 && bordered ? QFrame::NoFrame : QFrame::Box | QFrame::Plain);
}

void frmNetToolbarMain::imgToolbar_MouseUp(int index, int)
{
    if (index < 0 || index >= static_cast<int>(imgToolbar.size()) || index == 6) return;
    imgToolbar[static_cast<std::size_t>(index)]->setFrameStyle(QFrame::NoFrame);
}

void frmNetToolbarMain::imgToolbar_Click(int index, bool fromMenu)
{
    // The release that ends a right press is no click; a menu command is one,
    // whatever the last press on a picture was.
    if (gBoolRightButtonDown && !fromMenu) return;
    step([this] {
        if (isVisible()) return;
        show();
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        raise();
        activateWindow();
    });
    step([this] {
        if (!gBoolScrolling) return;
        StopScrollingMessage();
        lblScroll->clear();
    });
    gBoolClockPaused = true;
    bool endHere = false;
    step([&] {
        switch (index) {
            case 0:
            case 3:
                StopScrollingMessage();
                popUpAndWait(mnuTaskbar);
                break;
            case 1:
                addNoteFromBox();
                break;
            case 2:
                setNotesMode(false);
                frmInfoSearch::ShowSearch();
                StopScrollingMessage();
                endHere = true;
                break;
            case 4:
                popUpAndWait(mEvents);
                break;
            case 5:
                popUpAndWait(mnuScreen);
                break;
            case 7:
                popUpAndWait(mNotes);
                break;
            case 8:
                popUpAndWait(mnuNetwork);
                StopScrollingMessage();
                break;
            case 9:
                showScrapPaper();
                break;
            default:
                break;
        }
    });
    if (endHere) return;
    gBoolClockPaused = false;
}

void frmNetToolbarMain::addNoteFromBox()
{
    setNotesMode(true);
    const std::string text = fromTyped(txtNotes->toPlainText());
    if (text.empty()) {
        show();
        frmQuickAdd quickAdd(this);
        quickAdd.exec();
    } else if (addNoteNow(text)) {
        lblScroll->setText("Added Note to Diary");
        setNotesText("");
    }
    if (fromTyped(cmbType->currentText()) == "Events")
        ShowEventsForDate(lstDisplay, cmbCat, dtDate->date());
    StopScrollingMessage();
}

bool frmNetToolbarMain::notesInNoteMode() const
{
    return txtNotes->palette().color(QPalette::Base) == colourOf(NoteYellow);
}

void frmNetToolbarMain::setNotesMode(bool noteMode)
{
    QPalette p = txtNotes->palette();
    p.setColor(QPalette::Base, colourOf(noteMode ? NoteYellow : SearchWhite));
    txtNotes->setPalette(p);
}

void frmNetToolbarMain::setNotesText(const std::string& text)
{
    // A text set to what it is would change nothing and run no Change: run
    // it here once in every case.
    {
        const QSignalBlocker quiet(txtNotes);
        txtNotes->setPlainText(toDisplay(text));
    }
    txtNotes_Change();
}

void frmNetToolbarMain::txtNotes_Change()
{
    // Line breaks as the diary writes them, whatever the box holds.
    QString typed = txtNotes->toPlainText();
    typed.replace(QChar::LineSeparator, '\n').replace(QChar::ParagraphSeparator, '\n');
    std::string text;
    for (char c : fromTyped(typed)) text += c == '\n' ? CRLF : std::string(1, c);

    StopScrollingMessage();
    gBoolClockPaused = true;
    lblScroll->setText(toDisplay(notePrompt(notesInNoteMode()) + text + "'"));
    if (text.find(CRLF) == std::string::npos) return;
    gBoolClockPaused = false;
    lblScroll->clear();
    // Enter never reaches the box as a line break: one there was pasted.
    thePrompt().messageBox("Cant search for multiple lines", PromptButtons::OK, PromptIcon::None,
                           "");
    setNotesText("");
}

void frmNetToolbarMain::txtNotes_Enter()
{
    StopScrollingMessage();
    gBoolClockPaused = false;
    lblScroll->clear();
    txtNotes_Change();
    const std::string text = fromTyped(txtNotes->toPlainText());
    if (notesInNoteMode()) {
        // A note the diary did not take stays in the box to be tried again.
        if (!addNoteNow(text)) return;
        lblScroll->setText("Added Note to Diary");
        WriteLog("Adding '" + text + "' (user pressed enter)", 4);
    } else if (gBoolServerAlive) {
        ScrollMessage("Searching Server for '" + text + "'", MessageYellow);
        const std::string users = GetSelectedUsers(lstDisplay, true);
        if (networkSearch())
            networkSearch()(text, users, SearchFrom, SearchTo);
        else
            SearchNetworkEvents(text, users, SearchFrom, SearchTo);
        StopScrollingMessage();
        return;
    } else {
        std::string find = text;
        SearchLocalEvents(find, SearchFrom, SearchTo);
    }
    setNotesText("");
}

void frmNetToolbarMain::txtNotes_DblClick()
{
    StopScrollingMessage();
    gBoolClockPaused = true;
    const bool noteMode = !notesInNoteMode();
    setNotesMode(noteMode);
    lblScroll->setText(toDisplay(notePrompt(noteMode) + fromTyped(txtNotes->toPlainText()) + "'"));
}

}  // namespace daybrook
