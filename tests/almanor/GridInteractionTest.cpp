#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <utility>

#include "AlmanorEnv.h"
#include "EventDialogDriver.h"
#include "almanor/frmEditEvent.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/frmColour.h"
#include "almanor/views/modDiary.h"
#include "almanor/views/modTasks.h"
#include "common/FaultTable.h"
#include "common/ScriptedEventDialogs.h"
#include "diary_store/DiaryChanges.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

const char* const EventItems[] = {"mnuAppEdit", "mnuAppDelete", "mnuPopupGridEdit",
                                  "mnuPopupGridDelete", "mnuPopupGridReschedule"};

EventRecord record(const std::string& id, const std::string& time, const std::string& details,
                   const std::string& reference = "general")
{
    EventRecord r;
    r.id = id;
    r.DateEvent = id.substr(1, 8);
    r.TimeEvent = time;
    r.length = "30";
    r.Reference = reference;
    r.details = details;
    return r;
}

class GridInteractionTest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        dialogs = std::make_shared<ScriptedEventDialogs>();
        setEventDialogs(dialogs);
    }
    void TearDown() override
    {
        setEventDialogs(nullptr);
        AlmanorEnv::TearDown();
    }

    // The window on a period of days (1, 7 or 31) holding the date, with
    // drags only recorded.
    frmClientDiaryMain& show(std::int16_t days, const QDate& date)
    {
        if (!window) load();
        glbLogLevel = 3;  // the trace lines of the grid
        window->beginDrag = [this](QWidget* source) { drags.push_back(source); };
        glbNumDaysToDisplay = days;
        window->MonthView1()->setValue(date);
        window->MonthView1_DateClick(QDateTime(date, QTime(0, 0)));
        return *window;
    }
    int row(int hour, int minute = 0) const { return FindSlotRow(glbTimeSlots, hour, minute); }
    // A left press on the cell, as the grid reports it.
    void press(int r, int c, Qt::MouseButton button = Qt::LeftButton)
    {
        window->gridDays()->setCurrentCell(r, c);
        window->gridDays_MouseDown(button, 30, 40);
    }
    // The middle of a cell, in twips from the grid's corner, where the user
    // sees it in a grid scrolled sideways too.
    QPoint middle(int r, int c) const
    {
        QTableWidget* g = window->gridDays();
        const int y = g->viewport()->y() + g->rowViewportPosition(r) + g->rowHeight(r) / 2;
        const int scrolled = pixelsToTwips(g->horizontalHeader()->offset());
        return {cellLeft(g, c) + colWidth(g, c) / 2 - scrolled, pixelsToTwips(y)};
    }
    void dropOn(const std::string& source, int r, int c)
    {
        const QPoint at = middle(r, c);
        window->gridDays_DragDrop(source, at.x(), at.y());
    }
    // What another program may have done to an event of 09:00 on 13 March,
    // with Walk at 14:00 beside it, after the window showed it: the month as
    // it leaves it, and whether the event is gone from it as shown.
    struct OtherProgram {
        const char* name;
        std::vector<EventRecord> meanwhile;
        bool gone;
    };
    static std::vector<OtherProgram> otherPrograms(const EventRecord& shown,
                                                   const EventRecord& walk)
    {
        EventRecord changed = shown;
        changed.details += ", bring the forms";
        changed.length = "45";
        EventRecord moved = shown;
        moved.id = "D202403130003";
        moved.TimeEvent = "1000";
        return {
            {"changed in place", {changed, walk}, true},
            {"deleted", {walk}, true},
            {"moved by the organiser", {moved, walk}, true},
            {"its identifier taken by another event",
             {walk, record(shown.id, "1100", "report.odt")},
             true},
            {"another event added", {shown, walk, record("D202403130003", "1600", "Gym")}, false},
        };
    }
    // After a change of an event that another program changed, deleted or
    // gave its identifier away: the last box says so, the month file is as
    // the other program left it, unmarked, there is no current event, and
    // the grid shows at 09:00 on 13 March what the file holds there.
    void expectToldGone(const std::string& details, const std::string& before,
                        const std::vector<EventRecord>& meanwhile)
    {
        EXPECT_EQ(readFile(monthFile("202403")), before);
        EXPECT_FALSE(fileExists(marker("202403")));
        ASSERT_FALSE(prompt->records().empty());
        EXPECT_EQ(prompt->records().back().title, "Diary file changed");
        EXPECT_EQ(prompt->records().back().text,
                  "The event '" + details +
                      "' is no longer in the diary file - another program has changed or "
                      "deleted it. Nothing was changed.");
        EXPECT_LT(gintcur, 0);
        std::string filed;
        for (const EventRecord& r : meanwhile)
            if (r.TimeEvent == "0900") filed = r.details;
        const QTableWidgetItem* shown =
            window->gridDays()->item(row(9), column(QDate(2024, 3, 13)));
        EXPECT_EQ(shown ? shown->text().toStdString() : std::string(), filed);
    }
    static int lines(const std::string& text)
    {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    std::shared_ptr<ScriptedEventDialogs> dialogs;
    std::vector<QWidget*> drags;
};

