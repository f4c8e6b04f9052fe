/*
 * Wires the diary window's event list, PC-usage file list, task list, Label1 and month calendar to
 * the window's handlers, and holds those handlers. A ListEvents filter sees mouse, focus and drag
 * events on the list viewports before the controls act on them and forwards them to the lstDiary_
 * and lstTasks_ methods. The calendar's signals are connected directly. The handlers share window
 * state: gintcur indexes the chosen event in glbDiaryEvents, gBoolDragArmed and glbDragText carry
 * a task drag from press to move, and glbDisplayFileEvents picks what the file list shows. Drops
 * are handled through queued calls, so their dialogs open only after the drag has ended.
 */
#include <QAction>
#include <QDateEdit>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/frmEventSearchClient.h"
#include "almanor/modAlmanor.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GetBeginningDate.h"
#include "almanor/views/GridLayout.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/ReminderLead.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/modDiary.h"
#include "almanor/views/modTasks.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/PointerMenu.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Shown and logged when a double-clicked usage row in mode 0 does not decode to a loaded event.
const char* const FileEventInvalid = "Invalid file event - contact the author for the bug fix";
// Shown and logged when a right-click on the event list finds no "mnuApp" menu to pop up.
const char* const EmptyItemClicked = "errorClickedOnEmptyItem - adding new event ?";

// A null row gives an empty string, so callers can pass the result of selectedOf without checking
// it.
std::string textOf(const QTreeWidgetItem* row, int column)
{
    return row ? fromTyped(row->text(column)) : std::string();
}

// The tag held in column 0 under ListItemTagRole is what FindRecordIndexByID looks up; a null row
// gives an empty tag.
std::string tagOf(const QTreeWidgetItem* row)
{
    return row ? fromTyped(row->data(0, ListItemTagRole).toString()) : std::string();
}

// Falls back to the current item when nothing is selected; the result is null when neither exists.
QTreeWidgetItem* selectedOf(const QTreeWidget* list)
{
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? list->currentItem() : selected.front();
}

// lround rounds halves away from zero, so a product of 37.5 becomes 38 and -37.5 becomes -38.
int twipsOf(double pixels)
{
    return int(std::lround(pixels * TwipsPerPixel));
}

// Saturates instead of wrapping: 40000 gives 32767 and -40000 gives -32768.
std::int16_t asInt16(int value)
{
    return std::int16_t(std::clamp(value, -32768, 32767));
}

// The mouse of the lists and Label1, seen before the controls act on it.
class ListEvents : public QObject {
public:
    // Parented to the window, so the window owns it. It keeps the controls that eventFilter
    // compares the watched object against.
    explicit ListEvents(frmClientDiaryMain* window)
        : QObject(window),
          w_(window),
          diary_(window->lstDiary()),
          diaryView_(window->lstDiary()->viewport()),
          tasksView_(window->lstTasks()->viewport()),
          tasks_(window->lstTasks()),
          label_(window->Label1())
    {
    }

protected:
    // Gone before the window's controls (see the window's destructor), so
    // that nothing reaches a window that is half destroyed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Mouse events arrive at a list's viewport, not at the list, so the viewports are matched.
        // The task list itself is watched only for focus, which recounts the selected tasks.
        // Returning false lets the control handle the event as well.
        if (watched == diaryView_) return diary(event);
        if (watched == tasksView_) return tasks(event);
        if (watched == tasks_ && event->type() == QEvent::FocusIn) w_->lstTasks_Click();
        if (watched == label_ && event->type() == QEvent::MouseButtonRelease) w_->Label1_Click();
        return false;
    }

