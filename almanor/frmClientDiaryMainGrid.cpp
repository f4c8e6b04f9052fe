#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GridSelection.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/ReminderLead.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/TimedGrid.h"
#include "almanor/views/frmColour.h"
#include "almanor/views/modDiary.h"
#include "almanor/views/modTasks.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/PointerMenu.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

const char* const MeetingRefusal =
    "You cannot drag and drop a meeting event in your local diary - please use the reschedule "
    "function in the Right Click Menu";

// The items that act on the current event follow the last left release.
const char* const EventItems[] = {"mnuAppEdit", "mnuAppDelete", "mnuPopupGridEdit",
                                  "mnuPopupGridDelete", "mnuPopupGridReschedule"};

int twipsOf(double pixels)
{
    return int(std::lround(pixels * TwipsPerPixel));
}

std::int16_t asInt16(int value)
{
    return std::int16_t(std::clamp(value, -32768, 32767));
}

// A place in the grid's viewport, in twips from the grid's own corner.
QPoint gridTwips(const QTableWidget* grid, const QPointF& inViewport)
{
    const QPointF p = inViewport + QPointF(grid->viewport()->pos());
    return {twipsOf(p.x()), twipsOf(p.y())};
}

void cancelGridDrag(bool running)
{
    if (running) QDrag::cancel();
}

// A cell without a colour of its own shows the grid's.
bool showsSeveralEvents(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    const QBrush brush = item ? item->background() : QBrush();
    const QColor back =
        brush.style() != Qt::NoBrush ? brush.color() : grid->palette().color(QPalette::Base);
    return colourAccepted(glbMultiBackColor) && back.rgb() == toQColor(glbMultiBackColor).rgb();
}

// The grid's mouse, seen before the grid acts on it. A press first makes the
// cell under the mouse current, so the handlers see the cell that was hit.
class GridEvents : public QObject {
public:
    GridEvents(frmClientDiaryMain* window, QTableWidget* grid)
        : QObject(window), window_(window), grid_(grid)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(event);
                // Off the cells the current cell stays the one a right
                // click's menu acts on: it is shown as chosen again, and the
                // grid's own handling, which would drop that at the release,
                // does not see the press.
                const bool offCells = !selectCellAt(m->position());
                const bool keepCurrent = offCells && m->button() == Qt::RightButton;
                if (keepCurrent)
                    grid_->selectionModel()->select(grid_->currentIndex(),
                                                    QItemSelectionModel::ClearAndSelect);
                const QPoint at = gridTwips(grid_, m->position());
                window_->gridDays_MouseDown(m->button(), at.x(), at.y());
                return keepCurrent;
            }
            case QEvent::MouseMove: {
                const QPoint at = gridTwips(grid_, static_cast<QMouseEvent*>(event)->position());
                const bool wasArmed = window_->gBoolDragArmed;
                window_->gridDays_MouseMove(at.x(), at.y());
                // The move that began a drag is the drag's, not the grid's.
                return wasArmed;
            }
            case QEvent::MouseButtonRelease:
                window_->gridDays_MouseUp(static_cast<QMouseEvent*>(event)->button());
                window_->gridDays_Click();
                return false;
            case QEvent::MouseButtonDblClick:
                selectCellAt(static_cast<QMouseEvent*>(event)->position());
                window_->gridDays_DblClick();
                return true;
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (!frmClientDiaryMain::inWindowSource(drag, window_)) {
                    drag->ignore();
                    return true;
                }
                drag->acceptProposedAction();
                window_->gridDays_DragOver();
                return true;
            }
            case QEvent::Drop:
                drop(static_cast<QDropEvent*>(event));
                return true;
            default:
                return QObject::eventFilter(watched, event);
        }
    }

private:
    // False when the point is off the cells, where the current cell stays.
    bool selectCellAt(const QPointF& inViewport)
    {
        const QModelIndex index = grid_->indexAt(inViewport.toPoint());
        if (index.isValid()) grid_->setCurrentCell(index.row(), index.column());
        return index.isValid();
    }

    // The drop's boxes and dialogs open once the drag has ended.
    void drop(QDropEvent* event)
    {
        QWidget* source = frmClientDiaryMain::inWindowSource(event, window_);
        if (!source) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        const std::string name = source->objectName().toStdString();
        const QPoint at = gridTwips(grid_, event->position());
        QMetaObject::invokeMethod(
            window_, [w = window_, name, at] { w->gridDays_DragDrop(name, at.x(), at.y()); },
            Qt::QueuedConnection);
    }

    frmClientDiaryMain* window_;
    QTableWidget* grid_;
};

}  // namespace

