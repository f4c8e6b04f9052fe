/*
 * Builds and runs the multi-user appointments window that two program windows share, each with its
 * own AppointmentsWindowDesign. The constructor creates the controls, sets the left column from
 * twip places adjusted to the desktop's font, and then connects the signals. Every option change
 * ends in cmdUpdateDisplay_Click. If the local results cover the chosen days and ticked users, it
 * redraws the grid from them; otherwise it asks the server through refreshAfter. refreshBusy_,
 * closePending_ and askWhenRefreshEnds_ are shared with closeEvent so a close or a further request
 * made during a refresh's wait is acted on once the wait ends.
 */
#include "multiuser/UserAppointmentsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GridLayout.h"
#include "almanor/views/MonthView.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modString.h"
#include "multiuser/MultiUserGrid.h"
#include "platform/BusyCursor.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

namespace {

// The calendar chooses at most this many days.
constexpr int MaxDays = 64;

// The left column's controls as designed, in twips, and the grid's place.
constexpr int LeftEdge = 120;
// The shared width of the left column's full-width controls, in twips. layOutLeftColumn uses this
// same value to tell which places take the shared width.
constexpr int ColumnWidth = 2175;
// The designed left edge of the grid. It moves further right when the left column grows wider.
constexpr int GridLeft = 2400;
// The least height, in twips, that the calendar takes above the first row.
constexpr int CalendarHeight = 2070;
constexpr int Gap = 2;  // pixels between controls that the desktop's font pushed down

// A choice's index is what drawDisplay passes as the interval, so index 1 means 30 minute slots.
// fillTimeLists chooses index 1.
const char* const IntervalItems[] = {"1 hour timeslot",     "30 minute timeslots",
                                     "20 minute timeslots", "15 minute timeslots",
                                     "12 minute timeslots", "10 minute timeslots"};
// Index 0 turns on the Total column's shading in drawDisplay. Indexes 1 to 3 are passed to the
// grid fill functions as their three show options, in this order.
const char* const ShowCaptions[] = {"Show Events Shaded", "Show Event Location",
                                    "Show Events Details", "Show PC Usage Events"};

bool ticked(const QCheckBox* box)
{
    return box->isChecked();
}

}  // namespace

// Takes the calendar's range and the ticked users as the refresh begins. The request then keeps to
// them even if the user changes the calendar or the ticks while the refresh waits.
void WindowRefreshSteps::started()
{
    shown_ = DayRange{window_.dtPickDate->SelStart(), window_.dtPickDate->SelEnd()};
    users_ = AttendeeListOf(window_.lvUsers);
}

// The order matters: layOutLeftColumn reads the size hints of controls that buildControls has
// made, and connecting comes last.
UserAppointmentsWindow::UserAppointmentsWindow(const AppointmentsWindowDesign& design,
                                               QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QString::fromLatin1(design.objectName));
    setWindowTitle(QString::fromUtf8(design.caption));
    // The window is deleted once a close is accepted. closeEvent ignores a close during a refresh,
    // so the window stays alive while the refresh runs.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(dialogDesignFont());
    resize(twipsToPixels(9600), twipsToPixels(7200));
    buildControls(design);
    layOutLeftColumn(design);
    connectControls();
}

