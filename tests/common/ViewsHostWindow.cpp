/*
 * A bare main window that hands the diary views the controls and menu actions they expect, for the
 * view tests. The constructor creates the controls and the View and PC Usage menus, then lays them
 * out. layOut places every control from the two splitter positions, which are held in twips, and
 * runs again on each resize and on each SizeControls or SizeControlsVert call. Those two calls and
 * DiaryTopLevelDisplay are recorded in public vectors, so a test can check what the view asked
 * for. The last two also move the splitter first, while DiaryTopLevelDisplay only records its
 * date.
 */
#include "common/ViewsHostWindow.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>

#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {

namespace {

// Each view and usage item is a checkable action, so a view can tick the one in use.
QAction* checkable(QMenu* menu, const char* text)
{
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setCheckable(true);
    return a;
}

// Fixed pixel sizes, independent of the twips conversion used for the splitters.
constexpr int ToolbarHeight = 28;
constexpr int SplitterWidth = 4;
constexpr int LabelHeight = 18;

}  // namespace

ViewsHostWindow::ViewsHostWindow(QWidget* parent) : QMainWindow(parent)
{
    auto* area = new QWidget(this);
    setCentralWidget(area);

    gridDays_ = new QTableWidget(area);
    initFlexGrid(gridDays_);
    // The grid's small font, the size its row-height fit is reckoned for.
    QFont gridFont = gridDays_->font();
    gridFont.setPointSize(8);
    gridDays_->setFont(gridFont);
    lstDiary_ = new QTreeWidget(area);
    lstDiary_->setRootIsDecorated(false);
    // The list starts hidden while the grid shows, and both get the same rectangle below the
    // toolbar.
    lstDiary_->hide();
    lstTasks_ = new QTreeWidget(area);
    lstTasks_->setRootIsDecorated(false);
    lstFiles_ = new QListWidget(area);
    lstFiles_->setSortingEnabled(true);
    Label1_ = new QLabel(area);
    Label2_ = new QLabel(area);
    MonthView1_ = new MonthView(area);
    imgSplitter_ = new QWidget(area);
    frameToolbar_ = new QWidget(area);
    lblDate_ = new QLabel(frameToolbar_);
    lblDate_->setTextFormat(Qt::PlainText);
    status_ = new StatusPanelBar(2, this);
    setStatusBar(status_);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuViewCalendar_ = checkable(view, "&Calendar");
    mnuViewFileList_ = checkable(view, "&File List");
    const char* periods[3] = {"Daily View", "Weekly View", "Monthly View"};
    // The three actions are stored in array order, which is the index item() serves them by.
    for (int i = 0; i < 3; ++i) mnuViewType_[std::size_t(i)] = checkable(view, periods[i]);
    const char* kinds[3] = {"&Timed View", "&List View", "Hidden"};
    for (int i = 0; i < 3; ++i) mnuViewTypeDaily_[std::size_t(i)] = checkable(view, kinds[i]);
    // The third daily kind exists and can be fetched at index 2, but it never appears in the menu.
    mnuViewTypeDaily_[2]->setVisible(false);
    mnuViewFiles_ = checkable(view, "View File access in Appointments");
    QMenu* usage = menuBar()->addMenu(QStringLiteral("&PC Usage"));
    // This is the PC Usage menu's own action, so hiding or disabling it acts on the whole menu.
    mnuPopupFileSum_ = usage->menuAction();
    const char* usages[3] = {"All PC Usage", "PC Usage Summary", "Files Used"};
    for (int i = 0; i < 3; ++i) mnuPopupFileSummary_[std::size_t(i)] = checkable(usage, usages[i]);

    // layOut is also called directly, so the controls have geometry before any resize event
    // arrives.
    resize(1000, 700);
    layOut();
}

void ViewsHostWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layOut();
}

QAction* ViewsHostWindow::item(const std::array<QAction*, 3>& items, int index)
{
    // An index outside 0 to 2 gives nullptr instead of reading past the array.
    return index >= 0 && index < 3 ? items[std::size_t(index)] : nullptr;
}

int ViewsHostWindow::ScaleWidth()
{
    // The width is the central area's, not the whole window's, converted from pixels to twips.
    return pixelsToTwips(centralWidget()->width());
}

void ViewsHostWindow::SizeControls(int x)
{
    // The call is recorded first and then applied, so the layout follows what the view asked for.
    sizeControlsCalls.push_back(x);
    splitterX_ = x;
    layOut();
}

void ViewsHostWindow::SizeControlsVert(int y)
{
    sizeControlsVertCalls.push_back(y);
    splitterY_ = y;
    layOut();
}

void ViewsHostWindow::layOut()
{
    const int w = centralWidget()->width();
    const int h = centralWidget()->height();
    // The splitter positions are kept in twips and converted to pixels here.
    const int x = twipsToPixels(splitterX_);
    const int y = twipsToPixels(splitterY_);

    // Left of the vertical splitter: the calendar above the horizontal one,
    // the PC-usage list and the task list below it.
    const int leftWidth = std::max(x - SplitterWidth, 0);
    // The area below the horizontal splitter is split into halves, each a label over a list. With
    // y = 100 and h = 700, lower is 600, so lstFiles gets 282 px at 118 and lstTasks 282 px at
    // 418. An odd remainder gives lstTasks the extra pixel.
    const int lower = std::max(h - y, 0);
    Label1_->setGeometry(0, y, leftWidth, LabelHeight);
    lstFiles_->setGeometry(0, y + LabelHeight, leftWidth, std::max(lower / 2 - LabelHeight, 0));
    Label2_->setGeometry(0, y + lower / 2, leftWidth, LabelHeight);
    lstTasks_->setGeometry(0, y + lower / 2 + LabelHeight, leftWidth,
                           std::max(lower - lower / 2 - LabelHeight, 0));

    // Right of it: the toolbar with the period's caption, then grid or list.
    const int right = std::max(w - x, 0);
    // The splitter strip runs the full height at x, and the toolbar starts at the same x.
    imgSplitter_->setGeometry(x, 0, SplitterWidth, h);
    frameToolbar_->setGeometry(x, 0, right, ToolbarHeight);
    lblDate_->setGeometry(4, 4, std::max(right - 8, 0), ToolbarHeight - 8);
    gridDays_->setGeometry(x, ToolbarHeight, right, std::max(h - ToolbarHeight, 0));
    lstDiary_->setGeometry(x, ToolbarHeight, right, std::max(h - ToolbarHeight, 0));
}

}  // namespace daybrook::test