QWidget* frmClientDiaryMain::inWindowSource(const QDropEvent* event, const QWidget* window)
{
    auto* source = qobject_cast<QWidget*>(event->source());
    if (!source || source->window() != window) return nullptr;
    if (!event->mimeData()->hasFormat(QString::fromLatin1(InWindowDragType))) return nullptr;
    return source;
}

void frmClientDiaryMain::connectGrid()
{
    // The drop finds the control a drag came from by these names.
    gridDays_->setObjectName(QStringLiteral("gridDays"));
    lstTasks_->setObjectName(QStringLiteral("lstTasks"));
    gridDays_->viewport()->setAcceptDrops(true);
    gridDays_->viewport()->installEventFilter(new GridEvents(this, gridDays_));
    for (QScrollBar* bar : {gridDays_->verticalScrollBar(), gridDays_->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { gridDays_Scroll(); });

    beginDrag = [this](QWidget* source) {
        auto* drag = new QDrag(source);
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(InWindowDragType), QByteArray());
        drag->setMimeData(data);
        gridDragRunning = source == gridDays_;
        drag->exec(Qt::MoveAction);
        gridDragRunning = false;
    };
}

void frmClientDiaryMain::gridDays_MouseDown(Qt::MouseButton button, int x, int y)
{
    gintcur = GetEventFromGrid(gridDays_, MonthView1_, status_);
    if (button == Qt::RightButton) {
        gintMouseButton = 2;
        return;
    }
    gintMouseButton = 1;
    if (gintcur < 0) return;
    gBoolDragArmed = true;
    gintDragStartX = asInt16(x);
    gintDragStartY = asInt16(y);
    glbDragText =
        trim(gridCellText(gridDays_, gridDays_->currentRow(), gridDays_->currentColumn()));
}

void frmClientDiaryMain::gridDays_MouseMove(int x, int y)
{
    if (!gBoolDragArmed) {
        cancelGridDrag(gridDragRunning);
        return;
    }
    gBoolDragArmed = false;
    if (asInt16(x) == gintDragStartX && asInt16(y) == gintDragStartY) return;
    if (beginDrag) beginDrag(gridDays_);
}

void frmClientDiaryMain::gridDays_MouseUp(Qt::MouseButton button)
{
    if (button == Qt::RightButton) return;
    cancelGridDrag(gridDragRunning);
    gBoolDragArmed = false;
    glbDragText.clear();
    for (const char* name : EventItems)
        if (QAction* item = menuItem(name)) item->setEnabled(gintcur >= 0);
}

void frmClientDiaryMain::gridDays_Click()
{
    gintcur = GetEventFromGrid(gridDays_, MonthView1_, status_);
    if (gintMouseButton == 2) {
        popUpAtPointer(mnuPopupGrid_);
        gintMouseButton = 0;
    }
    // The whole text of a cell cut off by its size; shown as the plain text
    // it is, whatever it looks like.
    const QTableWidgetItem* item = gridDays_->currentItem();
    const QString text = item ? item->text() : QString();
    setPlainToolTip(gridDays_, text);
}

void frmClientDiaryMain::gridDays_DblClick()
{
    WriteLog(" gridDays_DblClick : gintcur=" + std::to_string(gintcur), 3);
    const int row = gridDays_->currentRow();
    const int column = gridDays_->currentColumn();
    if (trim(gridCellText(gridDays_, row, column)).empty()) {
        mnuAppAdd_Click();
        return;
    }
    if (!showsSeveralEvents(gridDays_, row, column)) {
        mnuAppEdit_Click();
        return;
    }
    const PromptAnswer answer = thePrompt().messageBox(
        "There are multiple events displayed in this timeslot." + CRLF +
            "To edit them you need to view them as a list." + CRLF +
            "Click 'Yes' to view in list mode" + CRLF +
            "Click 'No' to add another appointment to this timeslot" + CRLF +
            "Click 'Cancel' to do nothing and return to the Diary",
        PromptButtons::YesNoCancel, PromptIcon::None, "Multiple Events in this Timeslot");
    if (answer == PromptAnswer::Yes) {
        if (QAction* list = mnuViewTypeDaily(1)) list->trigger();
    } else if (answer == PromptAnswer::No) {
        mnuAppAdd_Click();
    }
}

