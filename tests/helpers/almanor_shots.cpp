// A developer's look at Almanor: writes PNGs of the splash and of the main
// window on each period, as the timed grid and as the list, after a real
// Load on a generated month with the settings a new installation gets; then
// of its pane headings in each PC-usage mode and after a right press on the
// task list; then of the window at three sizes with each combination of
// calendar, PC-usage pane and task pane shown or hidden, and halfway through
// each splitter drag; then of the event dialog, the power search and the results window
// of its search, and the month search in both modes with its listing. Not
// installed.
//   almanor_shots <output folder>
// Works headless (QT_QPA_PLATFORM=offscreen).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CaptionFit.h"
#include "almanor/AlmanorResultsDiary.h"
#include "almanor/frmAboutAlmanor.h"
#include "almanor/frmAlmanorTest.h"
#include "almanor/frmClientDiaryMain.h"
#include "almanor/frmDateGenerator.h"
#include "almanor/frmEditEvent.h"
#include "almanor/frmEventMultiple.h"
#include "almanor/frmEventSearchClient.h"
#include "almanor/frmPrint.h"
#include "almanor/frmRescheduleEvent.h"
#include "almanor/frmSearchEvents.h"
#include "almanor/frmStartup.h"
#include "almanor/modDateGenerator.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/frmColour.h"
#include "almanor/views/frmDiaryPickFields.h"
#include "almanor/views/frmEditTask.h"
#include "almanor/views/modDiary.h"
#include "almanor/views/modTasks.h"
#include "dialcraft/modDefaultSettings.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Printer.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/frmSearchResults.h"

using namespace daybrook;