void UserAppointmentsWindow::buildControls(const AppointmentsWindowDesign& design)
{
    auto* area = new QWidget(this);
    setCentralWidget(area);
    const auto named = [](QWidget* w, const QString& name) {
        w->setObjectName(name);
        return w;
    };

    dtPickDate = new MonthView(area);
    named(dtPickDate, "dtPickDate");
    dtPickDate->setMultiSelect(true);
    // Limits the calendar's choice to MaxDays, so the day count in drawDisplay stays small enough
    // for an int16_t.
    dtPickDate->setMaxSelCount(MaxDays);

    const char* labels[2] = {"from", "to"};
    for (int i = 0; i < 2; ++i) {
        Label1[std::size_t(i)] = new QLabel(QString::fromLatin1(labels[i]), area);
        named(Label1[std::size_t(i)], QStringLiteral("Label1(%1)").arg(i));
        cmbTimeDay[std::size_t(i)] = new QComboBox(area);
        named(cmbTimeDay[std::size_t(i)], QStringLiteral("cmbTimeDay(%1)").arg(i));
        // A null tip in the design leaves the combo box without a tool tip.
        if (const char* tip = design.timeDayTips[std::size_t(i)])
            cmbTimeDay[std::size_t(i)]->setToolTip(QString::fromUtf8(tip));
    }
    cmbInterval = new QComboBox(area);
    named(cmbInterval, "cmbInterval");
    for (const char* item : IntervalItems) cmbInterval->addItem(QString::fromLatin1(item));
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(ShowCaptions[i]), area);
        named(box, QStringLiteral("chkShow(%1)").arg(i));
        box->setChecked(design.showTicked[std::size_t(i)]);
        if (const char* tip = design.showTips[std::size_t(i)])
            box->setToolTip(QString::fromUtf8(tip));
        chkShow[std::size_t(i)] = box;
    }
    // Without a return button cmdClose stays nullptr, and layOutLeftColumn leaves it out.
    if (design.returnButton) {
        cmdClose = new QPushButton(QStringLiteral("Return to Gatherly"), area);
        named(cmdClose, "cmdClose");
    }
    cmdRefresh = new QPushButton(QStringLiteral("Refresh Data from Server"), area);
    named(cmdRefresh, "cmdRefresh");
    if (design.refreshTip) cmdRefresh->setToolTip(QString::fromUtf8(design.refreshTip));

    lvUsers = new QTreeWidget(area);
    named(lvUsers, "lvUsers");
    lvUsers->setRootIsDecorated(false);
    lvUsers->setColumnCount(1);
    lvUsers->setHeaderLabels({QStringLiteral("Name")});
    lvUsers->setProperty(ListViewCheckBoxesProperty, true);

    grdUsers = new QTableWidget(area);
    named(grdUsers, "grdUsers");
    initFlexGrid(grdUsers);

    cmdUpdateDisplay = new QPushButton(QStringLiteral("Update Display"), area);
    named(cmdUpdateDisplay, "cmdUpdateDisplay");
    // Hidden, but its click is still connected. Every other control calls the same handler
    // directly.
    cmdUpdateDisplay->hide();
}

void UserAppointmentsWindow::layOutLeftColumn(const AppointmentsWindowDesign& design)
{
    // The designed places hold where the desktop's font lets them; a
    // control that needs more room than designed pushes the ones below it
    // down, and the grid moves right of the widest.
    struct Place {
        QWidget* control;
        int left, top, width, height;  // twips
    };
    // The places must be listed top to bottom, and controls sharing a designed top must sit next
    // to each other. The row grouping below relies on both.
    std::vector<Place> places = {
        {Label1[0], LeftEdge, 2160, 975, 255},
        {Label1[1], 1320, 2160, 975, 255},
        {cmbTimeDay[0], LeftEdge, 2400, 975, 315},
        {cmbTimeDay[1], 1320, 2400, 975, 315},
        {cmbInterval, LeftEdge, 2760, ColumnWidth, 315},
        {chkShow[0], LeftEdge, 3120, ColumnWidth, 255},
        {chkShow[1], LeftEdge, 3360, ColumnWidth, 255},
        {chkShow[2], LeftEdge, 3600, ColumnWidth, 255},
        {chkShow[3], LeftEdge, 3840, ColumnWidth, 255},
    };
    if (cmdClose) places.push_back({cmdClose, LeftEdge, 4140, ColumnWidth, 375});
    places.push_back({cmdRefresh, LeftEdge, design.refreshTop, ColumnWidth, 375});
    places.push_back({lvUsers, LeftEdge, design.usersTop, ColumnWidth, 1455});

    dtPickDate->move(0, 0);
    // Rows begin below the calendar: at its real height or its designed height, whichever is
    // greater.
    int above = std::max(dtPickDate->height(), twipsToPixels(CalendarHeight));
    // Tracks the furthest right edge of any control, which is where the grid goes.
    int right = dtPickDate->width();
    // The column's controls share one width: the calendar's, or what the
    // widest caption needs. The user list takes what it is given.
    int column = std::max(twipsToPixels(ColumnWidth), right - twipsToPixels(LeftEdge));
    // Only the full-width controls count toward the shared width; the user list is not measured.
    for (const Place& p : places)
        if (p.width == ColumnWidth && p.control != lvUsers)
            column = std::max(column, p.control->sizeHint().width());
    std::size_t i = 0;
    while (i < places.size()) {
        // A row: the controls designed at the same top.
        std::size_t end = i;
        int rowHeight = 0;
        // A row's height is the tallest of its designed heights and its controls' size hints.
        while (end < places.size() && places[end].top == places[i].top) {
            rowHeight = std::max({rowHeight, twipsToPixels(places[end].height),
                                  places[end].control->sizeHint().height()});
            ++end;
        }
        // A row keeps its designed top unless the row above has reached down to it. In that case
        // it starts Gap pixels below that row.
        const int top = std::max(twipsToPixels(places[i].top), above + Gap);
        int left = 0;
        for (std::size_t k = i; k < end; ++k) {
            const Place& p = places[k];
            // The second control in a row starts at its designed left or Gap past the first
            // control, whichever is further right. So a widened "from" combo pushes the "to" combo
            // right.
            left = std::max(twipsToPixels(p.left), left);
            const int width = p.width == ColumnWidth
                                  ? column
                                  : std::max(twipsToPixels(p.width), p.control->sizeHint().width());
            p.control->setGeometry(left, top, width, rowHeight);
            left += width + Gap;
            right = std::max(right, left);
        }
        above = top + rowHeight;
        i = end;
    }
    // The grid sits at its designed left or right of the widest control, whichever is further
    // right.
    grdUsers->move(std::max(twipsToPixels(GridLeft), right + Gap), 0);
}

