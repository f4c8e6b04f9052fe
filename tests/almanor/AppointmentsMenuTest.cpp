/*
 * Drives the main window's Appointments menu and grid pop-up: add, edit and delete. Each change is
 * checked in the data folder's March 2024 file, in the changed-marker file beside it, and in the
 * grid. Dialog answers are queued before the click that opens the dialog, either through
 * whenDialogOpens callbacks or through a ScriptedEventDialogs object installed with
 * setEventDialogs. Yes/no boxes are answered from prompt. TearDown removes the installed dialogs
 * before the base teardown, so no later test inherits them.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>

#include "AlmanorEnv.h"
#include "EventDialogDriver.h"
#include "almanor/frmEditEvent.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/TimeSlotTable.h"
#include "common/ScriptedEventDialogs.h"

namespace daybrook::test {
namespace {

// Each save by a menu action appends this exact line to the marker file once; two saves leave two
// copies.
const std::string MarkerLine =
    "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n";

class AppointmentsMenuTest : public AlmanorEnv {
protected:
    void TearDown() override
    {
        setEventDialogs(nullptr);
        AlmanorEnv::TearDown();
    }
    // March 2024, the month of the current date the main window shows in these tests.
    std::string monthFile() const { return path("data") + "/D202403.dat"; }
    // The marker lies in the test folder, not in the data folder.
    std::string marker() const { return path("D202403.dat.dataChanged"); }
    static int lineCount(const std::string& text)
    {
        // Each record ends in \r\n, so the number of newlines is the number of records.
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    static bool gridShows(QTableWidget* grid, const QString& text)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (const QTableWidgetItem* item = grid->item(r, c))
                    if (item->text().contains(text)) return true;
        return false;
    }
};

// Sends only a key press, synchronously, with no release. A code of 0 with text types that
// character.
void key(QWidget* target, int code, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

TEST_F(AppointmentsMenuTest, AddEditAndDeleteReachTheMonthFileWithItsMarker)
{
    setEventDialogs(almanorEventDialogs());
    frmClientDiaryMain& w = load();
    QAction* add = w.menuItem("mnuAppAdd");
    EXPECT_EQ(add->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(w.menuItem("mnuAppEdit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    EXPECT_EQ(w.menuItem("mnuAppDelete")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));

    // The current cell decides the new event's time: the row of the 10:00 slot, in day column 1.
    const int row = FindSlotRow(glbTimeSlots, 10, 0);
    w.gridDays()->setCurrentCell(row, 1);
    whenDialogOpens([](frmEditEvent& d) {
        EXPECT_EQ(d.dtPickTime->time(), QTime(10, 0));
        // Typing the details and pressing Return in them saves the dialog as OK does.
        for (const QChar c : QStringLiteral("Lunch")) key(d.txtDetails, 0, QString(c));
        key(d.txtDetails, Qt::Key_Return);
    });
    add->trigger();
    const std::string added = readFile(monthFile());
    ASSERT_EQ(lineCount(added), 1);
    EXPECT_NE(added.find("20240313"), std::string::npos);
    EXPECT_NE(added.find("Lunch"), std::string::npos);
    EXPECT_EQ(readFile(marker()), MarkerLine);
    EXPECT_TRUE(gridShows(w.gridDays(), QStringLiteral("Lunch")));

    // The first 13 characters of the record are its id, for example D202403130001. Making it
    // current is what Edit and Delete act on.
    gintcur = FindRecordIndexByID(added.substr(0, 13));
    ASSERT_GE(gintcur, 0);
    whenDialogOpens([](frmEditEvent& d) {
        EXPECT_EQ(d.windowTitle(), "Editing event in Diary");
        d.dtPickTime->setTime(QTime(11, 30));
        d.cmdOK_Click();
    });
    // QAction::trigger does nothing on a disabled action, so the item is enabled first.
    w.menuItem("mnuAppEdit")->setEnabled(true);
    w.menuItem("mnuAppEdit")->trigger();
    const std::string edited = readFile(monthFile());
    EXPECT_EQ(lineCount(edited), 1);
    // The time field, between two separators, now holds 1130.
    EXPECT_NE(edited.find(std::string(1, RecordSeparator) + "1130" + RecordSeparator),
              std::string::npos);
    EXPECT_EQ(readFile(marker()), MarkerLine + MarkerLine);

    gintcur = FindRecordIndexByID(edited.substr(0, 13));
    // The queued Yes answers the delete confirmation box.
    prompt->addAnswer("Yes");
    w.mnuAppDelete_Click();
    EXPECT_EQ(lineCount(readFile(monthFile())), 0);
    EXPECT_FALSE(gridShows(w.gridDays(), QStringLiteral("Lunch")));
}

TEST_F(AppointmentsMenuTest, EditOrDeleteWithoutACurrentEventShowOneBox)
{
    addEvents("20240313", 1, 0);
    auto dialogs = std::make_shared<ScriptedEventDialogs>();
    setEventDialogs(dialogs);
    frmClientDiaryMain& w = load();
    const std::string before = readFile(monthFile());

    // An index of -1 means no event is current.
    gintcur = -1;
    w.status()->setPanelText(1, "untouched");
    w.mnuAppDelete_Click();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Selected an Event to delete");
    EXPECT_EQ(readFile(monthFile()), before);
    // The panel text stays, so the refusal touches only the box.
    EXPECT_EQ(w.status()->panelText(1), "untouched");

    w.mnuAppEdit_Click();
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].text, "Select an Event to edit ");
    // The edit dialog was never shown.
    EXPECT_TRUE(dialogs->showings().empty());
    EXPECT_EQ(readFile(monthFile()), before);
}

TEST_F(AppointmentsMenuTest, AddTakesTheColumnsDayOrTheCalendarsWhereTheColumnHasNone)
{
    auto dialogs = std::make_shared<ScriptedEventDialogs>();
    setEventDialogs(dialogs);
    frmClientDiaryMain& w = load();
    const int row = FindSlotRow(glbTimeSlots, 10, 0);

    struct Case {
        std::int16_t days;
        int column;
        bool columnDate;
        const char* expected;
    };
    // The header date is 10 March plus the column, less 10 in the month view. In the day view,
    // column 1 gives 11 March, yet the expected date is the calendar's 13th. The week view's
    // column 2 gives 12 March. The month view's column 3 gives 3 March.
    const Case cases[] = {
        {1, 1, true, "20240313"},   // the day view: its day column's, whichever is current
        {7, 2, true, "20240312"},   // the week view: the column's
        {7, 2, false, "20240313"},  // a column without a date: the calendar's
        {31, 3, true, "20240303"},  // the month view: the column's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        glbNumDaysToDisplay = c.days;
        // At least four columns, so that column 3 exists.
        w.gridDays()->setColumnCount(std::max(w.gridDays()->columnCount(), 4));
        w.gridDays()->setCurrentCell(row, c.column);
        // A fresh header item each time; the table takes ownership of it and drops the one it
        // replaces.
        auto* header = new QTableWidgetItem;
        if (c.columnDate)
            header->setData(ColDataRole, QDate(2024, 3, 10 + c.column - (c.days == 31 ? 10 : 0)));
        w.gridDays()->setHorizontalHeaderItem(c.column, header);
        // The queued answer cancels, so only the record the dialog was opened with is recorded.
        dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
        w.mnuPopupGridAdd_Click();
        ASSERT_FALSE(dialogs->showings().empty());
        EXPECT_EQ(dialogs->showings().back().record.DateEvent, c.expected);
        EXPECT_EQ(dialogs->showings().back().record.TimeEvent,
                  glbTimeSlots.SlotKeys[std::size_t(row)]);
    }
}

}  // namespace
}  // namespace daybrook::test