namespace {

// "Today" in the pictures: a Wednesday, so the week shows its weekend too.
const QDateTime Now(QDate(2024, 3, 13), QTime(10, 20));

struct Sample {
    const char* time;
    const char* length;
    const char* reference;
    const char* details;
    const char* status;
};

const Sample Day[] = {
    {"0900", "30", "Meeting", "Team stand-up", ""},
    {"0930", "60", "general", "Budget review with finance", ""},
    {"1030", "15", "Phone", "Ring Anna about the lease", ""},
    {"1100", "90", "Workshop", "Planning workshop for the spring release, room 2", ""},
    {"1300", "60", "", "Lunch with Tom", "Private"},
    {"1500", "45", "general", "Interview: junior developer", ""},
    {"1600", "30", "Phone", "Weekly call with the Leeds office", ""},
    {"0915", "12", "PCFile", "report-march.odt", ""},
    {"1010", "25", "PCFile", "budget-2024.ods", ""},
    {"1420", "40", "PCFile", "Mail", ""},
    {"1130", "1", "Edit", "budget-2024.ods (24,576 bytes)", ""},
};

std::vector<EventRecord> month()
{
    std::vector<EventRecord> events;
    for (QDate d(2024, 3, 1); d.month() == 3; d = d.addDays(1)) {
        const bool weekend = d.dayOfWeek() >= 6;
        int n = 0;
        for (const Sample& s : Day) {
            ++n;
            if (weekend && std::string(s.reference) != "PCFile") continue;
            if ((d.day() + n) % 4 == 0 && std::string(s.reference) != "Meeting") continue;
            EventRecord r;
            r.DateEvent = FormatDate(d, "yyyymmdd");
            r.TimeEvent = s.time;
            r.length = s.length;
            r.Reference = s.reference;
            r.details = s.details;
            r.status = s.status;
            if (r.Reference == "PCFile") r.Action = "Usage";
            // A file saved, as the file scan logs it: the list of files used
            // names it by its path.
            if (r.Reference == "Edit") {
                r.Action = "PCFile";
                r.url = "/home/jsmith/Documents/budget-2024.ods";
            }
            if (d == Now.date() && r.Reference == "Phone") {
                r.DateRemind = r.DateEvent;
                r.TimeRemind = "1545";
            }
            events.push_back(r);
        }
    }
    return events;
}

// A window drawn at a size of its own design shows every caption whole; one
// made smaller by hand may cut them.
bool shoot(QWidget& window, const QString& file, bool designSize = true)
{
    QApplication::processEvents();
    const bool whole = !designSize || daybrook::shots::captionsWhole(&window, file);
    return window.grab().save(file) && whole;
}

void choose(frmClientDiaryMain& window, int period, int kind)
{
    const std::int16_t days[3] = {1, 7, 31};
    glbNumDaysToDisplay = days[period];
    checkOnly(window, &DiaryMainWindow::mnuViewType, period, 3);
    checkOnly(window, &DiaryMainWindow::mnuViewTypeDaily, kind, 3);
    window.gridDays()->setVisible(kind == 0);
    window.lstDiary()->setVisible(kind == 1);
    window.MonthView1_DateClick(QDateTime(window.MonthView1()->Value(), QTime(0, 0)));
}

void mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Shows or hides the calendar and the two panes as the View menu would, and
// lays the window out again. Each picture starts from the splitters' places
// after the Load: with everything hidden the left column shrinks to 500
// twips, and only the View menu puts it back.
void showPanes(frmClientDiaryMain& window, QPoint splitters, bool calendar, bool files, bool tasks)
{
    setControlLeft(window.imgSplitter(), splitters.x());
    window.imgVert()->move(0, twipsToPixels(splitters.y()));
    window.MonthView1()->setVisible(calendar);
    window.lstFiles()->setVisible(files);
    window.lstTasks()->setVisible(tasks);
    window.gBoolDragVertSplitter = false;
    window.gBoolDragHorizSplitter = true;
    window.Form_Resize();
}

bool shootSizes(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    const QPoint splitters(controlLeft(window.imgSplitter()), controlTop(window.imgVert()));
    const std::pair<const char*, QSize> sizes[] = {
        {"small", QSize(twipsToPixels(4500), twipsToPixels(5000))},
        {"medium", QSize(twipsToPixels(10500), twipsToPixels(7500))},
        {"large", QSize(twipsToPixels(18000), twipsToPixels(12000))},
    };
    for (const auto& [name, size] : sizes) {
        window.resize(size);
        QApplication::processEvents();
        for (int panes = 0; panes < 8; ++panes) {
            const bool calendar = panes & 4, files = panes & 2, tasks = panes & 1;
            showPanes(window, splitters, calendar, files, tasks);
            const QString file =
                QStringLiteral("%1/%2-%3%4%5.png")
                    .arg(out, QString::fromLatin1(name), QString::fromLatin1(calendar ? "C" : "c"),
                         QString::fromLatin1(files ? "F" : "f"),
                         QString::fromLatin1(tasks ? "T" : "t"));
            // The small size is below the window's design: it may cut.
            const bool designSize = std::string(name) != "small";
            ok = (!designSize || daybrook::shots::headingsWhole(window.gridDays(), file)) && ok;
            ok = shoot(window, file, designSize) && ok;
        }
    }
    showPanes(window, splitters, true, true, true);
    return ok;
}

// The window at the size a new installation gives it, on each period as
// grid and list, on a day whose captions are about the longest: a
// Wednesday late in a month, its week beginning on the 27th, its month on a
// Wednesday. The period's caption and the grid's headings show whole.
bool shootDefaultSize(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    window.resize(twipsToPixels(9225), twipsToPixels(6840));
    window.MonthView1()->setValue(QDate(2024, 5, 29));
    const char* names[3] = {"day", "week", "month"};
    for (int kind = 0; kind < 2; ++kind)
        for (int period = 0; period < 3; ++period) {
            choose(window, period, kind);
            const QString file =
                out + "/default-" + names[period] + (kind ? "-list" : "-grid") + ".png";
            ok = (kind == 1 || daybrook::shots::headingsWhole(window.gridDays(), file)) && ok;
            ok = shoot(window, file) && ok;
        }
    window.MonthView1()->setValue(Now.date());
    return ok;
}

// The pane headings as the window sets them on the month's usage, at the
// size a new installation gives the window: after each period is shown, as
// grid and as list, in each PC-usage mode, and after a right press on the
// task list, which heads the PC-usage pane with the period's usage total.
bool shootPaneHeadings(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    window.MonthView1()->setValue(Now.date());
    const char* modes[3] = {"all", "summary", "files"};
    const char* periods[3] = {"day", "week", "month"};
    for (std::int16_t mode = 0; mode < 3; ++mode) {
        window.mnuPopupFileSummary_Click(mode);
        for (int kind = 0; kind < 2; ++kind)
            for (int period = 0; period < 3; ++period) {
                choose(window, period, kind);
                ok = shoot(window, out + "/headings-" + modes[mode] + "-" + periods[period] +
                                       (kind ? "-list" : "-grid") + ".png") &&
                     ok;
            }
    }
    window.mnuPopupFileSummary_Click(0);
    const auto popupMenu = window.popupMenu;
    window.popupMenu = [](QMenu*) {};
    for (int period = 0; period < 3; ++period) {
        choose(window, period, 0);
        window.lstTasks_MouseDown(Qt::RightButton, nullptr, 100, 100);
        ok = shoot(window, out + "/headings-task-press-" + periods[period] + ".png") && ok;
    }
    window.popupMenu = popupMenu;
    return ok;
}

// Each splitter with its grey bar halfway through a drag, then released.
bool shootDrags(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    QWidget* strip = window.imgSplitter();
    mouse(strip, QEvent::MouseButtonPress, {1, 40});
    mouse(strip, QEvent::MouseMove, {twipsToPixels(3000), 40});
    ok = shoot(window, out + "/drag-vert.png") && ok;
    mouse(strip, QEvent::MouseButtonRelease, {twipsToPixels(3000), 40});
    ok = shoot(window, out + "/drag-vert-released.png") && ok;

    strip = window.imgVert();
    mouse(strip, QEvent::MouseButtonPress, {40, 1});
    mouse(strip, QEvent::MouseMove, {40, twipsToPixels(1500)});
    ok = shoot(window, out + "/drag-horiz.png") && ok;
    mouse(strip, QEvent::MouseButtonRelease, {40, twipsToPixels(1500)});
    ok = shoot(window, out + "/drag-horiz-released.png") && ok;

    // A left column two months wide shows two months across.
    strip = window.imgSplitter();
    const int wide = 2 * controlWidth(window.MonthView1()) - controlLeft(strip);
    mouse(strip, QEvent::MouseButtonPress, {1, 40});
    mouse(strip, QEvent::MouseMove, {twipsToPixels(wide), 40});
    mouse(strip, QEvent::MouseButtonRelease, {twipsToPixels(wide), 40});
    ok = shoot(window, out + "/calendar-two-across.png") && ok;
    return ok;
}

// The event dialog narrow and wide, completing a new event and changing one
// of the loaded month with a reminder and the wide part filled in.
bool shootEventDialog(const QString& out)
{
    bool ok = true;
    addEventSlot();
    EventRecord& added = glbDiaryEvents[std::size_t(gintcur)];
    added.DateEvent = "20240313";
    added.TimeEvent = "1000";
    added.length = "30";
    added.ContactID = "demo";
    for (const bool existing : {false, true}) {
        gBoolEditExisting = existing;
        if (existing) {
            EventRecord& r = glbDiaryEvents[std::size_t(gintcur)];
            r.id = "D202403130004";
            r.details = "Quarterly review with the design team";
            r.Reference = "Meeting";
            r.Action = "Visit";
            r.ActionToPerform = "Room 4";
            r.Priority = "2";
            r.JobToDoID = "J-118";
            r.url = "https://intranet.example/review";
            r.DateRemind = "20240313";
            r.TimeRemind = "0945";
            r.status = "Private";
            r.length = "90";
        }
        frmEditEvent dialog;
        dialog.show();
        const QString name =
            existing ? QStringLiteral("/edit-event") : QStringLiteral("/add-event");
        ok = shoot(dialog, out + name + "-narrow.png") && ok;
        dialog.cmdDetails_Click();
        ok = shoot(dialog, out + name + "-wide.png") && ok;
    }
    dropEventSlot();
    return ok;
}

// The load-test window after a few requests.
bool shootLoadTest(const QString& out)
{
    frmAlmanorTest loadTest;
    loadTest.Form_Load(false);
    loadTest.lLog("alive");
    loadTest.lLog("requesting data from server .....");
    loadTest.lLog("....Server timed out....");
    loadTest.lLog("saved 10 records");
    loadTest.show();
    return shoot(loadTest, out + "/loadtest.png");
}

// The reschedule dialog at the main window's top left corner, a week ahead
// chosen, with the window showing that week behind it.
bool shootRescheduleDialog(frmClientDiaryMain& window, const QString& out)
{
    EventRecord workshop;
    for (const EventRecord& r : glbDiaryEvents)
        if (r.DateEvent == "20240313" && r.Reference == "Workshop") workshop = r;
    glbRescheduleRecord = workshop;
    frmRescheduleEvent dialog(window, &window);
    dialog.show();
    dialog.optMoveAhead[1]->click();
    dialog.optWhen[3]->click();
    QApplication::processEvents();
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    const QPoint at = dialog.pos() - window.pos();
    painter.drawPixmap(at, dialog.grab());
    // A headless run draws no window frames: an outline marks the dialog.
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect(at, dialog.size()).adjusted(0, 0, -1, -1));
    painter.end();
    const bool ok = picture.save(out + "/reschedule-event.png");
    dialog.cmdCancel_Click();
    return ok;
}

