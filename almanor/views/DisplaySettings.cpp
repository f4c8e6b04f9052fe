/*
 * Reads the diary's display settings from the INI file into this module's globals, then applies
 * them to the main window's controls. ReadDiarySettings reads every key into a DiarySettings first
 * and copies it into the globals only when all of them read; otherwise it prompts and ends the
 * program. SetupDiaryDisplay then uses those globals: colours for the grid and file list, calendar
 * visibility and layout, period and grid-or-list choice, file-access menu checks, splitter
 * positions and column headings, and at the end it redisplays the calendar's date. A colour a
 * control refuses is replaced by the factory colours, which are also written back to the settings
 * file. Controls the window lacks are skipped.
 */
#include "almanor/views/DisplaySettings.h"

#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <QPalette>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/modDiary.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

// The colour globals stay 0 until ReadDiarySettings fills them through ColourKeys.
std::int32_t glbNormalBackColor = 0;
std::int32_t glbMultiBackColor = 0;
std::int32_t glbHeadingBackColor = 0;
std::int32_t glbWeekendBackColor = 0;
std::int32_t glbSpanningBackColor = 0;
std::int32_t glbPCFileForeColor = 0;
std::int32_t glbPCFileBackColor = 0;
std::int32_t glbNormalForeColor = 0;
std::int32_t glbMultiForeColor = 0;
std::int32_t glbHeadingForeColor = 0;
std::int32_t glbWeekendForeColor = 0;
std::int32_t glbSpanningForeColor = 0;
std::int32_t glbTodayForeColor = 0;
bool glbWordwrap = false;
bool glbAutosize = false;
std::int16_t glbRowHeightMin = 0;
std::int16_t glbRowHeightMax = 0;
std::int16_t glbDisplayFileEvents = 0;
// SetupDiaryDisplay sets this again from DisplayWhere each time it runs.
bool glbFileAccessInAppointments = true;

