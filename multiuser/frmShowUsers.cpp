#include "multiuser/frmShowUsers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdio>

#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "multiuser/MeetingPlanner.h"
#include "multiuser/MultiUserGrid.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

const AppointmentsWindowDesign ShowUsersDesign = {
    "frmShowUsers", "Browse User Appointments", true, 4560, 4920, {false, true, true, true},
};

QPointer<frmShowUsers>& showUsersWindow()
{
    static QPointer<frmShowUsers> window;
    return window;
}

}  // namespace

frmShowUsers::frmShowUsers(MeetingPlanner& planner, QWidget* parent)
    : UserAppointmentsWindow(ShowUsersDesign, parent), planner_(planner)
{
    showUsersWindow() = this;
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

frmShowUsers::~frmShowUsers() = default;

void frmShowUsers::Form_Load()
{
    std::remove(refreshDebugLog().c_str());
    ReadDiarySettings();
    dtPickDate->setValue(planner_.bookingDate());
    glbResultsFile = openingResultsFile();
    LoadFormPosition(this, glbIniFile, true);

    gBoolLoadingForm = true;
    fillTimeLists();
    // Ticks set here are the booking window's own: glbAttendeeList stays as
    // it set it.
    {
        const QSignalBlocker quiet(lvUsers);
        for (const MultiUser& user : planner_.tickedAttendees()) {
            auto* item = new QTreeWidgetItem(lvUsers);
            item->setText(0, toDisplay(user.text));
            item->setData(0, ListItemTagRole, toDisplay(user.tag));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
        }
    }
    gBoolLoadingForm = false;
    // Drawn as the local results stand; the refresh below asks the server.
    drawDisplay();

    show();
    letEventsRun(4);
    cmdRefresh_Click();
}

void frmShowUsers::cmdClose_Click()
{
    const int row = grdUsers->currentRow();
    const int slotCount = multiUserGridState().slotTable.SlotCount;
    const QDate day = shownDays() > 1 ? dayOfGridRow(shownFirstDay(), shownDays(), row, slotCount)
                                      : dtPickDate->SelStart();
    planner_.setBookingDate(day);
    // With no time row chosen the booking keeps its own time: the other rows
    // carry 0, which would book the meeting for midnight.
    if (row < grdUsers->rowCount() && isTimeSlotRow(shownDays(), row, slotCount)) {
        const QTime time = slotTimeOfRowData(rowData(grdUsers, row));
        if (time.isValid()) planner_.setFirstTime(time);
    }
    close();
}

frmShowUsers* LoadedShowUsersWindow()
{
    return showUsersWindow();
}

frmShowUsers* OpenShowUsersWindow(MeetingPlanner& planner)
{
    // The start-up's refresh lets window events run: the window may be
    // closed before it ends.
    QPointer<frmShowUsers> window = showUsersWindow();
    const bool wasOpen = window;
    if (!wasOpen) {
        window = new frmShowUsers(planner);
        window->Form_Load();
        if (!window) return nullptr;
    }
    const QDate date = planner.bookingDate();
    window->dtPickDate->setValue(date);
    QCoreApplication::processEvents();
    if (!window) return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    // An open window draws its grid at the booking date, as its calendar
    // shows it: from the local results where they hold that day and the
    // users ticked there, else once the server was asked.
    if (wasOpen) window->cmdUpdateDisplay_Click();
    return window;
}

}  // namespace daybrook