TEST_F(GridInteractionTest, PressMoveReleaseAndClickThroughTheGridsMouse)
{
    writeMonth("202403", {record("D202403130001", "0900", "  Dentist  ")});
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    QTableWidget* grid = w.gridDays();
    QWidget* view = grid->viewport();
    const auto at = [&](int r) { return grid->visualRect(grid->model()->index(r, 2)).center(); };

    // An empty cell: no event, nothing armed; the release disables the five.
    for (const char* name : EventItems) w.menuItem(name)->setEnabled(true);
    sendMouse(view, QEvent::MouseButtonPress, at(row(11)), Qt::LeftButton);
    EXPECT_EQ(grid->currentRow(), row(11));
    EXPECT_EQ(gintcur, -1);
    EXPECT_EQ(gintMouseButton, 1);
    EXPECT_FALSE(w.gBoolDragArmed);
    sendMouse(view, QEvent::MouseButtonRelease, at(row(11)), Qt::LeftButton);
    for (const char* name : EventItems) EXPECT_FALSE(w.menuItem(name)->isEnabled()) << name;

    // The event: armed with the trimmed text; a move at the press position
    // ends it without a drag.
    sendMouse(view, QEvent::MouseButtonPress, at(row(9)), Qt::LeftButton);
    ASSERT_GE(gintcur, 0);
    EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)].id, "D202403130001");
    EXPECT_TRUE(w.gBoolDragArmed);
    EXPECT_EQ(w.glbDragText, "Dentist");
    const QPoint start(w.gintDragStartX, w.gintDragStartY);
    EXPECT_EQ(start, QPoint(pixelsToTwips(at(row(9)).x() + view->x()),
                            pixelsToTwips(at(row(9)).y() + view->y())));
    sendMouse(view, QEvent::MouseMove, at(row(9)), Qt::LeftButton);
    EXPECT_FALSE(w.gBoolDragArmed);
    EXPECT_TRUE(drags.empty());

    // Pressed again, the first move anywhere else drags the grid, once.
    sendMouse(view, QEvent::MouseButtonPress, at(row(9)), Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, at(row(9)) + QPoint(1, 0), Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, at(row(9)) + QPoint(5, 0), Qt::LeftButton);
    EXPECT_EQ(drags, std::vector<QWidget*>{grid});
    sendMouse(view, QEvent::MouseButtonRelease, at(row(9)), Qt::LeftButton);
    EXPECT_TRUE(w.glbDragText.empty());
    for (const char* name : EventItems) EXPECT_TRUE(w.menuItem(name)->isEnabled()) << name;

    // A right click on the empty cell: no drag, the items left as they
    // were, the pop-up shown once; the tooltip is the cell's text.
    sendMouse(view, QEvent::MouseButtonPress, at(row(11)), Qt::RightButton);
    EXPECT_EQ(gintMouseButton, 2);
    EXPECT_FALSE(w.gBoolDragArmed);
    sendMouse(view, QEvent::MouseButtonRelease, at(row(11)), Qt::RightButton);
    for (const char* name : EventItems) EXPECT_TRUE(w.menuItem(name)->isEnabled()) << name;
    EXPECT_TRUE(w.popupGridMenu()->isVisible());
    EXPECT_EQ(gintMouseButton, 0);
    w.popupGridMenu()->hide();
    grid->setCurrentCell(row(9), 2);
    w.gridDays_Click();
    EXPECT_EQ(grid->toolTip(), grid->item(row(9), 2)->text());
    EXPECT_FALSE(w.popupGridMenu()->isVisible());

    // A scroll while armed cancels the drag to be.
    sendMouse(view, QEvent::MouseButtonPress, at(row(9)), Qt::LeftButton);
    ASSERT_TRUE(w.gBoolDragArmed);
    emit grid->verticalScrollBar()->valueChanged(3);
    EXPECT_FALSE(w.gBoolDragArmed);
    EXPECT_NE(logText().find("Scrolled off screen while drag and drop - cancelling dragdrop event"),
              std::string::npos);
}

// After a click on one event, a right click elsewhere: the cell the grid
// shows as chosen is the one of the event the menu acts on, also off the
// cells, where the current cell stays chosen.
TEST_F(GridInteractionTest, TheRightClickMenuActsOnTheCellShownAsChosen)
{
    writeMonth("202403", {record("D202403130001", "0900", "Dentist"),
                          record("D202403130002", "1400", "Lunch with Tom")});
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    QTableWidget* grid = w.gridDays();
    QWidget* view = grid->viewport();
    // Room below the last slot, as in a tall window.
    grid->resize(grid->width(), 2000);
    const auto at = [&](int r) { return grid->visualRect(grid->model()->index(r, 2)).center(); };
    const QPoint belowTheSlots(at(row(9)).x(), view->height() - 2);
    ASSERT_FALSE(grid->indexAt(belowTheSlots).isValid());
    struct Case {
        const char* what;
        std::vector<QPoint> leftClicks;
        QPoint at;
        const char* details;
    };
    const Case cases[] = {
        {"on another event", {at(row(9))}, at(row(14)), "Lunch with Tom"},
        {"below the last slot", {at(row(9))}, belowTheSlots, "Dentist"},
        {"below the last slot, clicked there before",
         {at(row(9)), belowTheSlots},
         belowTheSlots,
         "Dentist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QPoint& p : c.leftClicks) {
            sendMouse(view, QEvent::MouseButtonPress, p, Qt::LeftButton);
            sendMouse(view, QEvent::MouseButtonRelease, p, Qt::LeftButton);
        }
        sendMouse(view, QEvent::MouseButtonPress, c.at, Qt::RightButton);
        sendMouse(view, QEvent::MouseButtonRelease, c.at, Qt::RightButton);
        ASSERT_TRUE(w.popupGridMenu()->isVisible());
        w.popupGridMenu()->hide();
        ASSERT_GE(gintcur, 0);
        EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)].details, c.details);
        const QList<QTableWidgetItem*> chosen = grid->selectedItems();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen[0]->text().toStdString().find(c.details), 0u);
        prompt->addAnswer("No");
        w.menuItem("mnuPopupGridDelete")->trigger();
        ASSERT_FALSE(prompt->records().empty());
        EXPECT_NE(prompt->records().back().text.find(c.details), std::string::npos);
    }
}