private:
    // Presses and releases go on to the list so it still selects rows. A double-click returns
    // true, so the list does not act on it as well.
    bool diary(QEvent* event)
    {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(event);
                // itemAt takes viewport coordinates; a press below the last row gives a null row.
                w_->lstDiary_MouseDown(m->button(), diary_->itemAt(m->position().toPoint()));
                return false;
            }
            case QEvent::MouseButtonRelease:
                // A right-button release skips the click handler, because lstDiary_MouseDown has
                // already chosen the row and shown the menu.
                if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
                    w_->lstDiary_Click();
                return false;
            case QEvent::MouseButtonDblClick:
                w_->lstDiary_DblClick();
                return true;
            default:
                return false;
        }
    }

    // Returns true for the events it fully handles: double-clicks, drags, drops, and a move that
    // starts a drag.
    bool tasks(QEvent* event)
    {
        QTreeWidget* list = tasks_;
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(event);
                QTreeWidgetItem* row = list->itemAt(m->position().toPoint());
                // The press makes its row the selected one before the
                // handler reads it, as the list itself would.
                if (row && !row->isSelected() && m->modifiers() == Qt::NoModifier)
                    list->setCurrentItem(row);
                // The position is in viewport coordinates. Adding the viewport's offset gives list
                // coordinates before they are turned into twips.
                const QPointF p = m->position() + QPointF(list->viewport()->pos());
                w_->lstTasks_MouseDown(m->button(), row, twipsOf(p.x()), twipsOf(p.y()));
                return false;
            }
            case QEvent::MouseMove: {
                // The flag is read before lstTasks_MouseMove clears it, so only the move that
                // starts a drag is consumed; later moves reach the list.
                const bool wasArmed = w_->gBoolDragArmed;
                w_->lstTasks_MouseMove();
                return wasArmed;
            }
            case QEvent::MouseButtonRelease:
                w_->lstTasks_MouseUp();
                w_->lstTasks_Click();
                return false;
            case QEvent::MouseButtonDblClick:
                w_->lstTasks_DblClick();
                return true;
            // Only drags whose source widget belongs to this window are accepted; inWindowSource
            // returns null for any other drag.
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (frmClientDiaryMain::inWindowSource(drag, w_))
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                QWidget* source = frmClientDiaryMain::inWindowSource(drop, w_);
                if (!source) {
                    drop->ignore();
                    return true;
                }
                drop->acceptProposedAction();
                // The move's boxes open once the drag has ended.
                const std::string name = source->objectName().toStdString();
                // The name is captured by value because the drop event is gone by the time the
                // queued call runs.
                QMetaObject::invokeMethod(
                    w_, [w = w_, name] { w->lstTasks_DragDrop(name); }, Qt::QueuedConnection);
                return true;
            }
            default:
                return false;
        }
    }

    // Compared by address in eventFilter to route each event; w_ receives every forwarded call.
    frmClientDiaryMain* w_;
    const QTreeWidget* diary_;
    const QObject* diaryView_;
    const QObject* tasksView_;
    QTreeWidget* tasks_;
    const QObject* label_;
};

}  // namespace

// Needs the controls to exist, because the filter caches pointers to them when it is built.
void frmClientDiaryMain::connectLists()
{
    // The drop handlers compare these object names, for example "lstDiary" in lstTasks_DragDrop.
    lstDiary_->setObjectName(QStringLiteral("lstDiary"));
    lstFiles_->setObjectName(QStringLiteral("lstFiles"));
    auto* events = new ListEvents(this);
    listEvents_ = events;
    lstDiary_->viewport()->installEventFilter(events);
    lstTasks_->viewport()->installEventFilter(events);
    // Drag events arrive at the viewport, so the viewport must accept drops for DragEnter to reach
    // the filter.
    lstTasks_->viewport()->setAcceptDrops(true);
    lstTasks_->installEventFilter(events);
    Label1_->installEventFilter(events);
    // Both lists sort through the same handler, which is told which list's heading was clicked.
    for (QTreeWidget* list : {lstDiary_, lstTasks_}) {
        list->header()->setSectionsClickable(true);
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { lstDiary_ColumnClick(list, column); });
    }
    connect(lstFiles_, &QListWidget::itemClicked, this, [this] { lstFiles_Click(); });
    connect(lstFiles_, &QListWidget::itemDoubleClicked, this, [this] { lstFiles_DblClick(); });

    // The calendar accepts only drags that carry the in-window drag type.
    MonthView1_->setDropFormat(QString::fromLatin1(InWindowDragType));
    connect(MonthView1_, &MonthView::SelChange, this, [this] { MonthView1_SelChange(); });
    connect(MonthView1_, &MonthView::MouseDown, this, [this] { MonthView1_MouseDown(); });
    connect(MonthView1_, &MonthView::DblClick, this, [this] { MonthView1_DblClick(); });
    connect(MonthView1_, &MonthView::DragOver, this,
            [this](const QPoint& at) { MonthView1_DragOver(at.x(), at.y()); });
    // The source name is kept only when the widget belongs to this window. Otherwise it is empty,
    // which MonthView1_DragDrop ignores. The call is queued so it runs after the drag ends.
    connect(MonthView1_, &MonthView::DragDrop, this, [this](QObject* source, const QPoint& at) {
        auto* widget = qobject_cast<QWidget*>(source);
        const std::string name =
            widget && widget->window() == this ? widget->objectName().toStdString() : "";
        QMetaObject::invokeMethod(
            this, [this, name, at] { MonthView1_DragDrop(name, at.x(), at.y()); },
            Qt::QueuedConnection);
    });

    // A replaceable hook. The default skips a null menu, so callers may pass menuOf's result
    // unchecked.
    popupMenu = [](QMenu* menu) {
        if (menu) popUpAtPointer(menu);
    };
}

