// The toolbar window's list and message line: sorting, double clicks, the
// Messages list's keys, drops on the program list, and the clicks on the
// message line.
#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <utility>

#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modTidewire.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

// The codes the handlers take: a Qt key press is turned into 46 for Delete before
// lstDisplay_KeyDown sees it, Shift alone counts as 1, and the right button is 2.
constexpr int DeleteKey = 46;
constexpr int ShiftHeld = 1;
constexpr int RightButton = 2;

// The row the list acts on: the current one when it is selected, else the
// first selected; none when nothing is selected.
QTreeWidgetItem* selectedRow(QTreeWidget* list)
{
    // A row can be current without being selected (after a Ctrl+click that unselects it), so the
    // current row is used only while it is still selected.
    if (QTreeWidgetItem* row = list->currentItem(); row && row->isSelected()) return row;
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.front();
}

// A row's tag as bytes: program rows keep the path's own bytes, other rows
// a text.
std::string tagOf(const QTreeWidgetItem* row)
{
    const QVariant tag = row->data(0, ListItemTagRole);
    // A byte-array tag is passed on unconverted, so a program path reaches StartProgram in the
    // file system's own bytes; any other tag goes through fromTyped.
    if (tag.typeId() == QMetaType::QByteArray) return tag.toByteArray().toStdString();
    return fromTyped(tag.toString());
}

// The held keys as the handlers count them.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    // Bits add up: Shift+Ctrl gives 3, Alt alone gives 4, so Shift+Delete matches ShiftHeld only
    // with no other key held.
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

int buttonNumber(Qt::MouseButton button)
{
    // Any other button gives 0, which no handler acts on.
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return RightButton;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// The local files of a drop, as the file system names them; a folder's
// path without the '/' a file manager may end it with.
std::vector<std::string> droppedFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        // encodeName gives the file system's bytes for the path; a trailing slash is dropped
        // unless the path is "/" alone, so "/home/u/tools/" becomes "/home/u/tools".
        std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        if (!path.empty()) files.push_back(std::move(path));
    }
    return files;
}

// The message log the Messages list shows.
std::string messageLogFile()
{
    // With no diary data path configured, the local diary folder holds the log.
    std::string folder = glbDiaryDatapath.empty() ? GetLocalDiaryFolder() : glbDiaryDatapath;
    return JoinPath(folder, "messages.log");
}

}  // namespace

void frmNetToolbarMain::connectListHandlers()
{
    // Mouse and drag events arrive at the viewport, key presses at the list itself, so both need
    // the filter.
    lstDisplay->installEventFilter(this);
    lstDisplay->viewport()->installEventFilter(this);
    lstDisplay->setAcceptDrops(true);
    lstDisplay->header()->setSectionsClickable(true);
    connect(lstDisplay->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lstDisplay_ColumnClick(column); });
}

bool frmNetToolbarMain::listControlEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == lstDisplay->viewport()) {
        if (type == QEvent::MouseButtonDblClick) {
            lstDisplay_DblClick();
        } else if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            // Only the Programs list takes drops; returning false otherwise leaves the list's own
            // handling, which refuses the drag.
            const bool wanted = fromTyped(cmbType->currentText()) == "Programs" &&
                                (drag->mimeData()->hasUrls() || drag->mimeData()->hasText());
            if (!wanted) return false;
            drag->acceptProposedAction();
            return true;
        } else if (type == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // The drop is handled here and accepted, and the event is taken so the list does
            // nothing more with it.
            lstDisplay_OLEDragDrop(drop->mimeData());
            drop->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (watched == lstDisplay && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        lstDisplay_KeyDown(key->key() == Qt::Key_Delete ? DeleteKey : key->key(),
                           shiftState(key->modifiers()));
        // Returning false lets the list still move its selection with the keys.
        return false;
    }
    // Only the strip behind the message line and the message line itself are handled below; every
    // other control's event passes on.
    if (watched != lbl[2] && watched != lblScroll) return false;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool onLine = watched == lblScroll;
    if (type == QEvent::MouseButtonPress) {
        if (onLine)
            lblScroll_MouseDown(buttonNumber(mouse->button()));
        else
            lbl_MouseDown(2, buttonNumber(mouse->button()));
    } else if (type == QEvent::MouseButtonDblClick && onLine) {
        // The flag makes the left release that follows this double click skip its click; every
        // left release clears it.
        scrollDoubleClicked_ = true;
        lblScroll_DblClick();
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        // The release that ends a double click is no click of its own.
        if (std::exchange(scrollDoubleClicked_, false) && onLine) return false;
        if (onLine)
            lblScroll_Click();
        else
            lbl_Click(2);
    }
    return false;
}