TEST_F(GridInteractionTest, TextDraggedInFromAnotherProgramIsRefused)
{
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    QMimeData text;
    text.setText(QStringLiteral("dropped from elsewhere"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(w.gridDays()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.gridDays()->viewport(), &drop);
    QCoreApplication::processEvents();
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_TRUE(recordsIn(monthFile("202403")).empty());
}

TEST_F(GridInteractionTest, ACellThatLooksLikeMarkupIsShownAsItsTextInTheTooltip)
{
    writeMonth("202403", {record("D202403130001", "0900", "<b>bold</b> plan")});
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    w.gridDays()->setCurrentCell(row(9), 2);
    w.gridDays_Click();
    EXPECT_EQ(w.gridDays()->toolTip(),
              Qt::convertFromPlainText(QStringLiteral("<b>bold</b> plan")));
}

TEST_F(GridInteractionTest, TheDropColumnIsTheFirstDayColumnWhoseRightEdgeReachesX)
{
    QTableWidget grid;
    initFlexGrid(&grid);
    grid.setRowCount(3);
    grid.setColumnCount(9);
    setColWidth(&grid, 0, 600);
    setColWidth(&grid, 1, 150);
    for (int c = 2; c < 9; ++c) setColWidth(&grid, c, 1500);
    const int f = pixelsToTwips(grid.frameWidth());
    const auto rightOf = [&](int c) { return f + 750 + (c - 1) * 1500; };

    const std::pair<int, int> cases[] = {
        {-300, 2},               // left of the grid
        {f + 300, 2},            // over the hour labels
        {f + 700, 2},            // over the spacer
        {rightOf(2), 2},         // on the first day column's right edge
        {rightOf(2) + 1, 3},     // just past it
        {rightOf(5) - 750, 5},   // the middle of a column
        {rightOf(8), 8},         // the last edge
        {rightOf(8) + 4000, 8},  // past the last column
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(frmClientDiaryMain::gridDropColumn(&grid, x), expected) << "x=" << x;

    // Scrolled sideways by one day column, the edges move left with it.
    grid.horizontalHeader()->setOffset(100);
    EXPECT_EQ(frmClientDiaryMain::gridDropColumn(&grid, rightOf(2) - 100), 3);

    grid.setColumnCount(2);
    EXPECT_EQ(frmClientDiaryMain::gridDropColumn(&grid, f + 100), -1);
}

TEST_F(GridInteractionTest, AMovedEventTakesTheDropSlotAndDateAndKeepsItsIdentifier)
{
    struct Case {
        std::int16_t days;
        QDate target;      // the column dropped on
        const char* date;  // the date the event takes
    };
    const Case cases[] = {
        {1, QDate(2024, 3, 13), "20240313"},   // the day view: its day column's
        {7, QDate(2024, 3, 15), "20240315"},   // the week view: the column's
        {31, QDate(2024, 3, 28), "20240328"},  // the month view: the column's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        writeMonth("202403", {record("D202403130001", "0900", "Dentist"),
                              record("D202403130002", "1400", "Walk")});
        std::remove(marker("202403").c_str());
        frmClientDiaryMain& w = show(c.days, QDate(2024, 3, 13));
        press(row(9), column(QDate(2024, 3, 13)));
        ASSERT_TRUE(w.gBoolDragArmed);
        const int target = column(c.target);
        // The calendar's selection moved on meanwhile without a date click,
        // as its month arrows move it: the column still says the day.
        w.MonthView1()->setValue(QDate(2024, 2, 1));
        dropOn("gridDays", row(11, 30), target);

        const auto saved = recordsIn(monthFile("202403"));
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_EQ(saved[0].id, "D202403130001");
        EXPECT_EQ(saved[0].DateEvent, c.date);
        EXPECT_EQ(saved[0].TimeEvent, "1130");
        EXPECT_EQ(saved[0].details, "Dentist");
        EXPECT_EQ(saved[1], record("D202403130002", "1400", "Walk"));
        EXPECT_EQ(readFile(marker("202403")).empty(), false);
        EXPECT_TRUE(w.glbDragText.empty());
        const QTableWidgetItem* shown = w.gridDays()->item(row(11, 30), target);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), "Dentist");
        EXPECT_NE(logText().find(" gridDays_DragDrop (leaving) : gintcur="), std::string::npos);
    }
}

TEST_F(GridInteractionTest, ADropOnItsOwnCellSavesAndRedisplays)
{
    const EventRecord dentist = record("D202403130001", "0900", "Dentist");
    writeMonth("202403", {dentist});
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    const int c = column(QDate(2024, 3, 13));
    press(row(9), c);
    w.gridDays()->item(row(9), c)->setText(QStringLiteral("painted over"));
    dropOn("gridDays", row(9), c);
    EXPECT_EQ(recordsIn(monthFile("202403")), std::vector<EventRecord>{dentist});
    EXPECT_EQ(lines(readFile(marker("202403"))), 1);
    EXPECT_EQ(w.gridDays()->item(row(9), c)->text(), "Dentist");
}

// A save that fails leaves the month file as it was: the grid then shows
// the event where the file still has it, not where it was dropped.
TEST_F(GridInteractionTest, AMoveTheFileDidNotTakeIsShownWhereTheEventStands)
{
    load();
    const std::string month = monthFile("202403");
    const auto setup = [&] {
        writeMonth("202403", {record("D202403130001", "0900", "Dentist")});
        std::remove(marker("202403").c_str());
        show(7, QDate(2024, 3, 13));
        press(row(9), column(QDate(2024, 3, 13)));
    };
    const auto run = [&] {
        dropOn("gridDays", row(11), column(QDate(2024, 3, 14)));
        return std::optional<bool>();
    };
    const auto check = [&](std::optional<bool>) {
        const std::int32_t index = FindRecordIndexByID("D202403130001");
        ASSERT_GE(index, 0);
        const bool moved = recordsIn(month).at(0).TimeEvent == "1100";
        EXPECT_EQ(glbDiaryEvents[std::size_t(index)].TimeEvent, moved ? "1100" : "0900");
        const int shownRow = moved ? row(11) : row(9);
        const int shownColumn = column(QDate(2024, 3, moved ? 14 : 13));
        const QTableWidgetItem* shown = window->gridDays()->item(shownRow, shownColumn);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), "Dentist");
    };
    runFaultCase({"event moved in the grid", {month}, false, marker("202403"), setup, run, check});
}

// A drag within the grid moves the reminder by the event's change of date
// and time: over the month end of the week shown, within the month, and
// onto the event's own day where the moved reminder would lie in the month
// before, never later than the event.
TEST_F(GridInteractionTest, AMovedEventsReminderKeepsItsLeadInTheEventsMonth)
{
    EventRecord workshop = record("D202612290001", "1100", "Planning workshop");
    workshop.DateRemind = "20261229";
    workshop.TimeRemind = "1045";
    EventRecord review = record("D202612300001", "0900", "Year review");
    review.DateRemind = "20261229";
    review.TimeRemind = "0945";
    EventRecord breakfast = record("D202701010001", "0900", "New year breakfast");
    breakfast.DateRemind = "20261231";
    breakfast.TimeRemind = "1700";
    writeMonth("202612", {workshop, review});
    writeMonth("202701", {breakfast});
    show(7, QDate(2026, 12, 28));
    const auto drag = [&](int fromHour, const QDate& from, int toHour, const QDate& to) {
        press(row(fromHour), column(from));
        dropOn("gridDays", row(toHour), column(to));
    };
    drag(11, QDate(2026, 12, 29), 14, QDate(2027, 1, 2));
    drag(9, QDate(2026, 12, 30), 14, QDate(2026, 12, 31));
    drag(9, QDate(2027, 1, 1), 10, QDate(2027, 1, 1));

    const std::vector<std::string> months = {"202612", "202701"};
    expectFiledOnce("Planning workshop", "20270102 1400", "20270102 1345", months);
    expectFiledOnce("Year review", "20261231 1400", "20261230 1445", months);
    expectFiledOnce("New year breakfast", "20270101 1000", "20270101 1000", months);
}