void UserAppointmentsWindow::connectControls()
{
    connect(cmdUpdateDisplay, &QPushButton::clicked, this, [this] { cmdUpdateDisplay_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    for (QCheckBox* box : chkShow)
        connect(box, &QCheckBox::toggled, this, [this] { cmdUpdateDisplay_Click(); });
    for (QComboBox* box : cmbTimeDay)
        connect(box, &QComboBox::currentIndexChanged, this, [this] { cmdUpdateDisplay_Click(); });
    connect(cmbInterval, &QComboBox::currentIndexChanged, this,
            [this] { cmdUpdateDisplay_Click(); });
    connect(dtPickDate, &MonthView::DateClick, this, [this] { cmdUpdateDisplay_Click(); });
    // Only changes in column 0, where the tick is, rebuild the attendee list.
    connect(lvUsers, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == 0) lvUsers_ItemCheck();
    });
    // The press makes the cell the current one first, as on the grid control.
    connect(grdUsers, &QTableWidget::cellPressed, this, [this](int row, int column) {
        grdUsers->setCurrentCell(row, column);
        grdUsers_MouseDown();
    });
}

// Hour h lands at index h in both lists, and drawDisplay passes the index as the hour. Index 8 is
// 08:00 and index 17 is 17:00. Each setCurrentIndex fires currentIndexChanged, which does nothing
// while gBoolLoadingForm is set.
void UserAppointmentsWindow::fillTimeLists()
{
    for (int h = 0; h <= 23; ++h) {
        const QString hour = QString::fromStdString(ParseTimeText(std::to_string(h) + ":00:00"));
        for (QComboBox* box : cmbTimeDay) box->addItem(hour);
    }
    cmbTimeDay[0]->setCurrentIndex(8);
    cmbTimeDay[1]->setCurrentIndex(17);
    cmbInterval->setCurrentIndex(1);
}