// The power search window with a text typed, and the results window its
// search over every month file fills.
bool shootPowerSearch(const QString& out)
{
    bool ok = true;
    frmEventSearchClient& search = theEventSearchClient();
    search.txtSearch->setText("budget");
    search.optDate[1]->setChecked(true);
    search.show();
    ok = shoot(search, out + "/power-search.png") && ok;
    search.cmdSearch_Click();
    if (frmSearchResults* results = search.lastResults()) {
        results->lvResults->setCurrentItem(results->lvResults->topLevelItem(2));
        ok = shoot(*results, out + "/search-results.png") && ok;
        results->close();
    }
    search.close();
    return ok;
}

// The month search in list mode, in browse mode after a step forwards, and
// the results window of its "List all".
bool shootMonthSearch(const QString& out)
{
    bool ok = true;
    frmSearchEvents* search = theSearchEvents();
    if (!search) return false;
    search->txtSearch->setText("budget");
    search->show();
    ok = shoot(*search, out + "/month-search-list.png") && ok;
    search->chkListAll->click();
    search->txtSearch->setText("Budget");
    search->dtpickStart->setDate(QDate(2024, 3, 5));
    search->cmdFind[1]->click();
    ok = shoot(*search, out + "/month-search-browse.png") && ok;
    search->chkListAll->click();
    search->cmdListAll_Click();
    if (frmSearchResults* results = lastDiaryResultsWindow())
        ok = shoot(*results, out + "/month-search-results.png") && ok;
    return ok;
}