// In the week across the month end an event dragged into the other month
// takes an identifier of its new date from that month's file, so the next
// event added on its old day never shares one with it there; a drag within
// a month keeps it, and the grid finds each event by its own.
TEST_F(GridInteractionTest, AnEventDraggedOverTheMonthEndTakesAnIdentifierOfItsNewMonth)
{
    writeMonth("202612", {record("D202612290005", "1500", "Team lunch")});
    writeMonth("202701", {record("D202701020001", "1600", "Sales")});
    show(7, QDate(2026, 12, 28));
    const QDate tue(2026, 12, 29), wed(2026, 12, 30), sat(2027, 1, 2), sun(2027, 1, 3);
    const auto addAt = [&](const QDate& day, const std::string& details) {
        dialogs->addEditEvent(
            ScriptedEventDialogs::editEventOK([details](EventRecord& r) { r.details = details; }));
        window->gridDays()->setCurrentCell(row(9), column(day));
        gintcur = -1;
        window->gridDays_Click();
        window->gridDays_DblClick();
    };
    const auto drag = [&](int fromHour, const QDate& from, int toHour, const QDate& to) {
        press(row(fromHour), column(from));
        dropOn("gridDays", row(toHour), column(to));
    };
    addAt(tue, "Dentist");
    drag(9, tue, 9, sat);
    addAt(tue, "Car service");
    drag(9, tue, 9, sun);
    drag(9, sun, 10, wed);
    addAt(sun, "Walk");

    const std::vector<std::string> months = {"202612", "202701"};
    expectOwnIdentifiers(months);
    expectFiledOnce("Dentist", "20270102 0900", "20270102 0900", months);
    expectFiledOnce("Car service", "20261230 1000", "20261230 1000", months);
    expectFiledOnce("Walk", "20270103 0900", "20270103 0900", months);
    const auto idOf = [&](const std::string& details) {
        for (const EventRecord& r : recordsIn(monthFile("202701")))
            if (r.details == details) return r.id;
        return std::string();
    };
    const std::string dentist = idOf("Dentist");

    // Within January, in the day view: the same identifier, nothing asked.
    show(1, sat);
    press(row(9), 2);
    ASSERT_GE(gintcur, 0);
    EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)].details, "Dentist");
    dropOn("gridDays", row(11), 2);
    expectFiledOnce("Dentist", "20270102 1100", "20270102 1100", months);
    expectFiledOnce("Sales", "20270102 1600", " ", months);
    EXPECT_EQ(idOf("Dentist"), dentist);
    expectOwnIdentifiers(months);
    EXPECT_TRUE(prompt->records().empty());
}

// Another program changed, moved or deleted the event after the grid
// showed it, or filed another event under the identifier it left: the drag
// says so, writes nothing, and the grid shows the month as its file holds
// it. Where the month only gained another event, the event moves.
TEST_F(GridInteractionTest, ADragActsOnlyOnTheEventAsTheGridShowsIt)
{
    const EventRecord dentist = record("D202403130001", "0900", "Dentist");
    const EventRecord walk = record("D202403130002", "1400", "Walk");
    for (const OtherProgram& c : otherPrograms(dentist, walk)) {
        SCOPED_TRACE(c.name);
        prompt->clearRecords();
        writeMonth("202403", {dentist, walk});
        std::remove(marker("202403").c_str());
        frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
        press(row(9), column(QDate(2024, 3, 13)));
        writeMonth("202403", c.meanwhile);
        const std::string before = readFile(monthFile("202403"));
        dropOn("gridDays", row(11), column(QDate(2024, 3, 14)));

        const QTableWidgetItem* target = w.gridDays()->item(row(11), column(QDate(2024, 3, 14)));
        if (c.gone) {
            EXPECT_EQ(prompt->records().size(), 1u);
            expectToldGone("Dentist", before, c.meanwhile);
            EXPECT_TRUE(!target || target->text().isEmpty());
        } else {
            EventRecord moved = dentist;
            moved.DateEvent = "20240314";
            moved.TimeEvent = "1100";
            EXPECT_EQ(recordsIn(monthFile("202403")),
                      (std::vector<EventRecord>{moved, walk, c.meanwhile[2]}));
            EXPECT_TRUE(prompt->records().empty());
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->text(), "Dentist");
        }
    }
}

// A line break or a separator typed into a box of a dialog is a blank in
// the month file, and so in the event the window holds once the dialog's
// save stands: the next drag finds the event in its file as shown and moves
// it at once, with no box blaming another program.
TEST_F(GridInteractionTest, AnEventSavedFromADialogIsDraggedAtOnce)
{
    const QDate day(2024, 3, 13);
    const EventRecord dentist = record("D202403130001", "0900", "Dentist");
    const auto typeInto = [](frmEditEvent& d) {
        d.txtURL->setPlainText(QStringLiteral("report.odt\n"));
        d.txtContact->setText(QStringLiteral("Ann") + QChar(0x1f) + QStringLiteral("Lee"));
        d.cmdOK->click();
    };
    struct Case {
        const char* name;
        std::vector<EventRecord> month;
        std::function<void(frmClientDiaryMain&)> save;  // the event stays at 09:00 that day
        const char* details;
        const char* url;
        const char* contact;
    };
    const Case cases[] = {
        {"changed in the event dialog",
         {dentist},
         [&](frmClientDiaryMain& w) {
             setEventDialogs(almanorEventDialogs());
             whenDialogOpens(typeInto);
             press(row(9), column(day));
             w.menuItem("mnuPopupGridEdit")->trigger();
         },
         "Dentist",
         "report.odt ",
         "Ann Lee"},
        {"added in the event dialog",
         {},
         [&](frmClientDiaryMain& w) {
             setEventDialogs(almanorEventDialogs());
             whenDialogOpens([&](frmEditEvent& d) {
                 d.txtDetails->setPlainText(QStringLiteral("Gym"));
                 typeInto(d);
             });
             w.gridDays()->setCurrentCell(row(9), column(day));
             gintcur = -1;
             w.gridDays_Click();
             w.gridDays_DblClick();
         },
         "Gym",
         "report.odt ",
         "Ann Lee"},
        {"rescheduled",
         {dentist},
         [&](frmClientDiaryMain& w) {
             setEventDialogs(dialogs);
             dialogs->addReschedule(ScriptedEventDialogs::rescheduleOK(day, "0900",
                                                                       "Dentist\x1f"
                                                                       "bring forms"));
             press(row(9), column(day));
             w.menuItem("mnuPopupGridReschedule")->trigger();
         },
         "Dentist bring forms",
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMonth("202403", c.month);
        frmClientDiaryMain& w = show(7, day);
        c.save(w);
        const auto saved = recordsIn(monthFile("202403"));
        ASSERT_EQ(saved.size(), 1u);
        ASSERT_EQ(saved[0].TimeEvent, "0900");
        prompt->clearRecords();

        press(row(9), column(day));
        dropOn("gridDays", row(11), column(day.addDays(1)));

        EXPECT_TRUE(prompt->records().empty());
        const auto moved = recordsIn(monthFile("202403"));
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].DateEvent + " " + moved[0].TimeEvent, "20240314 1100");
        EXPECT_EQ(moved[0].details, c.details);
        EXPECT_EQ(moved[0].url, c.url);
        EXPECT_EQ(moved[0].ContactID, c.contact);
        const QTableWidgetItem* target = w.gridDays()->item(row(11), column(day.addDays(1)));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->text().toStdString(), c.details);
    }
}