void frmNetToolbarMain::lstDisplay_ColumnClick(int column)
{
    // One order serves all columns and turns at each click: column 0 clicked sorts it descending,
    // a click on column 1 then sorts that ascending.
    listSortOrder_ =
        listSortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lstDisplay->header()->setSortIndicator(column, listSortOrder_);
    // With sorting enabled the list also keeps rows added later in this order.
    lstDisplay->setSortingEnabled(true);
    lstDisplay->sortByColumn(column, listSortOrder_);
}

void frmNetToolbarMain::lstDisplay_DblClick()
{
    // Upper-cased, so these checks ignore case, unlike the exact "Messages" and "Programs" checks
    // in the key and drop handlers.
    const std::string type = toUpper(fromTyped(cmbType->currentText()));
    QTreeWidgetItem* row = selectedRow(lstDisplay);
    if (type == "USERS") {
        if (!row) return;
        // The user's own row is known only by "(you)" in its first column.
        if (fromTyped(row->text(0)).find("(you)") != std::string::npos)
            GetServerStatus();
        else
            StartChat(tagOf(row));
    } else if (type == "EVENTS") {
        // The Events list opens the diary whatever row, or none, is selected.
        StartProgram(joinPath(programFolder(), "Almanor.EXE"), 0);
    } else if (type == "PROGRAMS") {
        if (row) StartProgram(tagOf(row), 0);
    } else if (type == "MESSAGES") {
        // A message is shown only when the list has rows and one is selected.
        if (lstDisplay->topLevelItemCount() > 0 && row) ShowMessageDetails(row);
    }
}

void frmNetToolbarMain::lstDisplay_KeyDown(int keyCode, int shift)
{
    if (fromTyped(cmbType->currentText()) != "Messages") return;
    WriteLog("TODO - delete messages", 0);
    // Only Shift with Delete goes on: Ctrl+Shift+Delete counts 3 and does nothing.
    if (keyCode != DeleteKey || shift != ShiftHeld) return;
    if (thePrompt().messageBox("Delete all messages ?", PromptButtons::YesNo, PromptIcon::None,
                               "Confirm Delete of All Messages") != PromptAnswer::Yes)
        return;
    std::error_code ec;
    // The error_code form reports failure in ec instead of throwing; a log that is already gone is
    // no error.
    std::filesystem::remove(messageLogFile(), ec);
    if (ec) WriteLog("Cant delete the messages: " + ec.message(), 0);
    // The list is emptied even when the file could not be removed.
    lstDisplay->clear();
}

void frmNetToolbarMain::lstDisplay_OLEDragDrop(const QMimeData* data)
{
    if (!data || fromTyped(cmbType->currentText()) != "Programs") return;
    // A file manager offers the dropped files as text too: files come first.
    const std::vector<std::string> files = droppedFiles(data);
    // Text is only shown, never added, and only when the drop carries no local files.
    if (files.empty() && data->hasText()) {
        thePrompt().messageBox("Text dropped to program list" + CRLF + fromTyped(data->text()),
                               PromptButtons::OK, PromptIcon::None, "");
    } else {
        for (const std::string& file : files) glbLauncher.AddFile(file);
    }
    // The list is drawn afresh after either branch, so added files show at once.
    glbLauncher.DisplayList(lstDisplay, 0);
}

void frmNetToolbarMain::messageLineClick()
{
    // Any click resumes a paused clock, even with no message scrolling.
    gBoolClockPaused = false;
    if (!gBoolScrolling) return;
    StopScrollingMessage();
    lblScroll->clear();
}

void frmNetToolbarMain::lbl_Click(int index)
{
    if (index == 2) messageLineClick();
}

void frmNetToolbarMain::lblScroll_Click()
{
    messageLineClick();
}

void frmNetToolbarMain::lbl_MouseDown(int index, int button)
{
    if (index == 2 && button == RightButton) popUp(mnuTaskbar);
}

void frmNetToolbarMain::lblScroll_MouseDown(int button)
{
    if (button == RightButton) popUp(mnuTaskbar);
}

void frmNetToolbarMain::lblScroll_DblClick()
{
    // A double click swaps between clock and disk space; turning to disk space checks the disks at
    // once so the line has something to show.
    if (mnuTaskBarMsg[0]->isChecked()) {
        mnuTaskBarMsg[1]->setChecked(true);
        mnuTaskBarMsg[0]->setChecked(false);
        CheckDiskSpace(this);
    } else {
        mnuTaskBarMsg[1]->setChecked(false);
        mnuTaskBarMsg[0]->setChecked(true);
    }
}

}  // namespace daybrook