void UserAppointmentsWindow::letEventsRun(int times)
{
    for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

void UserAppointmentsWindow::cmdUpdateDisplay_Click()
{
    if (gBoolLoadingForm) return;
    // The local results hold only what was asked for: a day or a user past
    // that would show free whatever their diary holds.
    const DayRange days{dtPickDate->SelStart(), dtPickDate->SelEnd()};
    // When no refresh is running, a refresh is started that draws the grid whether or not the
    // server answers. Then the function returns, because that refresh does the drawing.
    if (!resultsAskedFor(days, AttendeeListOf(lvUsers))) {
        if (!refreshBusy_) {
            refreshAfter(nullptr, true);
            return;
        }
        // A refresh is already waiting, so the grid is drawn now from what is held, and
        // refreshAfter calls this function again once that wait ends.
        askWhenRefreshEnds_ = true;
    }
    drawDisplay();
}

void UserAppointmentsWindow::drawDisplay()
{
    if (gBoolLoadingForm) return;
    BusyCursor busy;
    // The grid stays hidden while it is set up and filled, and is shown again only at the end.
    grdUsers->hide();
    const QDate first = dtPickDate->SelStart();
    // The count includes both ends. A choice from the 3rd to the 5th gives 2 + 1 = 3 days, and a
    // single day gives 1 and takes the one-day layout.
    const auto days = std::int16_t(first.daysTo(dtPickDate->SelEnd()) + 1);
    const auto interval = std::int16_t(cmbInterval->currentIndex());
    const auto fromHour = std::int16_t(cmbTimeDay[0]->currentIndex());
    const auto toHour = std::int16_t(cmbTimeDay[1]->currentIndex());
    if (days == 1) {
        SetupGridOneDay(grdUsers, first, 1, lvUsers, interval, fromHour, toHour);
        FillGridOneDay(lvUsers, grdUsers, first, ticked(chkShow[1]), ticked(chkShow[2]),
                       ticked(chkShow[3]));
    } else {
        SetupGridSeveralDays(grdUsers, first, days, lvUsers, interval, fromHour, toHour);
        FillGridSeveralDays(lvUsers, grdUsers, first, days, ticked(chkShow[1]), ticked(chkShow[2]),
                            ticked(chkShow[3]));
    }
    // Recorded only after the grid is filled, so shownFirstDay and shownDays describe what is on
    // screen.
    shownFirstDay_ = first;
    shownDays_ = days;
    ResizeGridColumns(grdUsers);
    if (ticked(chkShow[0])) ShadeTotalColumn(grdUsers, 1, 2);
    grdUsers->show();
}

void UserAppointmentsWindow::cmdRefresh_Click()
{
    refreshAfter(nullptr);
}

void UserAppointmentsWindow::refreshAfter(const std::function<void()>& first, bool drawUnanswered)
{
    {
        // A second refresh would delete the files the first one waits for.
        BusyGuard guard(refreshBusy_);
        if (guard.busy()) return;
        // The button stays disabled for the whole wait, including the window's own first step.
        cmdRefresh->setEnabled(false);
        {
            BusyCursor busy;
            if (first) first();
            // The grid is redrawn when RefreshResults returns true, or in any case when
            // drawUnanswered is set.
            if (RefreshResults(refreshSteps()) || drawUnanswered) drawDisplay();
        }
        cmdRefresh->setEnabled(true);
    }
    // Closed while the refresh waited: the window goes now that nothing of
    // it runs any more.
    if (closePending_) {
        // Queued so the close happens after this function has returned. closeEvent then finds no
        // refresh running, saves the window's place and accepts. The pending ask is dropped.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Days chosen during the wait that it did not ask for are asked now.
    if (askWhenRefreshEnds_) {
        askWhenRefreshEnds_ = false;
        cmdUpdateDisplay_Click();
    }
}

void UserAppointmentsWindow::lvUsers_ItemCheck()
{
    glbAttendeeList = AttendeeListOf(lvUsers);
    cmdUpdateDisplay_Click();
}

void UserAppointmentsWindow::grdUsers_MouseDown()
{
    const int row = grdUsers->currentRow(), column = grdUsers->currentColumn();
    // Row 0 is the heading row, and columns 0 to 2 are not users; user columns start at 3.
    if (row < 1 || column < 3) return;
    const std::string text = cellText(grdUsers, row, column) + CRLF;
    // A cell holding only spaces or line breaks shows nothing.
    if (trim(StripLineBreaks(text)).empty()) return;
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
    setPlainToolTip(grdUsers, toDisplay(text));
}

void UserAppointmentsWindow::Form_Resize()
{
    const QWidget* area = centralWidget();
    if (!area || !grdUsers) return;
    const int innerWidth = pixelsToTwips(area->width());
    const int innerHeight = pixelsToTwips(area->height());
    // A window too small for a control leaves that control as it was.
    const int gridHeight = innerHeight - pixelsToTwips(grdUsers->y()) - 50;
    const int gridWidth = innerWidth - pixelsToTwips(grdUsers->x()) - 10;
    const int usersHeight = innerHeight - pixelsToTwips(lvUsers->y()) - 50;
    if (gridHeight > 0 && gridWidth > 0)
        grdUsers->resize(twipsToPixels(gridWidth), twipsToPixels(gridHeight));
    // Only the user list's height follows the window; its width stays as laid out.
    if (usersHeight > 0) lvUsers->resize(lvUsers->width(), twipsToPixels(usersHeight));
    ResizeGridColumns(grdUsers);
}

void UserAppointmentsWindow::ResizeGridColumns(QTableWidget* grid)
{
    // With AutosizeWidth set to "1", the widths are left as they are.
    if (!grid || ReadINI(glbIniFile, "appointments", "AutosizeWidth") == "1") return;
    // sharedColumnWidth uses the grid's width, the widths of columns 0 and 1, and the column
    // count. Without a result the columns keep their widths.
    const std::optional<int> width = sharedColumnWidth(
        pixelsToTwips(grid->width()), colWidth(grid, 0), colWidth(grid, 1), grid->columnCount());
    if (!width) return;
    // Every column from 2 onward gets the same width.
    for (int c = 2; c < grid->columnCount(); ++c) setColWidth(grid, c, *width);
}

void UserAppointmentsWindow::Form_Unload()
{
    SaveFormPosition(this, glbIniFile);
}

void UserAppointmentsWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void UserAppointmentsWindow::closeEvent(QCloseEvent* event)
{
    // The refresh waits with window events running; the window must not go
    // from under it. It goes from sight now and closes when the wait ends.
    if (refreshBusy_) {
        closePending_ = true;
        hide();
        event->ignore();
        return;
    }
    // The window's place is saved before the close is accepted, and the accepted close deletes the
    // window.
    Form_Unload();
    event->accept();
}

}  // namespace daybrook