// Null both when no item has that name and when the item is a plain action without a submenu.
QMenu* frmClientDiaryMain::menuOf(const std::string& name) const
{
    const QAction* item = menuItem(name);
    return item ? item->menu() : nullptr;
}

// ---- The event list ----------------------------------------------------------

std::string frmClientDiaryMain::eventRowStatus(const EventRecord& record)
{
    // A length of "45" gives " spent 45 minutes on '". An empty length gives " worked on '" with
    // no figure.
    const std::string spent = record.length.empty() ? std::string(" worked on '")
                                                    : " spent " + record.length + " minutes on '";
    return "At " + record.TimeEvent + " on " + record.DateEvent + spent + record.details + "'";
}

void frmClientDiaryMain::lstDiary_Click()
{
    // On an empty list only the tooltip changes; gintcur and the menu items keep their states.
    if (lstDiary_->topLevelItemCount() == 0) {
        lstDiary_->setToolTip(QStringLiteral("No events listed"));
        return;
    }
    QTreeWidgetItem* row = selectedOf(lstDiary_);
    // gintcur changes only when a row exists, so with no row its previous value still drives the
    // status text and the menus.
    if (row) {
        setPlainToolTip(lstDiary_, toDisplay(tagOf(row)));
        // Column 1's text is shown first and replaced by the full record text when the ID resolves
        // to a loaded event.
        status_->setPanelText(1, textOf(row, 1));
        gintcur = FindRecordIndexByID(tagOf(row));
    }
    // FindRecordIndexByID can give a negative index, so the bounds are checked before
    // glbDiaryEvents is indexed.
    if (gintcur >= 0 && std::size_t(gintcur) < glbDiaryEvents.size()) {
        const EventRecord& r = glbDiaryEvents[std::size_t(gintcur)];
        WriteLog("User selected ID in grid : ID# " + std::to_string(gintcur) + " = " + r.id +
                     " on " + r.DateEvent + " " + r.TimeEvent + " = " + r.details,
                 3);
        status_->setPanelText(1, eventRowStatus(r));
    }
    // Edit and Delete are enabled only while gintcur points at an event.
    for (const char* name : {"mnuAppEdit", "mnuAppDelete"})
        if (QAction* item = menuItem(name)) item->setEnabled(gintcur >= 0);
}

void frmClientDiaryMain::lstDiary_DblClick()
{
    const QDate shown = MonthView1_->Value();
    QTreeWidgetItem* row = selectedOf(lstDiary_);
    // On an empty list a double-click adds an event on the calendar's day and then redraws the
    // list.
    if (lstDiary_->topLevelItemCount() == 0) {
        // With no row there is no time to read: the new event has none.
        AddEvent(shown, row ? ParseTimeText(textOf(row, 0)) : std::string(), "");
        DiaryTopLevelDisplay(MonthView1_->Value());
        return;
    }
    if (!row) return;
    const std::string first = trim(textOf(row, 1));
    const std::string tag = tagOf(row);
    // A row with a blank or "'" column 1 and no tag holds no event, so nothing is opened.
    if ((first.empty() || first == "'") && tag.empty()) {
        const std::string text =
            "ERROR - You clicked an empty item in List mode - how did you do that ?";
        thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
        WriteLog(text, 3);
        return;
    }
    gintcur = FindRecordIndexByID(tag);
    // With a tag that does not resolve, a blank text means an invalid row; otherwise the row
    // stands for several events in one time slot, which only list mode can edit one by one.
    if (gintcur < 0) {
        if (first.empty() || first == "'")
            thePrompt().messageBox("Invalid event selected", PromptButtons::OK, PromptIcon::None,
                                   "");
        else
            thePrompt().messageBox(
                "There are multiple events in this time slot." + CRLF +
                    "To edit them, please switch to 'list mode' view" + CRLF + "in the View menu",
                PromptButtons::OK, PromptIcon::None, "Multiple Appointments in Time Slot");
        return;
    }
    // Reached only with gintcur at a found record. The list is redrawn afterwards for the
    // calendar's day.
    EditEvent();
    DiaryTopLevelDisplay(MonthView1_->Value());
}

