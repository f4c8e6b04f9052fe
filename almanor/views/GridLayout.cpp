/*
 * Lays out and reads the timed grid. SetupGrid hides and resets the table and sizes it for the
 * hour column, the minutes column, the day columns and one spare row. It sets the fixed widths and
 * hands each day column to layOutDayColumn. It then labels every slot row, drops the spare row and
 * merges the hour column before showing the grid again. Each day column keeps its date as column
 * data, and GridColumnOfDate later searches that data. ParseTimeText and FormatViewDate convert
 * time and date texts for the views and never touch the grid.
 */
#include "almanor/views/GridLayout.h"

#include <QTableWidget>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/TimeSlotTable.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/GuiSeams.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

std::string lastTwo(const std::string& s)
{
    // A text shorter than two characters comes back whole; "9 am" gives "am".
    return s.size() < 2 ? s : s.substr(s.size() - 2);
}

void setCellColours(QTableWidgetItem* item, std::int32_t back, std::int32_t fore)
{
    // A colour the grid would refuse leaves the cell as it was.
    if (colourAccepted(back)) item->setBackground(toQColor(back));
    if (colourAccepted(fore)) item->setForeground(toQColor(fore));
}

void layOutDayColumn(QTableWidget* grid, const TimeSlotTable& slotTable, const QDate& date, int c,
                     int numDays, DiaryMainWindow& window)
{
    // Made through gridCell, so a new heading takes the grid's fixed colours before its font and
    // text are set.
    QTableWidgetItem* heading = gridCell(grid, 0, c);
    setCellFont(heading, {}, 0, true);
    // Only 1, 7 and counts above 10 are handled here; any other count leaves the column without a
    // date, width or heading text, so GridColumnOfDate cannot find it.
    if (numDays == 1) {
        setColData(grid, c, date);
        // The one day column reaches the window's right edge.
        setColWidth(grid, c, window.ScaleWidth() - controlLeft(grid) - cellLeft(grid, c));
        heading->setText(toDisplay("Details for " + FormatDate(date, "DDD-d-MMM-yyyy")));
        // Height 0, which initFlexGrid allows, keeps the heading row out of sight in the one-day
        // view.
        setRowHeight(grid, 0, 0);
    } else if (numDays == 7) {
        setColData(grid, c, date);
        setCellFont(heading, {}, 10, true);
        setColWidth(grid, c, 1500);
        // The week starts on a Monday: Saturday and Sunday are narrower.
        setColWidth(grid, 7, 1150);
        setColWidth(grid, 8, 1150);
        setCellAlignment(heading, 0);
        heading->setText(toDisplay(FormatDate(date, "DDD-d")));
    } else if (numDays > 10) {
        setColData(grid, c, date);
        setCellFont(heading, {}, 8, true);
        // The same 351 twips as the minutes column.
        setColWidth(grid, c, 351);
        heading->setText(toDisplay(FormatDate(date, "d")));
    }

    // Weekends are recognised by the English day abbreviation, whatever the display language.
    const std::string day = englishDayAbbrev(date.dayOfWeek());
    if (day == "Sat" || day == "Sun") {
        heading->setForeground(greyTextColour());
        // The grid still has SlotCount+2 rows here, so this also colours the spare last row, which
        // SetupGrid drops afterwards.
        for (int r = 1; r <= slotTable.SlotCount + 1; ++r)
            setCellColours(gridCell(grid, r, c), glbWeekendBackColor, glbWeekendForeColor);
    }
    // Today wins over the weekend grey.
    if (date == clockNow().date() && colourAccepted(glbTodayForeColor))
        heading->setForeground(toQColor(glbTodayForeColor));
}

}  // namespace