// Another program changes the event while "Do you want to delete this
// event" is open on it: at Yes the delete finds the event again in its
// file, says it has gone, deletes and cancels nothing, and the grid shows
// the month as its file holds it. Where the month only gained another
// event, the event is deleted as asked.
TEST_F(GridInteractionTest, ADeleteLooksAgainAtTheEventWhenItsQuestionIsAnswered)
{
    // The other program acts while the question is open.
    class AskingPrompt : public ScriptedPrompt {
    public:
        PromptAnswer messageBox(const std::string& text, PromptButtons buttons, PromptIcon icon,
                                const std::string& title, int defaultButton) override
        {
            if (title == "Deleting Event from Diary" && meanwhile) std::exchange(meanwhile, {})();
            return ScriptedPrompt::messageBox(text, buttons, icon, title, defaultButton);
        }
        std::function<void()> meanwhile;
    };
    auto asking = std::make_shared<AskingPrompt>();
    prompt = asking;
    setPrompt(prompt);

    const EventRecord board = record("D202403130001", "0900", "Board", "Meeting");
    const EventRecord walk = record("D202403130002", "1400", "Walk");
    const std::string requests = path("_CHANGE_REQUEST.TXT");
    for (const OtherProgram& c : otherPrograms(board, walk)) {
        SCOPED_TRACE(c.name);
        prompt->clearRecords();
        std::remove(requests.c_str());
        writeMonth("202403", {board, walk});
        std::remove(marker("202403").c_str());
        frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
        press(row(9), column(QDate(2024, 3, 13)));
        std::string before;
        asking->meanwhile = [&] {
            writeMonth("202403", c.meanwhile);
            before = readFile(monthFile("202403"));
        };
        prompt->addAnswer("Yes");               // delete it
        if (!c.gone) prompt->addAnswer("Yes");  // and cancel it for the others
        w.menuItem("mnuPopupGridDelete")->trigger();

        ASSERT_FALSE(asking->meanwhile);
        ASSERT_FALSE(prompt->records().empty());
        EXPECT_EQ(prompt->records()[0].title, "Deleting Event from Diary");
        if (c.gone) {
            // No cancellation is offered.
            EXPECT_EQ(prompt->records().size(), 2u);
            expectToldGone("Board", before, c.meanwhile);
            EXPECT_FALSE(fileExists(requests));
        } else {
            EXPECT_EQ(recordsIn(monthFile("202403")),
                      (std::vector<EventRecord>{walk, c.meanwhile[2]}));
            ASSERT_EQ(prompt->records().size(), 2u);
            EXPECT_EQ(prompt->records()[1].title, "Mult-User Event - Notify Others?");
            EXPECT_TRUE(fileExists(requests));
            const QTableWidgetItem* at9 = w.gridDays()->item(row(9), column(QDate(2024, 3, 13)));
            EXPECT_TRUE(!at9 || at9->text().isEmpty());
        }
    }
}

TEST_F(GridInteractionTest, AMeetingOrAnEmptyDragChangesNothing)
{
    writeMonth("202403", {record("D202403130001", "0900", "Board", "Meeting")});
    const std::string before = readFile(monthFile("202403"));
    show(7, QDate(2024, 3, 13));

    // Nothing pressed: the drop is ignored without a word.
    dropOn("gridDays", row(11), column(QDate(2024, 3, 14)));
    EXPECT_TRUE(prompt->records().empty());

    press(row(9), column(QDate(2024, 3, 13)));
    dropOn("gridDays", row(11), column(QDate(2024, 3, 14)));
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "You cannot drag and drop a meeting event in your local diary - please use the "
              "reschedule function in the Right Click Menu");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::OK);
    EXPECT_EQ(readFile(monthFile("202403")), before);
    EXPECT_FALSE(fileExists(marker("202403")));
    EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)].TimeEvent, "0900");
}

class GridTaskDropTest : public GridInteractionTest {
protected:
    EventRecord task() const
    {
        EventRecord t;
        t.id = "D202403010001";
        t.DateEvent = "20240301";
        t.Reference = "general";
        t.details = "Renew passport";
        t.length = "30";
        return t;
    }
    // The task list holding the task, its row selected as a press leaves it.
    void pickTask()
    {
        LoadTasks(window->lstTasks(), *window);
        QTreeWidgetItem* item = window->lstTasks()->topLevelItem(0);
        ASSERT_NE(item, nullptr);
        item->setSelected(true);
        window->glbDragText = "Renew passport";
    }
};

TEST_F(GridTaskDropTest, ATaskDroppedOnACellBecomesAnAppointmentThere)
{
    writeMonth("202403", {record("D202403130001", "0900", "Dentist")});
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    writeFile(glbTaskFile, lineOf(task()) + "\r\n");
    pickTask();
    dropOn("lstTasks", row(10), column(QDate(2024, 3, 14)));

    const auto saved = recordsIn(monthFile("202403"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].details, "Renew passport");
    EXPECT_EQ(saved[1].DateEvent, "20240314");
    EXPECT_EQ(saved[1].TimeEvent, "1000");
    EXPECT_EQ(saved[1].id, "D202403140001");
    EXPECT_EQ(readFile(glbTaskFile), "");
    EXPECT_EQ(w.lstTasks()->topLevelItemCount(), 0);
    EXPECT_EQ(w.gridDays()->item(row(10), column(QDate(2024, 3, 14)))->text(), "Renew passport");
}

TEST_F(GridTaskDropTest, ATaskDropWhoseWriteFailsLeavesBothFilesWhole)
{
    load();
    const std::string month = monthFile("202403");
    const auto setup = [&] {
        writeMonth("202403", {record("D202403130001", "0900", "Dentist")});
        std::remove(marker("202403").c_str());
        show(7, QDate(2024, 3, 13));
        writeFile(glbTaskFile, lineOf(task()) + "\r\n");
        pickTask();
    };
    const auto run = [&] {
        dropOn("lstTasks", row(10), column(QDate(2024, 3, 14)));
        return std::optional<bool>();
    };
    // Both files as they were or both changed: the task never stands in both.
    runFaultCase({"task dropped on the grid", {month, glbTaskFile}, true, "", setup, run, nullptr});
}