// The timed grid under the mouse: the pop-up of a right click on an empty
// slot after a left release there (its event items greyed), the status line
// while an event is dragged over the grid, and the week after the drop.
bool shootGridMouse(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    QTableWidget* grid = window.gridDays();
    window.beginDrag = [](QWidget*) {};
    const auto cellAt = [&](int row, int column) {
        grid->setCurrentCell(row, column);
        return grid->visualRect(grid->model()->index(row, column)).center();
    };
    int empty = 1;
    while (empty < grid->rowCount() - 1 && grid->item(empty, 3) &&
           !grid->item(empty, 3)->text().isEmpty())
        ++empty;
    const QPoint blank = cellAt(empty, 3);
    window.gridDays_MouseDown(Qt::LeftButton, blank.x(), blank.y());
    window.gridDays_MouseUp(Qt::LeftButton);
    window.gridDays_MouseDown(Qt::RightButton, blank.x(), blank.y());
    window.gridDays_Click();
    QApplication::processEvents();
    ok = window.popupGridMenu()->grab().save(out + "/grid-popup.png") && ok;
    window.popupGridMenu()->hide();

    for (int row = 1; row < grid->rowCount(); ++row) {
        const QPoint at = cellAt(row, 3);
        window.gridDays_MouseDown(Qt::LeftButton, at.x(), at.y());
        if (window.gBoolDragArmed && !IsMeeting(glbDiaryEvents[std::size_t(gintcur)])) break;
    }
    window.gridDays_MouseMove(0, 0);
    window.gridDays_DragOver();
    ok = shoot(window, out + "/grid-drag-over.png") && ok;
    window.gridDays_DragDrop("gridDays", cellLeft(grid, 6) + 100,
                             pixelsToTwips(grid->viewport()->y() + cellAt(empty, 6).y()));
    ok = shoot(window, out + "/grid-moved.png") && ok;
    return ok;
}