namespace {

// Everything ReadDiarySettings reads, kept aside until the last key has read
// well: a failure leaves the state as it was.
struct DiarySettings {
    // Indexed like ColourKeys: colours[i] goes to ColourKeys[i].state.
    std::int32_t colours[13] = {};
    EventRecord listViewHeadings;
    EventRecord taskHeadings;
    bool wordwrap = false;
    bool autosize = false;
    std::int16_t rowHeightMin = 0;
    std::int16_t rowHeightMax = 0;
    std::int16_t startHour = 0;
    std::int16_t stopHour = 0;
    std::int16_t slotsPerHour = 0;
    std::int16_t displayFileEvents = 0;
};

// The colour keys in the order they are read, with the state each fills.
struct ColourKey {
    const char* key;
    std::int32_t* state;
};
// The 13 entries match colours[13] and the loops that run to 13, so their order ties each key to
// its slot.
const ColourKey ColourKeys[13] = {
    {"normal_BackColor", &glbNormalBackColor},     {"multi_BackColor", &glbMultiBackColor},
    {"heading_BackColor", &glbHeadingBackColor},   {"weekend_BackColor", &glbWeekendBackColor},
    {"spanning_BackColor", &glbSpanningBackColor}, {"PCFile_ForeColor", &glbPCFileForeColor},
    {"PCFile_BackColor", &glbPCFileBackColor},     {"normal_ForeColor", &glbNormalForeColor},
    {"multi_ForeColor", &glbMultiForeColor},       {"heading_ForeColor", &glbHeadingForeColor},
    {"weekend_ForeColor", &glbWeekendForeColor},   {"spanning_ForeColor", &glbSpanningForeColor},
    {"today_ForeColor", &glbTodayForeColor},
};

std::string setting(const std::string& section, const std::string& key)
{
    return ReadINI(glbIniFile, section, key);
}

// The leading number of the setting, plus the offset, rounded with halves to
// even: StartTime "2.5" is hour 10.
std::optional<std::int16_t> number(const std::string& section, const std::string& key,
                                   int offset = 0)
{
    // toInt16 can come back empty, and readAll then fails the whole read.
    return toInt16(Val(setting(section, key)) + offset);
}

bool readAll(DiarySettings& s)
{
    for (int i = 0; i < 13; ++i) {
        // The first colour colourFromText cannot read stops the read at once; only s has changed
        // so far.
        const auto colour = colourFromText(setting("colour", ColourKeys[i].key));
        if (!colour) return false;
        s.colours[i] = *colour;
    }
    // Headings are text and cannot fail; each one goes into its column's field through the member
    // pointer.
    for (const ListColumn& col : ListColumns)
        s.listViewHeadings.*col.field = setting("ListViewHeadings", col.headingKey);
    for (const ListColumn& col : ListColumns)
        s.taskHeadings.*col.field = setting("TaskHeadings", col.headingKey);

    const auto wordwrap = number("appointments", "Wordwrap");
    const auto autosize = number("appointments", "Autosize");
    const auto rowMin = number("appointments", "RowHeightMin");
    const auto rowMax = number("appointments", "RowHeightMax");
    // StartTime and StopTime are indexes of the configuration program's
    // choices, which begin at 7 and 16 o'clock.
    const auto start = number("timeslots", "StartTime", 7);
    const auto stop = number("timeslots", "StopTime", 16);
    const auto perHour = number("timeslots", "numTimeSlotPerHour");
    const auto fileEvents = number("FileAccess", "DisplayFileEvents");
    // One unreadable number fails the whole read, even when the others are fine.
    if (!wordwrap || !autosize || !rowMin || !rowMax || !start || !stop || !perHour || !fileEvents)
        return false;
    // Any nonzero number counts as on.
    s.wordwrap = *wordwrap != 0;
    s.autosize = *autosize != 0;
    s.rowHeightMin = *rowMin;
    s.rowHeightMax = *rowMax;
    s.startHour = *start;
    s.stopHour = *stop;
    s.slotsPerHour = *perHour;
    s.displayFileEvents = *fileEvents;
    return true;
}

// Sets the mouse pointer to the hourglass for as long as it lives.
class Hourglass {
public:
    // Override cursors stack, so each Hourglass pushes one and removes exactly one.
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
    // Copying is deleted so the restore runs once for each set.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// A colour a control refused: the factory colours go back into the settings
// file and the background state, and the display goes on.
void colourRefused()
{
    WriteLog("Error reading Colour settings in SetupDiaryDisplay function380Invalid property value",
             0);
    // Only the five background colours go back to the factory values in the state; the foreground
    // globals keep what was read.
    WriteDefaultColours();
    glbNormalBackColor = *factoryColour("normal_BackColor");
    glbMultiBackColor = *factoryColour("multi_BackColor");
    glbHeadingBackColor = *factoryColour("heading_BackColor");
    glbWeekendBackColor = *factoryColour("weekend_BackColor");
    glbSpanningBackColor = *factoryColour("spanning_BackColor");
}

void applyGridColour(QTableWidget* grid, GridColour which, const std::int32_t& colour)
{
    // A missing grid is skipped; a colour setGridColour rejects brings back the factory colours.
    if (grid && !setGridColour(grid, which, colour)) colourRefused();
}

void applyListColour(QListWidget* list, QPalette::ColorRole role, const std::int32_t& colour)
{
    if (!list) return;
    // The colour is checked before the palette is touched, so a refused colour leaves the list's
    // palette as it was.
    if (!colourAccepted(colour)) {
        colourRefused();
        return;
    }
    QPalette p = list->palette();
    p.setColor(role, toQColor(colour));
    list->setPalette(p);
}

void setChecked(QAction* item, bool on)
{
    if (item) item->setChecked(on);
}

void setVisible(QWidget* control, bool on)
{
    if (control) control->setVisible(on);
}

void setLeft(QWidget* control, int twips)
{
    if (control) setControlLeft(control, twips);
}

// Lays the calendar out from [calendar] rows and cols and returns where the
// splitters go: left of the grid, below the calendar.
std::pair<int, int> showCalendar(DiaryMainWindow& window)
{
    setChecked(window.mnuViewCalendar(), true);
    MonthView* calendar = window.MonthView1();
    setVisible(calendar, true);
    // A number that cannot be read leaves its variable at 0, as a failed step
    // would.
    int rows = valInt16(setting("calendar", "rows")).value_or(0);
    // For example, an unreadable cols value becomes 0, and below it is reported and set to 1.
    int cols = valInt16(setting("calendar", "cols")).value_or(0);
    // A product beyond 16 bits counts as too many months, whatever its sign.
    const int months = rows * cols;
    // For example, rows 4 and cols 4 give 16 months and fall back to 3 by 3. Rows -200 and cols
    // 200 give -40000, below INT16_MIN, and fall back the same way.
    if (months > 12 || months < INT16_MIN) {
        thePrompt().messageBox(
            "The rows and columns settings in the INI file, display more "
            "than\r\n12 months - you need to change this",
            PromptButtons::OK, PromptIcon::None, "");
        rows = 3;
        cols = 3;
    }
    if (rows == 0) {
        thePrompt().messageBox(
            "I could not read the number of rows (how many months are displayed down the page) "
            "for the Calendar from the INI file - defaulting to 1 ",
            PromptButtons::OK, PromptIcon::None, "");
        rows = 1;
    }
    if (cols == 0) {
        thePrompt().messageBox(
            "I could not read the number of columns (how many months are displayed across the "
            "page) for the Calendar from the INI file - defaulting to 1",
            PromptButtons::OK, PromptIcon::None, "");
        cols = 1;
    }
    // Without a calendar the messages have still been shown, and both splitters go to 0.
    if (!calendar) return {0, 0};
    // The calendar keeps its previous layout when it refuses one.
    calendar->setMonthRows(rows);
    calendar->setMonthColumns(cols);
    // A 50-twip gap follows the calendar: left 100 and width 3000 put the splitter at 3150.
    const int left = controlLeft(calendar) + controlWidth(calendar) + 50;
    const int top = controlTop(calendar) + controlHeight(calendar) + 50;
    setLeft(window.imgSplitter(), left);
    return {left, top};
}

void hideCalendar(DiaryMainWindow& window)
{
    setChecked(window.mnuViewCalendar(), false);
    setVisible(window.MonthView1(), false);
    // With the calendar hidden, the toolbar, grid and list move to the left edge and the splitter
    // goes to 50.
    setLeft(window.frameToolbar(), 0);
    setLeft(window.gridDays(), 0);
    setLeft(window.lstDiary(), 0);
    setLeft(window.imgSplitter(), 50);
}

}  // namespace

void ReadDiarySettings()
{
    DiarySettings s;
    // No global is assigned when any key fails.
    if (!readAll(s)) {
        thePrompt().messageBox(
            "Failed to read settings for the diary \r\nYou need to run the Dialcraft.exe program",
            PromptButtons::OK, PromptIcon::Information, "Error Reading INI file " + glbIniFile);
        // Nothing after this point copies the half-read settings.
        endProgram(1);
        return;
    }
    for (int i = 0; i < 13; ++i) *ColourKeys[i].state = s.colours[i];
    glbListViewHeadings = s.listViewHeadings;
    glbTaskHeadings = s.taskHeadings;
    glbWordwrap = s.wordwrap;
    glbAutosize = s.autosize;
    glbRowHeightMin = s.rowHeightMin;
    glbRowHeightMax = s.rowHeightMax;
    // These hours already include the offsets of 7 and 16 added by number.
    glbTimeSlots.StartHour = s.startHour;
    glbTimeSlots.StopHour = s.stopHour;
    glbTimeSlots.SlotsPerHour = s.slotsPerHour;
    glbDisplayFileEvents = s.displayFileEvents;
}

void SetupDiaryDisplay(DiaryMainWindow& window)
{
    // The hourglass stays up for the whole function and is restored when it returns.
    const Hourglass hourglass;

    // Each colour a control refuses is dealt with on its own; the next
    // assignment already sees the factory colours.
    QTableWidget* grid = window.gridDays();
    applyGridColour(grid, GridColour::BackColor, glbNormalBackColor);
    applyGridColour(grid, GridColour::BackColorFixed, glbHeadingBackColor);
    applyGridColour(grid, GridColour::ForeColor, glbNormalForeColor);
    applyGridColour(grid, GridColour::ForeColorFixed, glbHeadingForeColor);

    // This can hide the file list but never shows it again.
    if (valInt16(setting("calendar", "ShowFileList")) == 0) {
        setChecked(window.mnuViewFileList(), false);
        setVisible(window.lstFiles(), false);
        if (QAction* menu = window.mnuPopupFileSum()) menu->setVisible(false);
    }

    applyListColour(window.lstFiles(), QPalette::Text, glbPCFileForeColor);
    applyListColour(window.lstFiles(), QPalette::Base, glbPCFileBackColor);

    int splitterLeft = 0;
    int splitterTop = 0;
    // An unreadable ShowCalendar leaves the calendar layout untouched and both splitters at 0.
    if (const auto show = valInt16(setting("calendar", "ShowCalendar"))) {
        if (*show != 0)
            std::tie(splitterLeft, splitterTop) = showCalendar(window);
        else
            hideCalendar(window);
    }

    const auto period = valInt16(setting("calendar", "DayWeekMonth"));
    // 0, 1 and 2 choose a day, week or month: for example, 1 gives 7 days and checks
    // mnuViewType(1) alone.
    if (period && *period >= 0 && *period <= 2) {
        const std::int16_t days[3] = {1, 7, 31};
        glbNumDaysToDisplay = days[*period];
        checkOnly(window, &DiaryMainWindow::mnuViewType, *period, 3);
    }

    const auto gridOrList = valInt16(setting("calendar", "GridOrList"));
    // An empty optional compares unequal to both values, so the grid and list keep their
    // visibility.
    if (gridOrList == 0 || gridOrList == 1) {
        // The count is 3 although only 0 and 1 get here, so the third item is always cleared.
        checkOnly(window, &DiaryMainWindow::mnuViewTypeDaily, *gridOrList, 3);
        setVisible(window.lstDiary(), *gridOrList == 1);
        setVisible(window.gridDays(), *gridOrList == 0);
    }

    // Only the exact text "False" turns file access among appointments off.
    glbFileAccessInAppointments = setting("FileAccess", "DisplayWhere") != "False";
    setChecked(window.mnuViewFiles(), glbFileAccessInAppointments);

    // This checks the item glbDisplayFileEvents names without clearing the others, unlike
    // checkOnly.
    setChecked(window.mnuPopupFileSummary(glbDisplayFileEvents), true);

    setLeft(window.imgSplitter(), splitterLeft);
    // The horizontal splitter goes 1500 twips below the calendar: top 0 and height 2000 give 2050
    // + 1500 = 3550, or 1500 when there is no calendar.
    window.SizeControlsVert(splitterTop + 1500);
    window.SizeControls(splitterLeft);

    // The columns take the headings ReadDiarySettings stored.
    SetupListColumns(glbListViewHeadings, window.lstDiary());
    SetupListColumns(glbTaskHeadings, window.lstTasks());

    // The period is redisplayed only when the window has a calendar to give the date.
    if (MonthView* calendar = window.MonthView1()) window.DiaryTopLevelDisplay(calendar->Value());
}

}  // namespace daybrook