void frmClientDiaryMain::gridDays_DragOver()
{
    status_->setPanelText(1, "Moving event to new timeslot");
}

void frmClientDiaryMain::gridDays_Scroll()
{
    if (!gBoolDragArmed) return;
    WriteLog("Scrolled off screen while drag and drop - cancelling dragdrop event", 3);
    cancelGridDrag(gridDragRunning);
    gBoolDragArmed = false;
}

int frmClientDiaryMain::gridDropColumn(const QTableWidget* grid, int x)
{
    const int last = grid->columnCount() - 1;
    if (last < 2) return -1;
    // Edges as the user sees them: a grid scrolled sideways shows its
    // columns further left.
    const int scrolled = pixelsToTwips(grid->horizontalHeader()->offset());
    for (int c = 2; c <= last; ++c)
        if (cellLeft(grid, c) + colWidth(grid, c) - scrolled >= x) return c;
    return last;
}

void frmClientDiaryMain::gridDays_DragDrop(const std::string& source, int x, int y)
{
    if (glbDragText.empty()) return;
    const int row = GetGridRowFromY(gridDays_, y);
    const int column = gridDropColumn(gridDays_, x);
    if (row < 1 || column < 0) {
        WriteLog("gridDays_DragDrop - no time slot of a day under the drop - nothing moved", 0);
        return;
    }
    gridDays_->setCurrentCell(row, column);
    const QDate day = gridSlotDate(column);

    if (source == "lstTasks") {
        // A task that stays a task leaves the loaded month as it was.
        if (!MoveTaskToAppointment(lstTasks_, gridDays_)) return;
        // The loaded month took the event as its file holds it; saved with
        // it, this program knows the line as its own. The event stands in
        // its file either way: a save that fails has shown its own box.
        SaveDiaryArray();
    } else if (source == "gridDays") {
        // A move the file did not take leaves the loaded month as it was,
        // so the grid still shows where the event really stands.
        if (!moveDraggedEvent(row, column)) return;
    } else {
        return;
    }

    glbDragText.clear();
    showPeriodHolding(day);
    cancelGridDrag(gridDragRunning);
    gBoolDragArmed = false;
    gridDays_->setVisible(true);
    WriteLog(" gridDays_DragDrop (leaving) : gintcur=" + std::to_string(gintcur), 3);
}

bool frmClientDiaryMain::moveDraggedEvent(int row, int column)
{
    if (gintcur < 0 || std::size_t(gintcur) >= glbDiaryEvents.size()) {
        WriteLog("gridDays_DragDrop - the dragged event is no longer loaded - nothing moved", 0);
        return false;
    }
    // Only the event as the grid shows it moves. One another program has
    // changed, moved or deleted since, or whose identifier now names another
    // event, is told of; the grid is drawn again from the months read again.
    if (!currentEventAsFiled()) return true;
    if (IsMeeting(glbDiaryEvents[std::size_t(gintcur)])) {
        thePrompt().messageBox(MeetingRefusal, PromptButtons::OK, PromptIcon::None, "");
        return false;
    }
    const QDate date = gridSlotDate(column);
    if (!date.isValid() || row > glbTimeSlots.SlotCount || row > TimeSlotTable::MaxSlots) {
        WriteLog("gridDays_DragDrop - the drop cell is not a slot of a day - nothing moved", 0);
        return false;
    }
    EventRecord moved = glbDiaryEvents[std::size_t(gintcur)];
    moved.TimeEvent = glbTimeSlots.SlotKeys[std::size_t(row)];
    moved.DateEvent = FormatDate(date, "yyyymmdd");
    keepReminderLead(glbDiaryEvents[std::size_t(gintcur)], moved);
    // Saved with the loaded month an event of another month would land in
    // the wrong file: its own month's file takes it first, under a new
    // identifier there, and only then does the loaded month let it go.
    const bool staysLoaded = loadedMonthHolds(moved.DateEvent);
    if (!changeLoadedEvent(gintcur, moved)) return false;
    if (!staysLoaded) gintcur = -1;
    return true;
}

}  // namespace daybrook