TEST_F(GridTaskDropTest, DropsIntoTheNextMonthInTheMonthViewLandOnceInItsFile)
{
    writeMonth("202402", {record("D202402100001", "0900", "Dentist"),
                          record("D202402100002", "1400", "Walk")});
    frmClientDiaryMain& w = show(31, QDate(2024, 2, 10));
    writeFile(glbTaskFile, lineOf(task()) + "\r\n");
    const int march2 = column(QDate(2024, 3, 2));
    ASSERT_EQ(march2, 32);

    press(row(9), column(QDate(2024, 2, 10)));
    dropOn("gridDays", row(11), march2);
    pickTask();
    dropOn("lstTasks", row(12), march2);

    const auto march = recordsIn(monthFile("202403"));
    ASSERT_EQ(march.size(), 2u);
    EXPECT_EQ(march[0].details, "Dentist");
    EXPECT_EQ(march[0].DateEvent, "20240302");
    EXPECT_EQ(march[0].TimeEvent, "1100");
    EXPECT_EQ(march[0].id, "D202403020001");
    EXPECT_EQ(march[1].details, "Renew passport");
    EXPECT_EQ(march[1].TimeEvent, "1200");
    EXPECT_EQ(lines(readFile(marker("202403"))), 2);
    EXPECT_EQ(recordsIn(monthFile("202402")),
              std::vector<EventRecord>{record("D202402100002", "1400", "Walk")});
    EXPECT_EQ(readFile(glbTaskFile), "");
    EXPECT_EQ(w.lstTasks()->topLevelItemCount(), 0);
}

// A move to another month files the event there and then lets the loaded
// month go of it: whichever step fails, it stands in one of the two files.
TEST_F(GridTaskDropTest, AMoveToAnotherMonthIsAllOrNothing)
{
    load();
    const std::string february = monthFile("202402");
    const std::string march = monthFile("202403");
    const auto setup = [&] {
        writeMonth("202402", {record("D202402100001", "0900", "Dentist"),
                              record("D202402100002", "1400", "Walk")});
        writeMonth("202403", {record("D202403050001", "1000", "Taxes")});
        show(31, QDate(2024, 2, 10));
        press(row(9), column(QDate(2024, 2, 10)));
    };
    // The move alone: the drop's own save afterwards would hide a move that
    // left the event in both files.
    const auto run = [&] {
        return std::optional<bool>(window->moveDraggedEvent(row(11), column(QDate(2024, 3, 2))));
    };
    const auto check = [&](std::optional<bool>) {
        const bool stayed = recordsIn(february).size() == 2u;
        EXPECT_EQ(FindRecordIndexByID("D202402100001") >= 0, stayed);
        EXPECT_EQ(recordsIn(march).size(), stayed ? 1u : 2u);
    };
    runFaultCase(
        {"event dropped on another month", {february, march}, true, "", setup, run, check});
}

// Every caller that moves an event into another month, with each step of
// the move failing in turn: the destination's write, the destination not
// holding the event after it, the source not letting the event go. Both
// files stay byte for byte as they were, neither gets a marker, the caller
// keeps the event where it was and says so.
class MoveFaultTest : public GridTaskDropTest {
protected:
    void TearDown() override
    {
        setMoveProbe({});
        GridTaskDropTest::TearDown();
    }
    void dropOnDay(const QDate& date)
    {
        const QPoint at = window->MonthView1()->dayCentre(date);
        ASSERT_EQ(window->MonthView1()->HitTest(at), date);
        window->MonthView1_DragDrop("gridDays", at.x(), at.y());
    }
    void makeDentistCurrent() { press(row(9), column(QDate(2024, 2, 10))); }
    std::size_t moveLogLines() const
    {
        const std::string log = logText();
        std::size_t n = 0;
        for (auto at = log.find("moveEvent - "); at != std::string::npos;
             at = log.find("moveEvent - ", at + 1))
            ++n;
        return n;
    }
};

TEST_F(MoveFaultTest, AMoveThatFailsAtAnyStepChangesNoFileThroughEveryCaller)
{
    load();
    const EventRecord dentist = record("D202402100001", "0900", "Dentist");
    const auto dentistLoaded = [&] { return FindRecordIndexByID(dentist.id) >= 0; };
    const auto taskListed = [&] { return window->lstTasks()->topLevelItemCount() == 1; };
    struct Caller {
        const char* name;
        std::function<void()> run;
        std::string source;                // the file the event leaves
        std::function<bool()> keepsEvent;  // the caller still shows it where it was
    };
    const Caller callers[] = {
        {"drop on the calendar",
         [&] {
             show(7, QDate(2024, 2, 10));
             makeDentistCurrent();
             dropOnDay(QDate(2024, 3, 2));
         },
         monthFile("202402"), dentistLoaded},
        {"drop on the grid",
         [&] {
             show(31, QDate(2024, 2, 10));
             makeDentistCurrent();
             dropOn("gridDays", row(11), column(QDate(2024, 3, 2)));
         },
         monthFile("202402"), dentistLoaded},
        {"task to the grid",
         [&] {
             show(31, QDate(2024, 2, 10));
             pickTask();
             dropOn("lstTasks", row(12), column(QDate(2024, 3, 2)));
         },
         glbTaskFile, taskListed},
        {"Reschedule",
         [&] {
             show(7, QDate(2024, 2, 10));
             makeDentistCurrent();
             dialogs->addReschedule(
                 ScriptedEventDialogs::rescheduleOK(QDate(2024, 3, 2), "0900", "Dentist"));
             RescheduleEvent();
         },
         monthFile("202402"), dentistLoaded},
        {"Edit with a new date",
         [&] {
             show(7, QDate(2024, 2, 10));
             makeDentistCurrent();
             dialogs->addEditEvent(ScriptedEventDialogs::editEventOK(
                 [](EventRecord& r) { r.DateEvent = "20240302"; }));
             EditEvent();
         },
         monthFile("202402"),
         [&] {
             const std::int32_t at = FindRecordIndexByID(dentist.id);
             return at >= 0 && glbDiaryEvents[std::size_t(at)] == dentist;
         }},
    };
    const std::string march = monthFile("202403");
    const std::vector<std::string> markers = {marker("202402"), marker("202403"),
                                              path("tasks.dat.dataChanged")};
    const auto setup = [&] {
        writeMonth("202402", {dentist, record("D202402100002", "1400", "Walk")});
        writeMonth("202403", {record("D202403050001", "1000", "Taxes")});
        writeFile(glbTaskFile, lineOf(task()) + "\r\n");
        for (const std::string& m : markers) std::remove(m.c_str());
        prompt->clearRecords();
    };

    for (const Caller& caller : callers) {
        for (const MoveStep failing :
             {MoveStep::DestinationWrite, MoveStep::DestinationCheck, MoveStep::SourceDelete}) {
            SCOPED_TRACE(std::string(caller.name) + ", step " + std::to_string(int(failing)));
            setup();
            const std::string source = readFile(caller.source);
            const std::string destination = readFile(march);
            const std::size_t logLines = moveLogLines();
            std::vector<MoveStep> reached;
            setMoveProbe([&](MoveStep step) {
                reached.push_back(step);
                return step != failing;
            });
            caller.run();
            setMoveProbe({});

            ASSERT_FALSE(reached.empty()) << "the caller did not move through the store";
            EXPECT_EQ(reached.back(), failing);
            EXPECT_EQ(readFile(caller.source), source);
            EXPECT_EQ(readFile(march), destination);
            for (const std::string& m : markers) EXPECT_FALSE(fileExists(m)) << m;
            EXPECT_TRUE(caller.keepsEvent());
            EXPECT_EQ(moveLogLines(), logLines + 1);
            // A month that did not take the event is shown; a source that
            // kept it shows its own box (here it was not asked).
            std::vector<std::string> titles;
            for (const PromptRecord& r : prompt->records()) titles.push_back(r.title);
            EXPECT_EQ(titles, failing == MoveStep::SourceDelete
                                  ? std::vector<std::string>{}
                                  : std::vector<std::string>{"Problem saving the event"});
        }
        // And without a fault the event moves.
        SCOPED_TRACE(caller.name);
        setup();
        caller.run();
        EXPECT_EQ(recordsIn(march).size(), 2u);
        EXPECT_FALSE(caller.keepsEvent());
        EXPECT_TRUE(fileExists(marker("202403")));
    }
}

