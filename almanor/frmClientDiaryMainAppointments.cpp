/*
 * Binds the Appointments menu and the grid pop-up's Add item to their handlers, and runs those
 * handlers. Add takes the slot key from the grid's current row and the day from its current
 * column. It creates the event there, then redisplays the period holding that day. Edit and Delete
 * act on the event gintcur selects, then redisplay the calendar's period.
 */
#include <QAction>
#include <QTableWidget>
#include <algorithm>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GetBeginningDate.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/modDiary.h"
#include "foundation/modLog.h"
#include "platform/Prompt.h"

namespace daybrook {

void frmClientDiaryMain::connectAppointments()
{
    // Each pair binds the item menuItem finds under that name; the lambda calls the member through
    // its pointer.
    const std::pair<const char*, void (frmClientDiaryMain::*)()> handlers[] = {
        {"mnuAppAdd", &frmClientDiaryMain::mnuAppAdd_Click},
        {"mnuAppEdit", &frmClientDiaryMain::mnuAppEdit_Click},
        {"mnuAppDelete", &frmClientDiaryMain::mnuAppDelete_Click},
        {"mnuPopupGridAdd", &frmClientDiaryMain::mnuPopupGridAdd_Click},
    };
    for (const auto& [name, handler] : handlers)
        connect(menuItem(name), &QAction::triggered, this,
                [this, handler]() { (this->*handler)(); });
}

void frmClientDiaryMain::addEventAtCurrentSlot()
{
    // Row 0 is the heading: it has no slot.
    const int last = std::clamp<int>(glbTimeSlots.SlotCount, 1, TimeSlotTable::MaxSlots);
    // A current row of -1 or 0 both become slot 1, and a SlotCount of 0 still allows row 1, so the
    // heading's index 0 is never read from SlotKeys.
    const int row = std::clamp(gridDays_->currentRow(), 1, last);
    const std::string slotKey = glbTimeSlots.SlotKeys[std::size_t(row)];
    const QDate date = gridSlotDate(gridDays_->currentColumn());
    AddEvent(date, slotKey, "");
    showPeriodHolding(date);
}

QDate frmClientDiaryMain::gridSlotDate(int column)
{
    if (!mnuViewTypeDaily(0)->isChecked()) return MonthView1_->Value();
    const QDate day = colData(gridDays_, glbNumDaysToDisplay == 1 ? 2 : column).toDate();
    return day.isValid() ? day : MonthView1_->Value();
}

void frmClientDiaryMain::showPeriodHolding(const QDate& day)
{
    const QDate first = GetBeginningDate(MonthView1_->Value());
    // With 7 days shown from first day D, days D through D+6 are held, while D+7 is not and moves
    // the calendar to it.
    const bool held = first.isValid() && first <= day && day < first.addDays(glbNumDaysToDisplay);
    if (!day.isValid() || held) {
        DiaryTopLevelDisplay(MonthView1_->Value());
        return;
    }
    MonthView1_->setValue(day);
    MonthView1_DateClick(QDateTime(day, QTime(0, 0)));
}

void frmClientDiaryMain::mnuAppAdd_Click()
{
    WriteLog("Adding Appointment via mnuAppAdd_Click  ", 3);
    addEventAtCurrentSlot();
}

void frmClientDiaryMain::mnuPopupGridAdd_Click()
{
    addEventAtCurrentSlot();
}

void frmClientDiaryMain::mnuAppEdit_Click()
{
    if (gintcur < 0)
        thePrompt().messageBox("Select an Event to edit ", PromptButtons::OK, PromptIcon::None, "");
    WriteLog("Editing Appointment via mnuAppAdd_Click  ", 3);
    EditEvent();
    DiaryTopLevelDisplay(MonthView1_->Value());
}

void frmClientDiaryMain::mnuAppDelete_Click()
{
    WriteLog("Deleting Appointment via mnuAppDelete_Click  ", 3);
    if (gintcur < 0) {
        thePrompt().messageBox("Selected an Event to delete", PromptButtons::OK, PromptIcon::None,
                               "");
        return;
    }
    // A delete the user declined, or one that did not stand (its save has
    // said why), leaves the event in the display as in its file.
    (void)DeleteEvent(false);
    // The calendar's period is redisplayed whatever DeleteEvent returned.
    DiaryTopLevelDisplay(MonthView1_->Value());
}

}  // namespace daybrook