void SetupGrid(const TimeSlotTable& slotTable, QTableWidget* grid, const QDate& firstDate,
               std::int16_t numDays, DiaryMainWindow& window)
{
    // Hidden while it is rebuilt and shown again at the end.
    grid->hide();
    clearFlexGrid(grid);
    initFlexGrid(grid);
    grid->setWordWrap(glbWordwrap);
    grid->setColumnCount(3);
    grid->setRowCount(3);
    // Columns are 0 for the hour, 1 for the minutes and 2 to numDays+1 for the days. Rows are 0
    // for the headings and 1 to SlotCount for the slots, plus one spare row.
    grid->setColumnCount(numDays + 2);
    grid->setRowCount(slotTable.SlotCount + 2);

    int hourFontSize = 17;
    // With one slot per hour or fewer, a global minimum of 400 twips or less is raised to 400, and
    // the hour font drops to 14. A minimum of 500, for example, stays as it is and keeps size 17.
    // The change to glbRowHeightMin outlasts this call.
    if (slotTable.SlotsPerHour <= 1 && glbRowHeightMin <= 400) {
        glbRowHeightMin = 400;
        hourFontSize = 14;
    }

    setColWidth(grid, 0, 600);
    setColWidth(grid, 1, 351);
    setRowHeight(grid, 0, 500);
    // The corner cells belong to the heading row and take its colours.
    gridCell(grid, 0, 0);
    gridCell(grid, 0, 1);

    // Day i is firstDate plus i-1 days, placed in column i+1.
    for (int i = 1; i <= numDays; ++i)
        layOutDayColumn(grid, slotTable, firstDate.addDays(i - 1), i + 1, numDays, window);

    const QColor black(Qt::black);
    // Carries the current hour's text down the rows of that hour. It stays empty for rows before
    // the first label that has an "m".
    std::string head;
    for (int r = 1; r <= slotTable.SlotCount; ++r) {
        setRowHeight(grid, r, glbRowHeightMin);
        // SlotLabels is read from index 1, matching the grid row.
        const std::string& label = slotTable.SlotLabels[std::size_t(r)];
        QTableWidgetItem* hour = gridCell(grid, r, 0);
        QTableWidgetItem* minutes = gridCell(grid, r, 1);
        setCellAlignment(minutes, 0);
        // A label with an "m" (from "am" or "pm") opens a new hour.
        if (label.find('m') != std::string::npos) {
            // The first slot of an hour: "9 " over the hour, "am" beside it.
            head = label.substr(0, label.size() >= 2 ? label.size() - 2 : 0);
            hour->setText(toDisplay(head));
            hour->setForeground(black);
            setCellFont(hour, "Arial Black", hourFontSize, true);
            setCellAlignment(hour, 6);
            minutes->setText(toDisplay(lastTwo(label)));
            minutes->setForeground(black);
            setCellFont(minutes, "Arial", 8, true);
        } else {
            // The same hour text again, so that the hour column merges into
            // one label over all slots of the hour.
            hour->setText(toDisplay(head));
            // The minutes cell shows the last two characters of the slot key.
            minutes->setText(toDisplay(lastTwo(slotTable.SlotKeys[std::size_t(r)])));
            setCellFont(minutes, "Arial", 8, false);
            minutes->setForeground(greyTextColour());
        }
    }

    // Drops the spare row that the weekend colouring also reached.
    grid->setRowCount(grid->rowCount() - 1);
    // Rows with the same hour text merge into one hour label. Rows whose head is still empty stay
    // unmerged.
    mergeColumn(grid, 0);
    grid->show();
}

int GridColumnOfDate(const QTableWidget* grid, const QDate& date)
{
    // The search starts at column 2, past the hour and minutes columns; the first column holding
    // the date wins.
    for (int c = 2; c < grid->columnCount(); ++c)
        if (colData(grid, c).toDate() == date) return c;
    return -1;
}

std::string ParseTimeText(const std::string& raw)
{
    // Trace for "1:15 PM": the suffix is found and stripped, the colon splits "1" and "15", and PM
    // adds 12, giving hour 13.
    std::string text = trim(raw);
    const std::string upper = toUpper(text);
    const bool am = upper.size() >= 2 && upper.compare(upper.size() - 2, 2, "AM") == 0;
    const bool pm = upper.size() >= 2 && upper.compare(upper.size() - 2, 2, "PM") == 0;
    if (am || pm) text = trim(text.substr(0, text.size() - 2));

    std::string hourText;
    std::string minuteText;
    const auto colon = text.find(':');
    if (colon != std::string::npos) {
        hourText = text.substr(0, colon);
        // Only two characters after the colon count as minutes, so "9:305" reads as 9:30.
        minuteText = text.substr(colon + 1, 2);
    } else if (text.size() == 4 || text.size() == 3) {
        hourText = text.substr(0, text.size() - 2);
        minuteText = lastTwo(text);
    } else if ((am || pm) && !text.empty() && text.size() <= 2) {
        // A clock hour alone, as in the slot labels "1 pm" and "12 am".
        hourText = text;
    } else {
        thePrompt().messageBox("I dont know how to convert the time displayed ??",
                               PromptButtons::OK, PromptIcon::None, "");
        return "0000";
    }

    const auto hour = valInt16(hourText);
    const auto minute = valInt16(minuteText);
    // Either part failing to read shows the same message and gives "0000".
    if (!hour || !minute) {
        thePrompt().messageBox("I dont know how to convert the time displayed ??",
                               PromptButtons::OK, PromptIcon::None, "");
        return "0000";
    }
    std::int16_t h = *hour;
    // 12 AM becomes hour 0; 1 PM to 11 PM gain 12; 12 PM stays 12, which is noon.
    if (am && h == 12)
        h = 0;
    else if (pm && h >= 1 && h <= 11)
        h = std::int16_t(h + 12);
    return FormatTimeHHMM(h, *minute);
}

ViewDate FormatViewDate(const std::string& dateText, std::int16_t code)
{
    const QDate date = ParseDateText(dateText);
    // Code 9 returns the parsed date before any validity check, so an unreadable text comes back
    // as an invalid QDate rather than as nothing.
    if (code == 9) return date;
    // For the caption codes, an unreadable date gives nothing.
    if (!date.isValid()) return std::monostate{};
    switch (code) {
        // Codes 0 and 1 share a format, as do codes 4 to 6.
        case 0:
        case 1:
            return FormatDate(date, "dd-mmm-yy");
        case 2:
            return FormatDate(date, "mmm-dd");
        case 3:
            return FormatDate(date, "mmm-dd, ddd");
        case 4:
        case 5:
        case 6:
            return FormatDate(date, "yyyy-mm-dd, ddd");
        case 7:
            return FormatDate(date, "ddd, d-mmm-yyyy");
        default:
            return std::monostate{};
    }
}

}  // namespace daybrook