// The print dialog, and each of its four printouts as a PDF named through
// the prompt, from the week's grid with a few tasks listed.
bool shootPrinting(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    const char* tasks[] = {"Renew the office insurance", "Order toner for the second floor",
                           "Draft the agenda for the April board meeting and send it round"};
    for (const char* text : tasks) {
        EventRecord task;
        task.details = text;
        task.Reference = "general";
        task.length = "30";
        AddTaskRow(window.lstTasks(), task, glbTaskHeadings);
    }
    SaveTasks(window.lstTasks());
    choose(window, 1, 0);
    {
        frmPrint dialog(window);
        dialog.show();
        ok = shoot(dialog, out + "/print-dialog.png") && ok;
    }
    const char* names[4] = {"appointments", "tasks", "small-list", "form"};
    for (int option = 0; option < 4; ++option) {
        const std::string pdf =
            (out + "/print-" + QString::fromLatin1(names[option]) + ".pdf").toStdString();
        setPrompt(std::make_shared<ScriptedPrompt>(std::vector<std::string>{pdf}));
        setPrinter(std::make_shared<QtPrinter>(QtPrinter::Output::PdfOnly));
        frmPrint dialog(window);
        dialog.optPrintWhat[std::size_t(option)]->click();
        dialog.cmdOK->click();
        ok = fileExists(pdf) && ok;
    }
    setPrinter(nullptr);
    setPrompt(std::make_shared<ScriptedPrompt>());
    return ok;
}

// The date-list generator with a calculated list, and the multiple-day
// event dialog narrow and wide holding that list.
bool shootEventMultiple(const QString& out)
{
    bool ok = true;
    frmDateGenerator& generator = theDateGenerator();
    generator.cmbDays->setCurrentText(QStringLiteral("Week"));
    generator.txtNumDays->setText(QStringLiteral("6"));
    generator.cmbLengthUnit->setCurrentText(QStringLiteral("weeks"));
    generator.lvDays->topLevelItem(6)->setCheckState(0, Qt::Unchecked);
    generator.CalcDateRange();
    generator.show();
    ok = shoot(generator, out + "/date-generator.png") && ok;
    generator.hide();

    frmEventMultiple dialog;
    dialog.txtDetails->setPlainText(QStringLiteral("Morning stand-up with the support team"));
    CopyListView(generator.lvDateList, dialog.lvDateList);
    dialog.txtReference->setText(QStringLiteral("Support"));
    dialog.show();
    ok = shoot(dialog, out + "/event-multiple-narrow.png") && ok;
    dialog.cmdDetails_Click();
    ok = shoot(dialog, out + "/event-multiple-wide.png") && ok;
    discardDateGenerator();
    return ok;
}