// Every caller that changes a loaded event within its own month, with the
// month's save failing: the file stays byte for byte without a marker, the
// loaded month and the grid keep the event as the file holds it, and the
// next save that works does not write the change the user was told failed.
TEST_F(MoveFaultTest, AChangeTheMonthDidNotTakeIsUndoneThroughEveryCaller)
{
    load();
    const EventRecord dentist = record("D202402100001", "0900", "Dentist");
    const QDate target(2024, 2, 12);
    struct Caller {
        const char* name;
        std::function<void()> run;
    };
    const Caller callers[] = {
        {"drop on the calendar", [&] { dropOnDay(target); }},
        {"drop on the grid", [&] { dropOn("gridDays", row(11), column(target)); }},
        {"Reschedule",
         [&] {
             dialogs->addReschedule(ScriptedEventDialogs::rescheduleOK(target, "1100", "Dentist"));
             RescheduleEvent();
         }},
        {"Edit",
         [&] {
             dialogs->addEditEvent(ScriptedEventDialogs::editEventOK([](EventRecord& r) {
                 r.DateEvent = "20240212";
                 r.details = "Dentist, moved";
             }));
             EditEvent();
         }},
        {"MoveEventToMonth",
         [&] {
             EventRecord moved = dentist;
             moved.DateEvent = "20240212";
             EXPECT_FALSE(MoveEventToMonth(dentist, moved));
         }},
    };
    const std::string february = monthFile("202402");
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        writeMonth("202402", {dentist, record("D202402100002", "1400", "Walk")});
        std::remove(marker("202402").c_str());
        show(7, QDate(2024, 2, 10));
        makeDentistCurrent();
        prompt->clearRecords();
        const std::string before = readFile(february);

        injectRenameFailure(1);  // the month's whole-file write
        caller.run();
        injectRenameFailure(0);

        EXPECT_EQ(readFile(february), before);
        EXPECT_FALSE(fileExists(marker("202402")));
        std::vector<std::string> titles;
        for (const PromptRecord& r : prompt->records()) titles.push_back(r.title);
        EXPECT_EQ(titles, std::vector<std::string>{"Error Saving Diary Datafile :" + february});
        const std::int32_t at = FindRecordIndexByID(dentist.id);
        ASSERT_GE(at, 0);
        EXPECT_EQ(glbDiaryEvents[std::size_t(at)], dentist);
        window->DiaryTopLevelDisplay(QDate(2024, 2, 10));
        const QTableWidgetItem* shown =
            window->gridDays()->item(row(9), column(QDate(2024, 2, 10)));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), "Dentist");

        ASSERT_TRUE(SaveDiaryArray());
        const std::vector<EventRecord> saved = recordsIn(february);
        EXPECT_EQ(saved.size(), 2u);
        EXPECT_NE(std::find(saved.begin(), saved.end(), dentist), saved.end());
    }
}

class GridDoubleClickTest : public GridInteractionTest {
protected:
    void SetUp() override
    {
        GridInteractionTest::SetUp();
        writeMonth("202403", {record("D202403130001", "0900", "Dentist"),
                              record("D202403130002", "1000", "Call Anna"),
                              record("D202403130003", "1000", "Call Tom")});
        show(1, QDate(2024, 3, 13));
        QObject::connect(window->mnuViewTypeDaily(1), &QAction::triggered, [this] { ++lists; });
    }
    void doubleClick(int r)
    {
        window->gridDays()->setCurrentCell(r, 2);
        gintcur = -1;
        window->gridDays_Click();
        window->gridDays_DblClick();
    }
    int lists = 0;
};

TEST_F(GridDoubleClickTest, AnEmptyCellAddsAndAnEventCellEdits)
{
    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
    doubleClick(row(14));
    ASSERT_EQ(dialogs->showings().size(), 1u);
    EXPECT_FALSE(dialogs->showings()[0].editExisting);
    EXPECT_EQ(dialogs->showings()[0].record.TimeEvent, "1400");
    EXPECT_EQ(dialogs->showings()[0].record.DateEvent, "20240313");

    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
    doubleClick(row(9));
    ASSERT_EQ(dialogs->showings().size(), 2u);
    EXPECT_TRUE(dialogs->showings()[1].editExisting);
    EXPECT_EQ(dialogs->showings()[1].record.details, "Dentist");
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_NE(logText().find(" gridDays_DblClick : gintcur="), std::string::npos);
}

TEST_F(GridDoubleClickTest, ACellOfSeveralEventsAsksWhatToDo)
{
    const std::string before = readFile(monthFile("202403"));
    prompt->addAnswer("Cancel");
    doubleClick(row(10));
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.title, "Multiple Events in this Timeslot");
    EXPECT_EQ(box.buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(box.text,
              "There are multiple events displayed in this timeslot.\r\n"
              "To edit them you need to view them as a list.\r\n"
              "Click 'Yes' to view in list mode\r\n"
              "Click 'No' to add another appointment to this timeslot\r\n"
              "Click 'Cancel' to do nothing and return to the Diary");
    EXPECT_TRUE(dialogs->showings().empty());
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(readFile(monthFile("202403")), before);

    prompt->addAnswer("No");
    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
    doubleClick(row(10));
    ASSERT_EQ(dialogs->showings().size(), 1u);
    EXPECT_FALSE(dialogs->showings()[0].editExisting);
    EXPECT_EQ(dialogs->showings()[0].record.TimeEvent, "1000");
    EXPECT_EQ(lists, 0);

    prompt->addAnswer("Yes");
    doubleClick(row(10));
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(dialogs->showings().size(), 1u);
}

