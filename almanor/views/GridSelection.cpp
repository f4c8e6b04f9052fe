/*
 * Works out which loaded event the grid's current cell shows and writes panel 1 of the status bar
 * on the way. The row gives the slot key and the column's data gives the date. The cell text picks
 * the record. The event already current on entry (gintcur) is described in the panel. A cell drawn
 * in the several-events colours then overwrites that panel text with a pointer to the list view.
 * The colour helpers compare what the cell actually shows, falling back to the grid's palette.
 */
#include "almanor/views/GridSelection.h"

#include <QPalette>
#include <QTableWidget>
#include <string>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/TimedGrid.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

std::string slotKeyOf(int row)
{
    // A row outside 0 to MaxSlots, such as -1 with no current cell, gives an empty slot key.
    return row >= 0 && row <= TimeSlotTable::MaxSlots ? glbTimeSlots.SlotKeys[std::size_t(row)]
                                                      : std::string();
}

void setPanel(StatusPanelBar* status, const std::string& text)
{
    // Without a status bar the panel text is dropped.
    if (status) status->setPanelText(1, text);
}

// A cell without colours of its own shows the grid's.
QColor cellColour(const QTableWidget* grid, const QTableWidgetItem* item, bool back)
{
    // A cell without an item, or one whose brush has no style, falls through to the grid palette's
    // Base or Text colour.
    const QBrush brush = item ? (back ? item->background() : item->foreground()) : QBrush();
    if (brush.style() != Qt::NoBrush) return brush.color();
    return grid->palette().color(back ? QPalette::Base : QPalette::Text);
}

bool sameColour(const QColor& shown, std::int32_t colour)
{
    // A colour the grid would refuse never matches. The comparison uses rgb(), so alpha plays no
    // part.
    return colourAccepted(colour) && shown.rgb() == toQColor(colour).rgb();
}

}  // namespace

std::int32_t GetEventFromGrid(QTableWidget* grid, MonthView* calendar, StatusPanelBar* status)
{
    WriteLog("GetEventFromGrid BEFORE: gintcur=" + Str(gintcur), 3);
    if (!grid) return -1;
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    const std::string slotKey = slotKeyOf(row);
    const QDate columnDate = colData(grid, column).toDate();
    const std::string text = gridCellText(grid, row, column);

    if (text.empty()) {
        // In the one-day view the message uses the calendar's date when a calendar is given;
        // otherwise it uses the column's date.
        const QDate date = glbNumDaysToDisplay == 1 && calendar ? calendar->Value() : columnDate;
        setPanel(status, "Blank Timeslot on " + FormatDate(date, "d-MMM-yyyy") + " at " + slotKey);
        return -1;
    }

    std::int32_t index = -1;
    if (glbNumDaysToDisplay == 1)
        index = FindRecordIndexByID(BuildIDFromKey(columnDate, rowData(grid, row)));
    if (index < 0) index = FindEvent(columnDate, slotKey, text);

    // The event current on entry: from MouseDown the one selected before,
    // from the Click that follows the one just found.
    if (gintcur >= 0 && std::size_t(gintcur) < glbDiaryEvents.size()) {
        const EventRecord& e = glbDiaryEvents[std::size_t(gintcur)];
        WriteLog("User selected ID in grid : ID# " + Str(gintcur) + " = " + e.id + " on " +
                     e.DateEvent + " " + e.TimeEvent + " = " + e.details,
                 3);
        const std::string part =
            e.length.empty() ? " worked on '" : " spent " + e.length + " minutes on '";
        setPanel(status, "At " + e.TimeEvent + " on " + e.DateEvent + part + e.details + "'");
    }

    const QTableWidgetItem* item = grid->item(row, column);
    // The multiple-events message replaces the panel only when both the text colour and the
    // background match the multi-event colours. A mismatch in either returns at once. Both paths
    // return the same index.
    if (!sameColour(cellColour(grid, item, false), glbMultiForeColor) ||
        !sameColour(cellColour(grid, item, true), glbMultiBackColor)) {
        WriteLog("GetEventFromGrid AFTER: gintcur=" + Str(gintcur), 3);
        return index;
    }
    setPanel(status, "Multiple Events for " + FormatDate(columnDate, "d-MMM-yyyy") + " at " +
                         slotKey + ".   Use List View mode (F7) to edit them");
    return index;
}

}  // namespace daybrook