void frmClientDiaryMain::lstDiary_ColumnClick(QTreeWidget* list, int column)
{
    // The Shift state recorded in gBoolShiftKeyDown picks descending order. This handler serves
    // both the event list and the task list.
    const bool descending = gBoolShiftKeyDown;
    WriteLog(descending ? "Sorting Descending..." : "Sorting Ascending...", 3);
    // Sorted from now on, also as the list is filled again, until another
    // heading is clicked.
    list->setSortingEnabled(true);
    list->sortByColumn(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void frmClientDiaryMain::lstDiary_MouseDown(Qt::MouseButton button, QTreeWidgetItem* row)
{
    // Only the right button acts here; left presses are left to the list and the click handler.
    if (button != Qt::RightButton) return;
    // The menu acts on the event the list shows as chosen: the press on a
    // row chooses it as its click does, a press below the last row none.
    if (row) {
        lstDiary_->setCurrentItem(row, 0,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lstDiary_Click();
    } else {
        lstDiary_->clearSelection();
        lstDiary_->setCurrentItem(nullptr);
        gintcur = -1;
    }
    // The Appointments menu is used as the popup menu.
    QMenu* menu = menuOf("mnuApp");
    if (!menu) {
        WriteLog(EmptyItemClicked, 0);
        thePrompt().messageBox(EmptyItemClicked, PromptButtons::OK, PromptIcon::None, "");
        return;
    }
    // The popup grid's Edit and Delete items follow the same rule as the Appointments items.
    for (const char* name :
         {"mnuAppEdit", "mnuAppDelete", "mnuPopupGridEdit", "mnuPopupGridDelete"})
        if (QAction* item = menuItem(name)) item->setEnabled(gintcur >= 0);
    if (popupMenu) popupMenu(menu);
}

// ---- The PC-usage list ---------------------------------------------------------

std::string frmClientDiaryMain::usageSearchText(const std::string& line)
{
    // Takes the text before the first "   -" (three spaces and a dash), trimmed, so "Word   - 12"
    // gives "Word". A line without that marker gives an empty string.
    const auto dash = line.find("   -");
    return dash == std::string::npos ? std::string() : trim(line.substr(0, dash));
}

std::string frmClientDiaryMain::usageLineFile(const std::string& line, const std::string& tag)
{
    // Skips 5 characters for "TimeDetails", 14 for "DateTimeDetails" and none for any other tag. A
    // line no longer than the prefix gives an empty string.
    const std::size_t from = tag == "TimeDetails" ? 5 : tag == "DateTimeDetails" ? 14 : 0;
    return line.size() > from ? line.substr(from) : std::string();
}

void frmClientDiaryMain::lstFiles_Click()
{
    const int index = lstFiles_->currentRow();
    // With no current row the tooltip and status use an empty line.
    const std::string line = index >= 0 ? fileListLine(lstFiles_, index) : std::string();
    setPlainToolTip(lstFiles_, toDisplay(line));
    // The table is indexed by glbDisplayFileEvents: 0 for PC usage, 1 for the summary, 2 for the
    // file list. Other values leave the status text unchanged.
    static const char* const texts[3][2] = {
        {"PC Usage : ", " (double click to edit this event)"},
        {"Usage Summary : ", " (double click view all events of this type)"},
        {"File used = ", " (double click filename to launch)"}};
    if (glbDisplayFileEvents >= 0 && glbDisplayFileEvents <= 2)
        status_->setPanelText(
            1, texts[glbDisplayFileEvents][0] + line + texts[glbDisplayFileEvents][1]);
}

void frmClientDiaryMain::lstFiles_DblClick()
{
    const int index = lstFiles_->currentRow();
    if (index < 0) return;
    const std::string line = fileListLine(lstFiles_, index);
    // In mode 0 the row decodes to an event index, which is then edited.
    if (glbDisplayFileEvents == 0) {
        gintcur = DecodeFileListLine(MonthView1_, lstFiles_, index);
        if (gintcur < 0) {
            thePrompt().messageBox(FileEventInvalid, PromptButtons::OK, PromptIcon::None, "");
            WriteLog(FileEventInvalid, 0);
            return;
        }
        EditEvent();
        DiaryTopLevelDisplay(MonthView1_->Value());
    } else if (glbDisplayFileEvents == 1) {
        frmEventSearchClient& search = theEventSearchClient();
        search.show();
        search.move(pos());
        search.txtSearch->setText(toDisplay(usageSearchText(line)));
        search.optDate[2]->setChecked(true);
        const QDate first = GetBeginningDate(MonthView1_->Value());
        search.dtpickSearch[0]->setDate(first);
        // The range ends glbNumDaysToDisplay days after the first shown date; for example, 7 ends
        // it a week later.
        search.dtpickSearch[1]->setDate(first.addDays(glbNumDaysToDisplay));
        search.cmdSearch_Click();
    } else if (glbDisplayFileEvents == 2) {
        // In mode 2 the row's file, with its time prefix skipped, is launched.
        StartProgram(usageLineFile(line, listTag(lstFiles_)), 0);
    }
}

void frmClientDiaryMain::Label1_Click()
{
    // Shows the PC Usage menu.
    if (popupMenu) popupMenu(menuOf("mnuPopupFileSum"));
}

// ---- The task list ---------------------------------------------------------------

std::string frmClientDiaryMain::selectedTasksStatus(std::int64_t minutes, int count)
{
    // For example, 90 minutes over 3 rows gives durationText(90) followed by " on 3 selected
    // tasks".
    return durationText(minutes) + " on " + std::to_string(count) + " selected tasks";
}

// Each selected row's line is parsed again to read its length. A row whose length adds nothing
// still counts toward the number of tasks.
void frmClientDiaryMain::lstTasks_Click()
{
    std::int64_t minutes = 0;
    int count = 0;
    for (int i = 0; i < lstTasks_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lstTasks_->topLevelItem(i);
        if (!row->isSelected()) continue;
        EventRecord record;
        ParseRecordLine(taskRowLine(row), record);
        addToTotal(minutes, lengthMinutes(record.length));
        ++count;
    }
    status_->setPanelText(1, selectedTasksStatus(minutes, count));
}

void frmClientDiaryMain::lstTasks_DblClick()
{
    // Edits only when something is selected, but always refreshes the period status.
    if (!lstTasks_->selectedItems().isEmpty()) EditSelectedTask(lstTasks_, *this);
    ShowPeriodStatus(*this, status_, MonthView1_->Value());
}

void frmClientDiaryMain::lstTasks_MouseDown(Qt::MouseButton button, QTreeWidgetItem* row, int x,
                                            int y)
{
    // A row counts as a task only when its line is not empty; a press below the rows counts as
    // none.
    const bool onTask = row && !taskRowLine(row).empty();
    // Items 1 and 2 of the task menu act on a selected task, so they are enabled only over one.
    for (int i : {1, 2})
        if (QAction* item = menuItem("mnuTaskMenu", i)) item->setEnabled(onTask);
    // A right press shows the menu and never arms a drag.
    if (button == Qt::RightButton) {
        if (popupMenu) popupMenu(menuOf("mnuTasks"));
        ShowPeriodStatus(*this, status_, MonthView1_->Value());
        return;
    }
    // Arms a drag with its start point in twips, clamped to the 16-bit range, and the selected
    // row's column-1 text.
    gBoolDragArmed = true;
    gintDragStartX = asInt16(x);
    gintDragStartY = asInt16(y);
    glbDragText = trim(textOf(selectedOf(lstTasks_), 1));
    // A left press off a task disarms the drag again and opens the Tasks menu instead.
    if (onTask) return;
    gBoolDragArmed = false;
    glbDragText.clear();
    if (popupMenu) popupMenu(menuOf("mnuTasks"));
}

void frmClientDiaryMain::lstTasks_MouseMove()
{
    // Starts at most one drag for each press. The flag is cleared before beginDrag, so moves
    // during the drag do not start another. beginDrag may be unset.
    if (!gBoolDragArmed) return;
    gBoolDragArmed = false;
    if (beginDrag) beginDrag(lstTasks_);
}

void frmClientDiaryMain::lstTasks_MouseUp()
{
    // A release without a move leaves no drag armed and no drag text behind.
    gBoolDragArmed = false;
    glbDragText.clear();
}

void frmClientDiaryMain::lstTasks_DragDrop(const std::string& source)
{
    // Only drops from the day grid or the event list move an appointment into the tasks; any drop
    // refreshes the status.
    if (source == "gridDays" || source == "lstDiary") MoveAppointmentToTasks(lstTasks_, *this);
    ShowPeriodStatus(*this, status_, MonthView1_->Value());
}

// ---- The calendar ------------------------------------------------------------------

void frmClientDiaryMain::MonthView1_SelChange()
{
    // While this flag is set, MonthView1_DblClick adds nothing.
    gBoolCalendarSelChanged = true;
    gridDays_->setToolTip(QString());
}

void frmClientDiaryMain::MonthView1_MouseDown()
{
    // With gintcur at -1, a later drop on the calendar moves nothing until an event is chosen
    // again.
    gintcur = -1;
}

void frmClientDiaryMain::MonthView1_DblClick()
{
    if (gBoolCalendarSelChanged) return;
    QDate date = MonthView1_->Value();
    // In the weekly and monthly views, the date of the grid's current column replaces the calendar
    // date when that date is valid.
    if (glbNumDaysToDisplay != 1) {
        const QDate column = colData(gridDays_, gridDays_->currentColumn()).toDate();
        if (column.isValid()) date = column;
    }
    // The new event takes the clock's current hour and minute as its time.
    const QTime now = clockNow().time();
    AddEvent(date, FormatTimeHHMM(std::int16_t(now.hour()), std::int16_t(now.minute())), "");
}

void frmClientDiaryMain::MonthView1_DragOver(int x, int y)
{
    // HitTest gives an invalid date off a day cell, and then the status text is left as it was.
    const QDate date = MonthView1_->HitTest({x, y});
    if (date.isValid())
        status_->setPanelText(
            1, "Release mouse button to move event to " + FormatDate(date, "mmm-dd-yyyy"));
}

void frmClientDiaryMain::MonthView1_DragDrop(const std::string& source, int x, int y)
{
    const QDate date = MonthView1_->HitTest({x, y});
    // Only a drag from the day grid that has a loaded event chosen can move anything.
    if (source == "gridDays" && gintcur >= 0 && std::size_t(gintcur) < glbDiaryEvents.size()) {
        if (!date.isValid()) {
            WriteLog("MonthView1_DragDrop - no day under the drop - nothing moved", 3);
        } else {
            WriteLog(" MonthView1_DragDrop : gintcur=" + std::to_string(gintcur) +
                         "dropped into date " + FormatDate(date, "yyyymmdd"),
                     3);
            // The drop acts only on the event as it was shown: one another
            // program has changed or deleted since is told of, and the grid
            // is drawn again from the months read again.
            if (!currentEventAsFiled())
                DiaryTopLevelDisplay(MonthView1_->Value());
            else if (IsMeeting(glbDiaryEvents[std::size_t(gintcur)]))
                thePrompt().messageBox(
                    "This diary record is meeting with other users. You can change the date "
                    "using the 'Reschedule' command from the Appointments menu",
                    PromptButtons::OK, PromptIcon::Information, "This is a Meeting");
            else if (moveEventToDate(date))
                DiaryTopLevelDisplay(MonthView1_->Value());
        }
    }
    // The drag text is cleared on every drop, whether or not anything moved.
    glbDragText.clear();
}

// Needs gintcur to index glbDiaryEvents; the caller checks this. It returns false only when
// changeLoadedEvent fails.
bool frmClientDiaryMain::moveEventToDate(const QDate& date)
{
    EventRecord moved = glbDiaryEvents[std::size_t(gintcur)];
    const std::string target = FormatDate(date, "yyyymmdd");
    moved.DateEvent = target;
    keepReminderLead(glbDiaryEvents[std::size_t(gintcur)], moved);
    // Year and month both: the same month of another year is another file.
    const bool staysLoaded = loadedMonthHolds(target);
    if (!changeLoadedEvent(gintcur, moved)) return false;
    if (staysLoaded) return true;
    // The event now lies outside the loaded months, so the index no longer refers to it and is
    // cleared.
    gintcur = -1;
    WriteLog("moving an event to a different month in this version", 3);
    return true;
}

}  // namespace daybrook