// The calendar's month arrows move its selection without a date click: the
// grid stays on the day it shows until the next click. In the day view, a
// click on 5 January shown in the December calendar, then the left arrow,
// which shows December with the 1st chosen. 1 December holds two
// appointments and three uses of the PC, 5 January one appointment.
class CalendarMovedOnTest : public GridInteractionTest {
protected:
    void SetUp() override
    {
        GridInteractionTest::SetUp();
        setNow(QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
        load();
        addEvents("20261201", 2, 3);
        writeMonth("202701", {ferry});
        show(1, QDate(2026, 12, 10));
        december = readFile(monthFile("202612"));

        clickDay(QDate(2027, 1, 5));
        ASSERT_EQ(captionOf(window->lblDate()), "Tuesday, 5-Jan-2027");
        previousMonth();
        ASSERT_EQ(window->MonthView1()->Value(), QDate(2026, 12, 1));
        ASSERT_EQ(captionOf(window->lblDate()), "Tuesday, 5-Jan-2027");
        ASSERT_EQ(colData(window->gridDays(), 2).toDate(), QDate(2027, 1, 5));
    }
    // A click on a day where the calendar shows it.
    void clickDay(const QDate& date)
    {
        MonthView* calendar = window->MonthView1();
        const QPoint at = calendar->dayCentre(date);
        ASSERT_NE(at, QPoint(-1, -1));
        QWidget* days = calendar->childAt(at);
        ASSERT_NE(days, nullptr);
        const QPoint inDays = days->mapFrom(calendar, at);
        sendMouse(days, QEvent::MouseButtonPress, inDays, Qt::LeftButton);
        sendMouse(days, QEvent::MouseButtonRelease, inDays, Qt::LeftButton);
    }
    void previousMonth()
    {
        auto* first = window->MonthView1()->findChild<QCalendarWidget*>();
        ASSERT_NE(first, nullptr);
        auto* arrow = first->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
        ASSERT_NE(arrow, nullptr);
        arrow->click();
    }
    // The middle of a slot of the day column, in the grid's viewport.
    QPoint slot(int r) const
    {
        QTableWidget* g = window->gridDays();
        return g->visualRect(g->model()->index(r, 2)).center();
    }
    // A double click on a slot as the mouse gives it: press, release, double
    // click, release.
    void doubleClickSlot(int r)
    {
        QWidget* view = window->gridDays()->viewport();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            sendMouse(view, type, slot(r), Qt::LeftButton);
    }
    std::string cell(int r) const
    {
        const QTableWidgetItem* item = window->gridDays()->item(r, 2);
        return item ? trim(item->text().toStdString()) : std::string();
    }
    // The window shows the day with every event it holds.
    void expectShows(const char* caption, const std::vector<std::pair<int, std::string>>& events,
                     int usage)
    {
        EXPECT_EQ(captionOf(window->lblDate()), caption);
        for (const auto& [r, details] : events) EXPECT_EQ(cell(r), details) << "row " << r;
        EXPECT_EQ(int(glbShownEventCount), int(events.size()));
        EXPECT_EQ(window->status()->panelText(2).find(" 0 events"), std::string::npos);
        EXPECT_EQ(window->lstFiles()->count(), usage);
    }

    const EventRecord ferry = record("D202701050001", "1000", "Ferry booking");
    std::string december;
};

TEST_F(CalendarMovedOnTest, AnEmptySlotAddsOnTheDayItsColumnShowsWhichTheWindowThenShows)
{
    setEventDialogs(almanorEventDialogs());
    ASSERT_GT(row(15), 0);
    bool opened = false;
    whenDialogOpens([&](frmEditEvent& d) {
        opened = true;
        EXPECT_EQ(d.dtPickDate->text(), "Tuesday, Jan-05, 2027");
        EXPECT_EQ(d.dtPickTime->time(), QTime(15, 0));
        d.txtDetails->setPlainText(QStringLiteral("Slot test"));
        d.cmdOK->click();
    });
    doubleClickSlot(row(15));
    ASSERT_TRUE(opened);

    const std::vector<EventRecord> january = recordsIn(monthFile("202701"));
    ASSERT_EQ(january.size(), 2u);
    EXPECT_EQ(january[0], ferry);
    EXPECT_EQ(january[1].DateEvent, "20270105");
    EXPECT_EQ(january[1].TimeEvent, "1500");
    EXPECT_EQ(january[1].details, "Slot test");
    EXPECT_EQ(readFile(monthFile("202612")), december);
    EXPECT_EQ(window->MonthView1()->Value(), QDate(2027, 1, 5));
    expectShows("Tuesday, 5-Jan-2027", {{row(10), "Ferry booking"}, {row(15), "Slot test"}}, 0);

    // The calendar moved on again, an event's own dialog cancelled: the
    // window redisplays the calendar's day, with that day's events.
    previousMonth();
    opened = false;
    whenDialogOpens([&](frmEditEvent& d) {
        opened = true;
        EXPECT_EQ(d.txtDetails->toPlainText(), "Ferry booking");
        d.cmdCancel->click();
    });
    doubleClickSlot(row(10));
    ASSERT_TRUE(opened);
    expectShows("Tuesday, 1-Dec-2026", {{row(10), "Meeting 0"}, {row(11), "Meeting 1"}}, 3);
}

TEST_F(CalendarMovedOnTest, AnEventDroppedInTheDayViewTakesTheDayItsColumnShows)
{
    sendMouse(window->gridDays()->viewport(), QEvent::MouseButtonPress, slot(row(10)),
              Qt::LeftButton);
    ASSERT_TRUE(window->gBoolDragArmed);
    dropOn("gridDays", row(16), 2);

    EventRecord moved = ferry;
    moved.TimeEvent = "1600";
    EXPECT_EQ(recordsIn(monthFile("202701")), std::vector<EventRecord>{moved});
    EXPECT_EQ(readFile(monthFile("202612")), december);
    EXPECT_EQ(window->MonthView1()->Value(), QDate(2027, 1, 5));
    expectShows("Tuesday, 5-Jan-2027", {{row(16), "Ferry booking"}}, 0);
}

}  // namespace
}  // namespace daybrook::test