// The Options menu with the Advanced submenu, and the window in debug mode
// with the calendar hidden, as the View and Options menus leave them.
bool shootMenusII(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    gBoolDebugMode = true;
    window.mnuViewRefresh_Click();
    window.mnuViewCalendar_Click();
    ok = shoot(window, out + "/debug-mode-no-calendar.png") && ok;
    window.mnuViewCalendar_Click();
    if (QMenu* options = window.menuItem("mnuOptions")->menu()) {
        options->popup(window.mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        ok = options->grab().save(out + "/options-menu-debug.png") && ok;
        options->hide();
    }
    gBoolDebugMode = false;
    return ok;
}

// The everyday menus dropped down, one picture each.
bool shootEverydayMenus(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    for (const char* name :
         {"mnuFile", "mnuApp", "mnuTasks", "mnuPopupFileSum", "mnuTools", "mnuHelp"}) {
        QMenu* menu = window.menuItem(name)->menu();
        menu->popup(window.mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        ok = menu->grab().save(out + "/menu-" + QString::fromLatin1(name) + ".png") && ok;
        menu->hide();
    }
    return ok;
}

}  // namespace

// The day's grid after a click on a cell of its day, as the mouse gives it:
// the hours beside it show whole.
bool shootDayGridClick(frmClientDiaryMain& window, const QString& out)
{
    window.MonthView1()->setValue(Now.date());
    // Lower than its slots: the grid shows its vertical scroll bar.
    window.resize(twipsToPixels(15000), twipsToPixels(5000));
    choose(window, 0, 0);
    QApplication::processEvents();
    QTableWidget* grid = window.gridDays();
    const QPoint at = grid->visualRect(grid->model()->index(5, 2)).center();
    mouse(grid->viewport(), QEvent::MouseButtonPress, at);
    mouse(grid->viewport(), QEvent::MouseButtonRelease, at);
    const QString file = out + "/day-grid-click.png";
    const bool ok = daybrook::shots::headingsWhole(grid, file) & shoot(window, file);
    window.resize(twipsToPixels(15000), twipsToPixels(10500));
    QApplication::processEvents();
    return ok;
}

// The lists and the calendar under the mouse: an event row clicked in the
// day's list, a right press on another row with its Appointments pop-up,
// the Tasks pop-up of a click below the last task (its task
// items greyed), and the status line while an event is dragged over a day
// of the calendar.
bool shootListsMouse(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    window.MonthView1()->setValue(Now.date());
    choose(window, 0, 1);
    QTreeWidget* list = window.lstDiary();
    if (list->topLevelItemCount() > 1) {
        list->setCurrentItem(list->topLevelItem(1));
        window.lstDiary_Click();
    }
    ok = shoot(window, out + "/lists-event-click.png") && ok;

    QMenu* shown = nullptr;
    window.popupMenu = [&shown](QMenu* menu) { shown = menu; };
    if (list->topLevelItemCount() > 1) {
        const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at),
                          QPointF(list->viewport()->mapToGlobal(at)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &press);
        ok = shoot(window, out + "/lists-event-right-press.png") && ok;
    }
    if (shown) {
        shown->popup(window.mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        ok = shown->grab().save(out + "/lists-event-right-press-popup.png") && ok;
        shown->hide();
        shown = nullptr;
    }

    choose(window, 1, 0);
    QWidget* tasks = window.lstTasks()->viewport();
    window.lstTasks_MouseDown(Qt::LeftButton, nullptr, 100, pixelsToTwips(tasks->height() - 4));
    if (shown) {
        shown->popup(window.mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        ok = shown->grab().save(out + "/lists-tasks-popup.png") && ok;
        shown->hide();
    }
    const QPoint day = window.MonthView1()->dayCentre(Now.date().addDays(8));
    window.MonthView1_DragOver(day.x(), day.y());
    ok = shoot(window, out + "/lists-calendar-drag-over.png") && ok;
    return ok;
}

// The dialogs of the task list and of the Options and Help menus, each as
// it opens.
bool shootSettingsDialogs(frmClientDiaryMain& window, const QString& out)
{
    bool ok = true;
    frmEditTask task;
    task.Form_Load();
    task.show();
    ok = shoot(task, out + "/edit-task.png") && ok;
    // The completion date and time shown: ticked while adding, and stored
    // with a task being edited.
    task.chkRemind->setChecked(true);
    task.chkRemind_Click();
    ok = shoot(task, out + "/add-task-completed-by.png") && ok;
    gBoolEditExisting = true;
    glbTaskRecord = EventRecord{};
    glbTaskRecord.id = "D202403130007";
    glbTaskRecord.DateEvent = "20240313";
    glbTaskRecord.TimeEvent = "1000";
    glbTaskRecord.details = "Renew the office insurance";
    glbTaskRecord.DateRemind = "20240327";
    glbTaskRecord.TimeRemind = "1700";
    frmEditTask editing;
    editing.show();
    ok = shoot(editing, out + "/edit-task-completed-by.png") && ok;
    gBoolEditExisting = false;
    frmColour colours(&window);
    colours.Form_Load();
    colours.show();
    ok = shoot(colours, out + "/choose-colours.png") && ok;
    for (const char* section : {"ListViewHeadings", "TaskHeadings"}) {
        glbHeadingSection = section;
        frmDiaryPickFields fields;
        fields.Form_Load();
        fields.show();
        ok = shoot(fields, out + "/pick-fields-" + QString::fromLatin1(section) + ".png") && ok;
    }
    frmAboutAlmanor about;
    about.show();
    ok = shoot(about, out + "/about.png") && ok;
    return ok;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: almanor_shots <output folder>\n");
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) return 2;
    const std::string root = folder.path().toStdString();
    setProgramFolder(root);
    setProgramName("almanor");
    setClock(std::make_shared<FixedClock>(Now));
    // Nothing may wait for an answer in a headless run.
    setPrompt(std::make_shared<ScriptedPrompt>());
    setProgramEnder(nullptr);
    glbIniFile = joinPath(root, "daybrook.ini");
    CreateDefaultIni();
    QDir().mkpath(QString::fromStdString(root + "/data"));
    if (!WriteINI("diary", "dataPath", root + "/data/", glbIniFile) ||
        !WriteINI("calendar", "ShowFileList", "1", glbIniFile) ||
        !WriteINI("ClientMain", "width", "18000", glbIniFile) ||
        !WriteINI("ClientMain", "height", "12000", glbIniFile))
        return 2;
    InitDiaryPaths("");
    std::vector<EventRecord> events = month();
    AddDiaryRecords(events);

    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = true;

    frmStartup splash;
    splash.lblVersion->setText(splashVersionText());
    splash.show();
    ok = shoot(splash, out + "/splash.png") && ok;
    splash.hide();

    frmClientDiaryMain window;
    window.Form_Load();
    const char* names[3] = {"day", "week", "month"};
    for (int kind = 0; kind < 2; ++kind)
        for (int period = 0; period < 3; ++period) {
            choose(window, period, kind);
            ok = shoot(window, out + "/" + names[period] + (kind ? "-list" : "-grid") + ".png") &&
                 ok;
        }
    ok = shootDefaultSize(window, out) && ok;
    ok = shootPaneHeadings(window, out) && ok;
    choose(window, 1, 0);
    ok = shootSizes(window, out) && ok;
    window.resize(twipsToPixels(15000), twipsToPixels(10500));
    QApplication::processEvents();
    ok = shootDrags(window, out) && ok;
    ok = shootEventDialog(out) && ok;
    ok = shootLoadTest(out) && ok;
    ok = shootRescheduleDialog(window, out) && ok;
    ok = shootPowerSearch(out) && ok;
    ok = shootMonthSearch(out) && ok;
    choose(window, 1, 0);
    ok = shootGridMouse(window, out) && ok;
    ok = shootPrinting(window, out) && ok;
    ok = shootEventMultiple(out) && ok;
    ok = shootDayGridClick(window, out) && ok;
    ok = shootListsMouse(window, out) && ok;
    ok = shootMenusII(window, out) && ok;
    ok = shootEverydayMenus(window, out) && ok;
    ok = shootSettingsDialogs(window, out) && ok;
    return ok ? 0 : 1;
}
