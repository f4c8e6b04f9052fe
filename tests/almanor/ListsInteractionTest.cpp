/*
 * Exercises the main window's event list, PC-usage list, task list and calendar through their
 * handler methods and synthetic mouse and drag events. The tests check the status panel, menu item
 * states, the pop-ups and drags the fixture records, the message boxes and the month and task
 * files on disk. ListsTest installs scripted event dialogs and removes them, together with any
 * desktop opener, in TearDown. Its show method loads the window once and then redisplays it for a
 * period and a view kind. TaskListTest and CalendarTest add helpers for writing tasks and dropping
 * on calendar days. The fault cases run a move under failing file steps and require the files and
 * the loaded month to agree afterwards.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <filesystem>

#include "AlmanorEnv.h"
#include "almanor/frmEventSearchClient.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GetBeginningDate.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/modDiary.h"
#include "almanor/views/modTasks.h"
#include "common/FaultTable.h"
#include "common/RecordingDesktopOpen.h"
#include "common/ScriptedEventDialogs.h"
#include "foundation/modControlHandling.h"
#include "helpers/CaptionFit.h"
#include "platform/DesktopOpen.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "server_exchange/frmSearchResults.h"

namespace daybrook::test {
namespace {

// The date is characters 1 to 8 of the id, so D202403130001 falls on 20240313; the length defaults
// to 30 minutes and the reference to general.
EventRecord record(const std::string& id, const std::string& time, const std::string& details,
                   const std::string& length = "30", const std::string& reference = "general")
{
    EventRecord r;
    r.id = id;
    r.DateEvent = id.substr(1, 8);
    r.TimeEvent = time;
    r.length = length;
    r.Reference = reference;
    r.details = details;
    return r;
}

class ListsTest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        // Tests queue one scripted answer before each dialog they expect, then read back
        // showings() to see which records were shown and whether as an edit.
        dialogs = std::make_shared<ScriptedEventDialogs>();
        setEventDialogs(dialogs);
    }
    void TearDown() override
    {
        // Both globals are cleared so that the next test runs without this test's scripted dialogs
        // or recording opener.
        setEventDialogs(nullptr);
        setDesktopOpen(nullptr);
        AlmanorEnv::TearDown();
    }

    // The window on a period of days (1, 7 or 31) holding the date, as the
    // timed grid (kind 0) or the list (kind 1); pop-ups and drags recorded.
    frmClientDiaryMain& show(std::int16_t days, const QDate& date, int kind = 0)
    {
        // load() runs only on the first call in a test; later calls reuse the window and only
        // redisplay it.
        if (!window) load();
        glbLogLevel = 3;
        // Drag starts and menu pop-ups go through these hooks into drags and popups, where the
        // tests count and compare them.
        window->beginDrag = [this](QWidget* source) { drags.push_back(source); };
        window->popupMenu = [this](QMenu* menu) { popups.push_back(menu); };
        glbNumDaysToDisplay = days;
        // Only item kind among the three view-type items stays checked; the grid and list
        // visibility is then set to match by hand.
        checkOnly(*window, &DiaryMainWindow::mnuViewTypeDaily, kind, 3);
        window->gridDays()->setVisible(kind == 0);
        window->lstDiary()->setVisible(kind == 1);
        window->MonthView1()->setValue(date);
        // The calendar's value is set first, and the simulated date click then redisplays the
        // window for that date, as a user's click would.
        window->MonthView1_DateClick(QDateTime(date, QTime(0, 0)));
        return *window;
    }
    // A left press on the grid's cell of an event, which makes it current.
    void pressEvent(int hour, const QDate& date)
    {
        // FindSlotRow turns the hour into its grid row. The press runs MouseDown on the current
        // cell, which sets gintcur, and the assertion ends the test when no event sits there.
        window->gridDays()->setCurrentCell(FindSlotRow(glbTimeSlots, hour, 0), column(date));
        window->gridDays_MouseDown(Qt::LeftButton, 30, 40);
        ASSERT_GE(gintcur, 0);
    }
    std::string panel() const { return window->status()->panelText(1); }
    // Matches the event id stored under ListItemTagRole in column 0; returns null when no
    // top-level row carries it.
    QTreeWidgetItem* listRow(const std::string& id) const
    {
        QTreeWidget* list = window->lstDiary();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, ListItemTagRole).toString().toStdString() == id)
                return list->topLevelItem(i);
        return nullptr;
    }
    // Clearing first leaves exactly one row both selected and current, which is what the list
    // handlers read.
    void selectOnly(QTreeWidget* list, QTreeWidgetItem* row)
    {
        list->clearSelection();
        list->setCurrentItem(row);
        row->setSelected(true);
    }

    std::shared_ptr<ScriptedEventDialogs> dialogs;
    std::vector<QWidget*> drags;
    std::vector<QMenu*> popups;
};

// ---- The event list --------------------------------------------------------------

TEST_F(ListsTest, AnEventRowsClickDescribesItAndEnablesEditAndDelete)
{
    writeMonth("202403", {record("D202403130001", "0900", "Dentist", ""),
                          record("D202403130002", "1400", "Walk", "45")});
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13), 1);
    struct Case {
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        {"D202403130001", "At 0900 on 20240313 worked on 'Dentist'"},
        {"D202403130002", "At 1400 on 20240313 spent 45 minutes on 'Walk'"},
    };
    for (const Case& c : cases) {
        // Both items are disabled before each click, so the checks below show that the click
        // itself enabled them.
        for (const char* name : {"mnuAppEdit", "mnuAppDelete"}) w.menuItem(name)->setEnabled(false);
        selectOnly(w.lstDiary(), listRow(c.id));
        w.lstDiary_Click();
        EXPECT_EQ(panel(), c.text);
        // The click puts the selected event's id into the list's tooltip.
        EXPECT_EQ(w.lstDiary()->toolTip().toStdString(), c.id);
        EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)].id, c.id);
        for (const char* name : {"mnuAppEdit", "mnuAppDelete"})
            EXPECT_TRUE(w.menuItem(name)->isEnabled()) << name;
    }
    EXPECT_NE(logText().find("User selected ID in grid : ID# "), std::string::npos);

    // A row whose event has gone disables them again.
    listRow("D202403130002")->setData(0, ListItemTagRole, QStringLiteral("D202403139999"));
    w.lstDiary_Click();
    EXPECT_EQ(gintcur, -1);
    EXPECT_FALSE(w.menuItem("mnuAppEdit")->isEnabled());

    // 14 March has no events; clicking the empty list sets the no-events tooltip instead of an id.
    show(1, QDate(2024, 3, 14), 1);
    w.lstDiary_Click();
    EXPECT_EQ(w.lstDiary()->toolTip().toStdString(), "No events listed");
}

TEST_F(ListsTest, DoubleClicksOnTheEventList)
{
    writeMonth("202403", {record("D202403130001", "0900", "Dentist")});
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13), 1);
    QTreeWidgetItem* row = listRow("D202403130001");
    ASSERT_NE(row, nullptr);

    // A cancelled edit is queued so that the double click on an existing event opens the dialog
    // once and changes nothing.
    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
    selectOnly(w.lstDiary(), row);
    w.lstDiary_DblClick();
    ASSERT_EQ(dialogs->showings().size(), 1u);
    EXPECT_TRUE(dialogs->showings()[0].editExisting);
    EXPECT_EQ(dialogs->showings()[0].record.details, "Dentist");

    struct Case {
        const char* firstColumn;
        const char* tag;
        const char* title;
        const char* text;
    };
    // Each case changes the row's first text column and its tag. A real time with an unknown id is
    // read as several events in one slot, a blank or quote-like text as an invalid event, and an
    // empty tag as an empty item. None of them opens the edit dialog.
    const Case cases[] = {
        {"0900", "D202403139999", "Multiple Appointments in Time Slot",
         "There are multiple events in this time slot.\r\nTo edit them, please switch to 'list "
         "mode' view\r\nin the View menu"},
        {" ' ", "D202403139999", "", "Invalid event selected"},
        {"  ", "D202403139999", "", "Invalid event selected"},
        {"", "", "", "ERROR - You clicked an empty item in List mode - how did you do that ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The redisplay rebuilds the row before each case, so the changes from one case do not
        // carry over to the next.
        show(1, QDate(2024, 3, 13), 1);
        row = listRow("D202403130001");
        row->setText(1, QString::fromLatin1(c.firstColumn));
        row->setData(0, ListItemTagRole, QString::fromLatin1(c.tag));
        selectOnly(w.lstDiary(), row);
        const std::size_t boxes = prompt->records().size();
        w.lstDiary_DblClick();
        // Each case must add exactly one message box.
        ASSERT_EQ(prompt->records().size(), boxes + 1);
        EXPECT_EQ(prompt->records().back().title, c.title);
        EXPECT_EQ(prompt->records().back().text, c.text);
    }
    EXPECT_EQ(dialogs->showings().size(), 1u);

    // An empty list: a new event on the calendar's date, with no time.
    show(1, QDate(2024, 3, 20), 1);
    ASSERT_EQ(w.lstDiary()->topLevelItemCount(), 0);
    const std::size_t boxes = prompt->records().size();
    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
    w.lstDiary_DblClick();
    ASSERT_EQ(dialogs->showings().size(), 2u);
    EXPECT_FALSE(dialogs->showings()[1].editExisting);
    EXPECT_EQ(dialogs->showings()[1].record.DateEvent, "20240320");
    EXPECT_EQ(dialogs->showings()[1].record.TimeEvent, "");
    // The empty list shows no message box; the new-event dialog opens on the calendar's date
    // instead.
    EXPECT_EQ(prompt->records().size(), boxes);
}

TEST_F(ListsTest, AHeadingClickSortsAndTheOrderSurvivesARedisplay)
{
    writeMonth("202403",
               {record("D202403130001", "0900", "Bravo"), record("D202403130002", "1000", "Alpha"),
                record("D202403130003", "1100", "Charlie")});
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13), 1);
    QTreeWidget* list = w.lstDiary();
    int details = -1;
    // The details column is found from the first row's text, not from a fixed index.
    for (int c = 0; c < list->columnCount(); ++c)
        if (list->topLevelItem(0)->text(c) == "Bravo") details = c;
    ASSERT_GT(details, 0);
    const auto order = [&] {
        std::string texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts += list->topLevelItem(i)->text(details).toStdString().substr(0, 1);
        return texts;
    };
    const auto clickHeading = [&] {
        QHeaderView* header = list->header();
        const QPoint at(header->sectionViewportPosition(details) + 5, header->height() / 2);
        sendMouse(header->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendMouse(header->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
    };

    // gBoolShiftKeyDown stands for Shift held during the heading click, which gives the descending
    // order CBA.
    gBoolShiftKeyDown = true;
    clickHeading();
    EXPECT_EQ(order(), "CBA");
    EXPECT_NE(logText().find("Sorting Descending..."), std::string::npos);
    gBoolShiftKeyDown = false;
    // A full redisplay rebuilds the list from the month, and the descending order survives it.
    w.DiaryTopLevelDisplay(w.MonthView1()->Value());
    EXPECT_EQ(order(), "CBA");

    // Without Shift ascending, however often the same heading is clicked.
    clickHeading();
    EXPECT_EQ(order(), "ABC");
    // A second click without Shift sorts ascending again; it does not toggle to descending.
    clickHeading();
    EXPECT_EQ(order(), "ABC");
    EXPECT_NE(logText().find("Sorting Ascending..."), std::string::npos);
}

// The menu of a right press acts on the row the press highlights, whichever
// row was clicked before, and on none below the last row.
TEST_F(ListsTest, ARightPressChoosesItsRowForTheAppointmentsMenu)
{
    writeMonth("202403", {record("D202403130001", "0900", "Dentist", ""),
                          record("D202403130002", "1230", "Lunch with Tom", "45")});
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13), 1);
    QTreeWidget* list = w.lstDiary();
    QWidget* view = list->viewport();
    const auto middleOf = [&](const char* id) {
        return list->visualItemRect(listRow(id)).center();
    };
    // The Appointments menu's Edit and Delete and the grid pop-up's Edit and Delete; one press
    // must enable or disable all four together.
    const char* items[] = {"mnuAppEdit", "mnuAppDelete", "mnuPopupGridEdit", "mnuPopupGridDelete"};
    const auto itemsEnabled = [&](bool enabled) {
        for (const char* name : items) EXPECT_EQ(w.menuItem(name)->isEnabled(), enabled) << name;
    };
    const auto highlighted = [&]() -> std::string {
        const auto rows = list->selectedItems();
        // Gives the id of the single selected row, or the number of selected rows when there are
        // zero or several.
        return rows.size() == 1 ? rows[0]->data(0, ListItemTagRole).toString().toStdString()
                                : std::to_string(rows.size()) + " rows";
    };

    // With nothing clicked before, and after a left click on another row.
    for (const bool clickedBefore : {false, true}) {
        SCOPED_TRACE(clickedBefore ? "after a click on Dentist" : "first press");
        show(1, QDate(2024, 3, 13), 1);
        // gintcur and the four items are reset on each pass, so any values seen later come from
        // the press.
        gintcur = -1;
        for (const char* name : items) w.menuItem(name)->setEnabled(false);
        if (clickedBefore) {
            sendMouse(view, QEvent::MouseButtonPress, middleOf("D202403130001"), Qt::LeftButton);
            sendMouse(view, QEvent::MouseButtonRelease, middleOf("D202403130001"), Qt::LeftButton);
            ASSERT_EQ(glbDiaryEvents[std::size_t(gintcur)].details, "Dentist");
        }
        popups.clear();
        // Deleting the program log leaves only the lines this press writes for the check below.
        std::filesystem::remove(programLogPath());
        sendMouse(view, QEvent::MouseButtonPress, middleOf("D202403130002"), Qt::RightButton);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0], w.menuOf("mnuApp"));
        EXPECT_EQ(highlighted(), "D202403130002");
        // The press makes Lunch with Tom current even when a left click had just made Dentist
        // current.
        ASSERT_EQ(gintcur, FindRecordIndexByID("D202403130002"));
        EXPECT_EQ(panel(), "At 1230 on 20240313 spent 45 minutes on 'Lunch with Tom'");
        EXPECT_NE(logText().find("User selected ID in grid : ID# " + std::to_string(gintcur) +
                                 " = D202403130002"),
                  std::string::npos);
        itemsEnabled(true);
    }

    // What the menu's Delete and Edit then act on.
    prompt->addAnswer("No");
    w.menuItem("mnuAppDelete")->trigger();
    ASSERT_FALSE(prompt->records().empty());
    EXPECT_EQ(prompt->records().back().title, "Deleting Event from Diary");
    EXPECT_NE(prompt->records().back().text.find("Lunch with Tom"), std::string::npos);
    EXPECT_EQ(prompt->records().back().text.find("Dentist"), std::string::npos);
    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
    w.menuItem("mnuAppEdit")->trigger();
    ASSERT_EQ(dialogs->showings().size(), 1u);
    EXPECT_EQ(dialogs->showings()[0].record.details, "Lunch with Tom");

    // Below the last row: no row is chosen and the items are greyed.
    const QPoint below(5, view->height() - 3);
    ASSERT_EQ(list->itemAt(below), nullptr);
    sendMouse(view, QEvent::MouseButtonPress, below, Qt::RightButton);
    EXPECT_EQ(popups.size(), 2u);
    EXPECT_EQ(highlighted(), "0 rows");
    EXPECT_EQ(gintcur, -1);
    itemsEnabled(false);

    // A left press opens no menu.
    sendMouse(view, QEvent::MouseButtonPress, middleOf("D202403130001"), Qt::LeftButton);
    EXPECT_EQ(popups.size(), 2u);
}

// ---- The PC-usage list --------------------------------------------------------------

TEST_F(ListsTest, PCUsageLinesClickAndDoubleClickByMode)
{
    writeMonth("202403", {record("D202403130001", "0900", "Dentist")});
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    QListWidget* files = w.lstFiles();
    // Replaces the whole list with one line and makes it current, as clicking on that line would.
    const auto only = [&](const std::string& line) {
        files->clear();
        addFileListLine(files, line);
        files->setCurrentRow(0);
    };

    // An unmatched usage line.
    glbDisplayFileEvents = 0;
    only("20240313 0915 nothing.odt");
    w.lstFiles_Click();
    EXPECT_EQ(panel(), "PC Usage : 20240313 0915 nothing.odt (double click to edit this event)");
    w.lstFiles_DblClick();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Invalid file event - contact the author for the bug fix");
    EXPECT_NE(logText().find("Invalid file event - contact the author for the bug fix"),
              std::string::npos);
    EXPECT_TRUE(dialogs->showings().empty());

    // A file line of the week: the path from character 15, as it stands.
    glbDisplayFileEvents = 2;
    const std::string file = path("My docs; \"draft\" 2.odt");
    writeFile(file, "x");
    auto opener = std::make_shared<RecordingDesktopOpen>();
    setDesktopOpen(opener);
    only("20240313 0915 " + file);
    w.lstFiles_Click();
    EXPECT_EQ(panel(), "File used = 20240313 0915 " + file + " (double click filename to launch)");
    w.lstFiles_DblClick();
    EXPECT_EQ(opener->opened(), std::vector<std::string>{file});

    // A summary line without "   -": an empty text over the period.
    glbDisplayFileEvents = 1;
    only("Mail  42 min");
    w.lstFiles_Click();
    EXPECT_EQ(panel(), "Usage Summary : Mail  42 min (double click view all events of this type)");
    // The double click opens the event search at the window's position with the third date option
    // checked. The range runs from the period's beginning date to seven days later, and the search
    // is run.
    w.lstFiles_DblClick();
    frmEventSearchClient& search = theEventSearchClient();
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(search.pos(), w.pos());
    EXPECT_EQ(search.txtSearch->text(), "");
    EXPECT_TRUE(search.optDate[2]->isChecked());
    const QDate first = GetBeginningDate(QDate(2024, 3, 13));
    EXPECT_EQ(search.dtpickSearch[0]->date(), first);
    EXPECT_EQ(search.dtpickSearch[1]->date(), first.addDays(7));
    EXPECT_NE(search.lastResults(), nullptr);
    // Both windows are closed so that they do not outlive the test.
    if (search.lastResults()) search.lastResults()->close();
    search.close();
    // usageSearchText keeps the trimmed text in front of the spaces-and-dash separator, so this
    // line searches for Mail.
    EXPECT_EQ(frmClientDiaryMain::usageSearchText("  Mail   - 42 min"), "Mail");
}

TEST_F(ListsTest, AUsageLineThatLooksLikeMarkupIsShownAsItsTextInTheTooltip)
{
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    QListWidget* files = w.lstFiles();
    files->clear();
    const std::string caption = "20240313 0915 <img src=\"x\"><b>Inbox</b> - Mail";
    addFileListLine(files, caption);
    files->setCurrentRow(0);
    w.lstFiles_Click();
    // convertFromPlainText escapes the angle brackets, so the tooltip shows the line's characters
    // instead of drawing an image and bold text.
    EXPECT_EQ(files->toolTip(), Qt::convertFromPlainText(QString::fromStdString(caption)));
}

TEST_F(ListsTest, AUsageLineOfTheDayOpensFromCharacterSixAndLabel1PopsUpItsMenu)
{
    // A TimeDetails line has the path after the time and a space, from character 6; a
    // DateTimeDetails line has it after the date and the time.
    EXPECT_EQ(frmClientDiaryMain::usageLineFile("0915 /tmp/a b.odt", "TimeDetails"),
              "/tmp/a b.odt");
    EXPECT_EQ(frmClientDiaryMain::usageLineFile("20240313 0915 /tmp/a b.odt", "DateTimeDetails"),
              "/tmp/a b.odt");
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    // A left release on the usage heading pops up the file-summary menu.
    sendMouse(w.Label1(), QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], w.menuOf("mnuPopupFileSum"));
}

// What the PC-usage pane lists and how it is headed depends on the period
// and the mode only: beside the grid and beside the list it is the same.
TEST_F(ListsTest, TheUsagePaneListsAndCountsTheSameBesideTheGridAndTheList)
{
    const auto event = [](const std::string& date, const std::string& time,
                          const std::string& reference, const std::string& action,
                          const std::string& details, const std::string& url = "") {
        // The id only carries the date into DateEvent and is cleared before AddDiaryRecords files
        // the record.
        EventRecord r = record("D" + date + "0000", time, details, "10", reference);
        r.id.clear();
        r.Action = action;
        r.url = url;
        return r;
    };
    std::vector<EventRecord> records;
    // 13 and 11 March lie in the week of the 13th, and 25 March only in its month. Each date gets
    // a meeting, two toolbar usages and one saved file.
    for (const std::string date : {"20240313", "20240311", "20240325"}) {
        records.push_back(event(date, "1000", "Meeting", "", "Team meeting"));
        // Window usage, as the toolbar logs it.
        records.push_back(event(date, "0915", "PCFile", "Usage", "report-draft.odt"));
        records.push_back(event(date, "1040", "PCFile", "Usage", "Mail"));
        // A file saved, as the file scan logs it.
        records.push_back(event(date, "1130", "Edit", "PCFile", "budget.ods (24,576 bytes)",
                                "/home/demo/budget.ods"));
    }
    // A file opened, logged without its size, and usage filed under a
    // reference of the user's.
    records.push_back(
        event("20240313", "1400", "View", "PCFile", "notes.txt", "/home/demo/notes.txt"));
    records.push_back(event("20240313", "1510", "general", "Usage", "Browser"));
    AddDiaryRecords(records);
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    ASSERT_FALSE(w.mnuViewFiles()->isChecked());
    const auto usageLines = [&] {
        std::vector<std::string> lines;
        for (int i = 0; i < w.lstFiles()->count(); ++i)
            lines.push_back(fileListLine(w.lstFiles(), i));
        return lines;
    };

    struct Case {
        std::int16_t mode;  // 0 all usage and files, 1 summary, 2 files used
        std::int16_t days;
        std::size_t lines;
    };
    // Mode 0 on the 13th lists its two toolbar usages, Browser and its two files, making 5, and
    // each further date in the period adds 3. Mode 1 stays at three lines whatever the period
    // covers. Mode 2 has one line per file: the 13th's two, then budget.ods on the 11th and again
    // on the 25th.
    const Case cases[] = {
        {0, 1, 5},  {0, 7, 8}, {0, 31, 11}, {1, 1, 3},  {1, 7, 3},
        {1, 31, 3}, {2, 1, 2}, {2, 7, 3},   {2, 31, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " days " + std::to_string(c.days));
        // The mode is written to the ini file before each show, and the redisplay reads it from
        // there.
        ASSERT_TRUE(
            WriteINI("FileAccess", "DisplayFileEvents", std::to_string(c.mode), glbIniFile));
        std::string headings[2];
        std::vector<std::string> lines[2];
        for (int kind = 0; kind < 2; ++kind) {
            show(c.days, QDate(2024, 3, 13), kind);
            headings[kind] = captionOf(w.Label1());
            lines[kind] = usageLines();
            // The heading of the files used ends with the period's caption.
            if (c.mode == 2) {
                const std::string on = " files used on " + captionOf(w.lblDate());
                ASSERT_TRUE(headings[kind].ends_with(on)) << headings[kind];
                // The date caption reads differently beside the grid and beside the list, so that
                // suffix is cut off before the two headings are compared.
                headings[kind].resize(headings[kind].size() - on.size());
            }
        }
        EXPECT_EQ(headings[1], headings[0]);
        EXPECT_EQ(lines[1], lines[0]);
        EXPECT_EQ(lines[0].size(), c.lines);
        // The meetings stay among the appointments; the rest is not there.
        EXPECT_EQ(std::size_t(w.lstDiary()->topLevelItemCount()), std::size_t(c.days == 1   ? 1
                                                                              : c.days == 7 ? 2
                                                                                            : 3));
    }

    // A day's files by their paths, counted in the heading.
    show(1, QDate(2024, 3, 13), 1);
    EXPECT_EQ(usageLines(), (std::vector<std::string>{"1130 /home/demo/budget.ods",
                                                      "1400 /home/demo/notes.txt"}));
    EXPECT_EQ(captionOf(w.Label1()), " File List -  2 files used on Wednesday, 13-Mar-2024");
    // The two files of 10 minutes each make up the 20-minute total.
    EXPECT_EQ(glbTotalUsageMinutes, 20);
}

// ---- The task list ------------------------------------------------------------------

class TaskListTest : public ListsTest {
protected:
    // A task carries no id or time; only the date, reference, details and length are set.
    EventRecord task(const std::string& details, const std::string& length) const
    {
        EventRecord t;
        t.DateEvent = "20240301";
        t.Reference = "general";
        t.details = details;
        t.length = length;
        return t;
    }
    void writeTasks(const std::vector<EventRecord>& tasks)
    {
        std::string bytes;
        // Each task becomes one file line ended by CRLF, and LoadTasks then refills the list from
        // that file.
        for (const EventRecord& t : tasks) bytes += lineOf(t) + "\r\n";
        writeFile(glbTaskFile, bytes);
        LoadTasks(window->lstTasks(), *window);
    }
    QPoint rowMiddle(int i) const
    {
        QTreeWidget* list = window->lstTasks();
        return list->visualItemRect(list->topLevelItem(i)).center();
    }
};

TEST_F(TaskListTest, SelectedTasksAreTotalledInTheStatusBar)
{
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    writeTasks({task("Passport", "60"), task("Insurance", "30"), task("Toner", "abc")});
    QTreeWidget* list = w.lstTasks();
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(1)->setSelected(true);
    w.lstTasks_Click();
    // Passport's 60 plus Insurance's 30 give 1 hr 30 min.
    EXPECT_EQ(panel(), "1 hr 30 min   on 2 selected tasks");
    // Toner's length is not a number and adds nothing, so three selected tasks still total 1 hr 30
    // min.
    list->topLevelItem(2)->setSelected(true);
    QFocusEvent focus(QEvent::FocusIn);
    // A focus-in on the list recomputes the total without any click.
    QCoreApplication::sendEvent(list, &focus);
    EXPECT_EQ(panel(), "1 hr 30 min   on 3 selected tasks");
}

TEST_F(TaskListTest, TheHeadingTotalsTheTasksListedAfterEachChange)
{
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    writeTasks({task("Renew passport", "30"), task("Book dentist", "30")});
    QTreeWidget* list = w.lstTasks();
    w.DiaryTopLevelDisplay(QDate(2024, 3, 13));
    EXPECT_EQ(captionOf(w.Label2()), " Tasks -  2  [approx: 60 min ]");

    selectOnly(list, list->topLevelItem(0));
    // Task menu item 2 deletes the selected task, item 0 adds one through the task dialog and item
    // 1 edits the selected one; each of them redraws the heading.
    w.mnuTaskMenu_Click(2);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(captionOf(w.Label2()), " Tasks -  1  [approx: 30 min ]");

    dialogs->addEditTask(ScriptedEventDialogs::editTaskOK([](EventRecord& r) {
        r.details = "Pay the rates";
        r.length = "45";
    }));
    w.mnuTaskMenu_Click(0);
    EXPECT_EQ(captionOf(w.Label2()), " Tasks -  2  [approx: 1 hr 15 min ]");

    selectOnly(list, list->topLevelItem(1));
    // Row 1 is the task just added; its 45 becomes 5, so 30 plus 5 make 35 min.
    dialogs->addEditTask(ScriptedEventDialogs::editTaskOK([](EventRecord& r) { r.length = "5"; }));
    w.mnuTaskMenu_Click(1);
    EXPECT_EQ(captionOf(w.Label2()), " Tasks -  2  [approx: 35 min ]");

    selectOnly(list, list->topLevelItem(0));
    w.mnuTaskMenu_Click(2);
    // Deleting the remaining 30-minute task leaves only the 5-minute one.
    EXPECT_EQ(captionOf(w.Label2()), " Tasks -  1  [approx: 5 min ]");
}

TEST_F(TaskListTest, PressesOnTheTaskListArmADragOrOfferTheTasksMenu)
{
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    writeTasks({task("Passport", "60")});
    QWidget* view = w.lstTasks()->viewport();
    const QAction* edit = w.menuItem("mnuTaskMenu", 1);
    const QAction* remove = w.menuItem("mnuTaskMenu", 2);

    // On a task: armed with its first column, no menu; the move drags.
    sendMouse(view, QEvent::MouseButtonPress, rowMiddle(0), Qt::LeftButton);
    // A left press on a task arms a drag with the trimmed text of column 1 and opens no menu.
    EXPECT_TRUE(w.gBoolDragArmed);
    EXPECT_EQ(w.glbDragText, trim(w.lstTasks()->topLevelItem(0)->text(1).toStdString()));
    EXPECT_TRUE(edit->isEnabled() && remove->isEnabled());
    EXPECT_TRUE(popups.empty());
    // A move with the button held starts the drag through the hook and disarms it.
    sendMouse(view, QEvent::MouseMove, rowMiddle(0), Qt::LeftButton);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0], w.lstTasks());
    EXPECT_FALSE(w.gBoolDragArmed);
    sendMouse(view, QEvent::MouseButtonRelease, rowMiddle(0), Qt::LeftButton);
    // The release clears the drag text, so no stale text reaches a later drop.
    EXPECT_TRUE(w.glbDragText.empty());

    // Below the last task: the Tasks menu, its two task items disabled.
    const QPoint below(5, view->height() - 3);
    sendMouse(view, QEvent::MouseButtonPress, below, Qt::LeftButton);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], w.menuOf("mnuTasks"));
    EXPECT_FALSE(edit->isEnabled() || remove->isEnabled());
    EXPECT_FALSE(w.gBoolDragArmed);
    EXPECT_TRUE(w.glbDragText.empty());

    // A right press on a task: the menu with both enabled, nothing armed.
    sendMouse(view, QEvent::MouseButtonPress, rowMiddle(0), Qt::RightButton);
    EXPECT_EQ(popups.size(), 2u);
    EXPECT_TRUE(edit->isEnabled() && remove->isEnabled());
    EXPECT_FALSE(w.gBoolDragArmed);
}

// The pane headings show whole left of their close buttons, as a right
// press on the task list and a redisplay set them: in a narrower cut of
// their type where they need it, elided with the whole text as the tooltip
// where even that is too wide, and whole again in a wider pane.
TEST_F(TaskListTest, PaneHeadingsShowWholeLeftOfTheirCloseButtons)
{
    // ShowFileList puts the usage pane on screen beside the tasks.
    EXPECT_TRUE(WriteINI("calendar", "ShowFileList", "1", glbIniFile));
    std::vector<EventRecord> usage;
    // Lengths 12, 25, 40, 9 and 5 add up to 91 minutes, the 1 hr 31 min of the heading.
    for (const char* length : {"12", "25", "40", "9", "5"})
        usage.push_back(record("D20240313000" + std::to_string(usage.size() + 1),
                               "09" + std::to_string(10 + usage.size()),
                               "file" + std::to_string(usage.size()) + ".odt", length, "PCFile"));
    writeMonth("202403", usage);
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    // Keeps only the clipped-caption reports for the two pane headings; an empty result means both
    // fit whole.
    const auto cut = [&w] {
        std::vector<std::string> headings;
        for (const std::string& c : shots::clippedCaptions(&w))
            for (const QLabel* heading : {w.Label1(), w.Label2()})
                if (c.rfind(shots::nameOf(heading) + " ", 0) == 0) headings.push_back(c);
        return headings;
    };
    const auto shown = [&w] { return w.Label1()->text().toStdString(); };

    sendMouse(w.lstTasks()->viewport(), QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    const std::string usageHeading = " PC Usage - 1 hr 31 min on 5 logged events";
    EXPECT_EQ(captionOf(w.Label1()), usageHeading);
    EXPECT_EQ(cut(), std::vector<std::string>{});
    EXPECT_EQ(shown(), usageHeading);
    EXPECT_LT(w.Label1()->font().stretch(), QFont::SemiCondensed);

    // The files used in a week, named after the list's caption.
    EXPECT_TRUE(WriteINI("FileAccess", "DisplayFileEvents", "2", glbIniFile));
    show(7, QDate(2024, 3, 13), 1);
    const std::string filesHeading =
        " File List -  5 files used on Listing Weeks events beginning Mon, 11-Mar-24";
    EXPECT_EQ(captionOf(w.Label1()), filesHeading);
    EXPECT_EQ(cut(), std::vector<std::string>{});
    // At this width the week heading may be elided; when it is, the tooltip must hold the whole
    // text.
    if (shown() != filesHeading) {
        EXPECT_EQ(w.Label1()->toolTip().toStdString(), filesHeading);
    }

    // A very wide layout shows the heading whole and clears its tooltip.
    w.SizeControls(9000);
    EXPECT_EQ(shown(), filesHeading);
    EXPECT_EQ(w.Label1()->toolTip(), QString());
    EXPECT_EQ(cut(), std::vector<std::string>{});
}

TEST_F(TaskListTest, ATaskWithABlankFirstColumnIsNotDroppedOnTheGrid)
{
    writeMonth("202403", {record("D202403130001", "0900", "Dentist")});
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    writeTasks({task("Passport", "60")});
    // Spaces in column 1 trim to nothing, so the press arms no drag text and the drop on 14 March
    // writes to neither file.
    w.lstTasks()->topLevelItem(0)->setText(1, QStringLiteral("   "));
    const std::string month = readFile(monthFile("202403"));
    const std::string tasks = readFile(glbTaskFile);
    sendMouse(w.lstTasks()->viewport(), QEvent::MouseButtonPress, rowMiddle(0), Qt::LeftButton);
    EXPECT_TRUE(w.glbDragText.empty());
    QTableWidget* grid = w.gridDays();
    const int c = column(QDate(2024, 3, 14));
    // The drop point is given in twips, converted from a pixel offset inside the grid's viewport.
    w.gridDays_DragDrop("lstTasks", cellLeft(grid, c) + 50,
                        pixelsToTwips(grid->viewport()->y() + 40));
    EXPECT_EQ(readFile(monthFile("202403")), month);
    EXPECT_EQ(readFile(glbTaskFile), tasks);
}

TEST_F(TaskListTest, AnAppointmentDroppedOnTheTasksMovesAndOnlyAMeetingAsks)
{
    writeMonth("202403", {record("D202403130001", "0900", "Dentist"),
                          record("D202403130002", "1400", "Board", "60", "Meeting")});
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    writeTasks({});

    pressEvent(9, QDate(2024, 3, 13));
    w.lstTasks_DragDrop("gridDays");
    // Dentist, with the general reference, moves without any box: it leaves the month and becomes
    // a task.
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(recordsIn(glbTaskFile),
              std::vector<EventRecord>{record("D202403130001", "0900", "Dentist")});
    EXPECT_EQ(recordsIn(monthFile("202403")),
              std::vector<EventRecord>{record("D202403130002", "1400", "Board", "60", "Meeting")});
    EXPECT_EQ(w.lstTasks()->topLevelItemCount(), 1);

    // Board is a Meeting, so the drop asks about cancelling it for other users; answering No still
    // moves it to the tasks.
    prompt->addAnswer("No");
    pressEvent(14, QDate(2024, 3, 13));
    w.lstTasks_DragDrop("gridDays");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "This is a meeting - do you cancel this event on the other users diaries?");
    EXPECT_EQ(recordsIn(glbTaskFile).size(), 2u);
    EXPECT_TRUE(recordsIn(monthFile("202403")).empty());

    // Anything else dropped on the tasks moves nothing.
    const std::string tasks = readFile(glbTaskFile);
    // A drop whose source is the task list itself leaves the task file byte for byte unchanged.
    w.lstTasks_DragDrop("lstTasks");
    EXPECT_EQ(readFile(glbTaskFile), tasks);
}

// A failed step leaves the appointment in the month or in the tasks, never in
// both and never in neither.
TEST_F(TaskListTest, AnAppointmentToTaskMoveIsAllOrNothing)
{
    load();
    const std::string month = monthFile("202403");
    const auto setup = [&] {
        writeMonth("202403", {record("D202403130001", "0900", "Dentist"),
                              record("D202403130002", "1400", "Walk")});
        show(7, QDate(2024, 3, 13));
        writeTasks({task("Passport", "60")});
        pressEvent(9, QDate(2024, 3, 13));
    };
    const auto run = [&] {
        window->lstTasks_DragDrop("gridDays");
        // The run returns no value; runFaultCase receives both files the move writes, and check
        // must hold whatever step fails.
        return std::optional<bool>();
    };
    const auto check = [&](std::optional<bool>) {
        // The list and the loaded month show what the files hold.
        EXPECT_EQ(window->lstTasks()->topLevelItemCount(), int(recordsIn(glbTaskFile).size()));
        // Dentist is still loaded exactly when the month file still holds both of its records.
        EXPECT_EQ(FindRecordIndexByID("D202403130001") >= 0, recordsIn(month).size() == 2u);
    };
    runFaultCase(
        {"appointment dropped on the tasks", {month, glbTaskFile}, true, "", setup, run, check});
}

// ---- The calendar --------------------------------------------------------------------

class CalendarTest : public ListsTest {
protected:
    // Where the first month's days take the mouse.
    QWidget* dayView() const
    {
        // Finds the calendar's inner day table by the object name Qt gives it; returns null when
        // it is absent.
        auto* days = window->MonthView1()->findChild<QAbstractItemView*>(
            QStringLiteral("qt_calendar_calendarview"));
        return days ? days->viewport() : nullptr;
    }
    void dropOnDay(const std::string& source, const QDate& date)
    {
        const QPoint at = window->MonthView1()->dayCentre(date);
        // dayCentre gives (-1, -1) for a day not on show, and the hit test must map the point back
        // to the same date before the drop is sent.
        ASSERT_NE(at, QPoint(-1, -1));
        ASSERT_EQ(window->MonthView1()->HitTest(at), date);
        window->MonthView1_DragDrop(source, at.x(), at.y());
    }
};

TEST_F(CalendarTest, TheHitTestFindsTheDaysAndNothingOverTheTitle)
{
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    MonthView* calendar = w.MonthView1();
    // Days of the neighbouring months shown in March's grid are found as well.
    for (const QDate d : {QDate(2024, 3, 1), QDate(2024, 3, 13), QDate(2024, 3, 31),
                          QDate(2024, 2, 26), QDate(2024, 4, 2)})
        EXPECT_EQ(calendar->HitTest(calendar->dayCentre(d)), d) << d.toString().toStdString();
    // A point near the top edge lies on the title and hits no date.
    EXPECT_FALSE(calendar->HitTest({calendar->width() / 2, 3}).isValid());
    EXPECT_FALSE(calendar->HitTest({-5, -5}).isValid());
}

TEST_F(CalendarTest, ADoubleClickAddsAnEventNowUnlessTheSelectionMoved)
{
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    w.gridDays()->setCurrentCell(5, column(QDate(2024, 3, 15)));

    // After a selection change the next double click opens no dialog.
    w.MonthView1_SelChange();
    EXPECT_TRUE(w.gBoolCalendarSelChanged);
    w.MonthView1_DblClick();
    EXPECT_TRUE(dialogs->showings().empty());

    // The week view goes by the grid's column, the day view by the calendar.
    show(7, QDate(2024, 3, 13));
    w.gridDays()->setCurrentCell(5, column(QDate(2024, 3, 15)));
    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
    w.MonthView1_DblClick();
    show(1, QDate(2024, 3, 13));
    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
    w.MonthView1_DblClick();
    ASSERT_EQ(dialogs->showings().size(), 2u);
    EXPECT_EQ(dialogs->showings()[0].record.DateEvent, "20240315");
    // Row 5 of this grid is the 1020 slot, which becomes the new event's time.
    EXPECT_EQ(dialogs->showings()[0].record.TimeEvent, "1020");
    EXPECT_EQ(dialogs->showings()[1].record.DateEvent, "20240313");
    EXPECT_FALSE(dialogs->showings()[1].editExisting);

    gintcur = 0;
    // A right press on the calendar's days clears the current event.
    sendMouse(dayView(), QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
    EXPECT_EQ(gintcur, -1);
}

TEST_F(CalendarTest, ADropInTheSameMonthChangesOnlyTheDays)
{
    EventRecord dentist = record("D202403130001", "0900", "Dentist");
    dentist.DateRemind = "20240312";
    writeMonth("202403", {dentist, record("D202403130002", "1400", "Walk")});
    show(7, QDate(2024, 3, 13));
    pressEvent(9, QDate(2024, 3, 13));
    // The drag text is set as a drag from the grid would leave it; the drop must clear it.
    window->glbDragText = "Dentist";
    dropOnDay("gridDays", QDate(2024, 3, 20));

    // A reminder of a day without a time stays the day before.
    EventRecord moved = dentist;
    moved.DateEvent = "20240320";
    moved.DateRemind = "20240319";
    EXPECT_EQ(recordsIn(monthFile("202403")),
              (std::vector<EventRecord>{moved, record("D202403130002", "1400", "Walk")}));
    EXPECT_TRUE(window->glbDragText.empty());
    // The drop leaves the calendar's selected date where it was.
    EXPECT_EQ(window->MonthView1()->Value(), QDate(2024, 3, 13));
    EXPECT_NE(logText().find("dropped into date 20240320"), std::string::npos);
}

TEST_F(CalendarTest, ADropOnAnotherMonthFilesACopyThereAndDeletesTheOriginal)
{
    EventRecord walk = record("D202403130002", "1400", "Walk");
    walk.DateRemind = "20240313";
    walk.TimeRemind = "1345";
    writeMonth("202403", {record("D202403130001", "0900", "Dentist"), walk});
    writeMonth("202404", {record("D202404020001", "1000", "Taxes")});
    show(7, QDate(2024, 3, 13));
    pressEvent(9, QDate(2024, 3, 13));
    // Dentist is filed in April under the next free id of 2 April, 0002 after Taxes' 0001, and
    // keeps its 0900 time.
    dropOnDay("gridDays", QDate(2024, 4, 2));

    EXPECT_EQ(recordsIn(monthFile("202403")), std::vector<EventRecord>{walk});
    auto april = recordsIn(monthFile("202404"));
    ASSERT_EQ(april.size(), 2u);
    EXPECT_EQ(april[1].id, "D202404020002");
    EXPECT_EQ(april[1].DateEvent, "20240402");
    EXPECT_EQ(april[1].TimeEvent, "0900");
    EXPECT_EQ(april[1].details, "Dentist");
    // An event without a reminder gains none on the way.
    EXPECT_EQ(april[1].DateRemind, "");
    EXPECT_EQ(april[1].TimeRemind, "");
    // The move writes a marker file for April.
    EXPECT_TRUE(fileExists(marker("202404")));
    EXPECT_NE(logText().find("moving an event to a different month in this version"),
              std::string::npos);

    // A reminder moves to the new day at its own time.
    show(7, QDate(2024, 3, 13));
    pressEvent(14, QDate(2024, 3, 13));
    dropOnDay("gridDays", QDate(2024, 4, 3));
    EXPECT_TRUE(recordsIn(monthFile("202403")).empty());
    april = recordsIn(monthFile("202404"));
    ASSERT_EQ(april.size(), 3u);
    EXPECT_EQ(april[2].DateEvent, "20240403");
    EXPECT_EQ(april[2].details, "Walk");
    EXPECT_EQ(april[2].DateRemind, "20240403");
    EXPECT_EQ(april[2].TimeRemind, "1345");
}

// A drop keeps the reminder as far ahead of its event as the user put it:
// into the other month the week of 28 December loads, back within the
// month, and from the day view into a month not loaded. Every reminder
// stays in its event's month, the only file it is looked for in.
TEST_F(CalendarTest, ADropKeepsTheRemindersLeadInTheEventsMonth)
{
    EventRecord workshop = record("D202612290001", "1100", "Planning workshop");
    workshop.DateRemind = "20261229";
    workshop.TimeRemind = "1045";
    EventRecord budget = record("D202612280001", "1400", "Budget review");
    budget.DateRemind = "20261228";
    budget.TimeRemind = "1345";
    EventRecord party = record("D202612220001", "1000", "Office party");
    party.DateRemind = "20261221";
    party.TimeRemind = "0945";
    writeMonth("202612", {workshop, budget, party});
    writeMonth("202701", {record("D202701040001", "0900", "Stand-up")});

    show(7, QDate(2026, 12, 28));
    pressEvent(11, QDate(2026, 12, 29));
    // The workshop's reminder, 1045 on its own day, moves with it to 5 January in the other month
    // that the week loads.
    dropOnDay("gridDays", QDate(2027, 1, 5));
    show(7, QDate(2026, 12, 28));
    pressEvent(14, QDate(2026, 12, 28));
    // Budget moves back within December, to the 19th.
    dropOnDay("gridDays", QDate(2026, 12, 19));
    show(1, QDate(2026, 12, 22));
    // 19 January lies outside what the day view of 22 December loaded.
    ASSERT_FALSE(loadedMonthHolds("20270119"));
    // January beside December, as the user turned the calendar.
    ASSERT_TRUE(window->MonthView1()->setMonthColumns(2));
    pressEvent(10, QDate(2026, 12, 22));
    dropOnDay("gridDays", QDate(2027, 1, 19));

    const std::vector<std::string> months = {"202612", "202701"};
    expectFiledOnce("Planning workshop", "20270105 1100", "20270105 1045", months);
    expectFiledOnce("Budget review", "20261219 1400", "20261219 1345", months);
    // The party's reminder was a day before at 0945, so with the event on 19 January it falls on
    // the 18th.
    expectFiledOnce("Office party", "20270119 1000", "20270118 0945", months);
}

// In the week of 30 November, a drop on a day of December gives the event
// an identifier of that day: "Bank", added later on the Monday under the
// identifier "Gym" left behind, stays apart from "Gym" in December, and a
// drag of one in the day view moves that one alone.
TEST_F(CalendarTest, ADropIntoTheOtherLoadedMonthGivesAnIdentifierOfThatMonth)
{
    writeMonth("202611", {record("D202611300001", "0900", "Gym")});
    writeMonth("202612", {});
    show(7, QDate(2026, 11, 30));
    pressEvent(9, QDate(2026, 11, 30));
    dropOnDay("gridDays", QDate(2026, 12, 5));
    AddEvent(QDate(2026, 11, 30), "0900", "Bank");
    show(7, QDate(2026, 11, 30));
    pressEvent(9, QDate(2026, 11, 30));
    ASSERT_EQ(glbDiaryEvents[std::size_t(gintcur)].details, "Bank");
    dropOnDay("gridDays", QDate(2026, 12, 6));

    show(1, QDate(2026, 12, 6));
    pressEvent(9, QDate(2026, 12, 6));
    ASSERT_EQ(glbDiaryEvents[std::size_t(gintcur)].details, "Bank");
    // In the day view of 6 December, Bank is dragged to the 1100 row of the only day column,
    // column 2.
    window->moveDraggedEvent(FindSlotRow(glbTimeSlots, 11, 0), 2);

    const std::vector<std::string> months = {"202611", "202612"};
    expectOwnIdentifiers(months);
    expectFiledOnce("Gym", "20261205 0900", " ", months);
    // Bank's reminder moves with it to 1100.
    expectFiledOnce("Bank", "20261206 1100", "20261206 1100", months);
    EXPECT_TRUE(prompt->records().empty());
}

// A drop on a day of the calendar or on the task list of an event another
// program changed or deleted after it was shown, or whose identifier it gave
// to another event: the box tells of it, nothing is written back or made a
// task, and the grid shows the month as read. Where the month only gained
// another event, the event moves or becomes the task.
TEST_F(CalendarTest, ADropOnADayOrTheTasksActsOnlyOnTheEventAsShown)
{
    const EventRecord dentist = record("D202403130001", "0900", "Dentist");
    EventRecord changed = dentist;
    changed.details = "Dentist, bring the forms";
    changed.length = "45";
    const EventRecord walk = record("D202403130002", "1400", "Walk");
    const EventRecord report = record("D202403130001", "1100", "report.odt");
    const EventRecord gym = record("D202403130003", "1600", "Gym");
    const struct {
        const char* name;
        std::vector<EventRecord> meanwhile;
        bool gone;
    } cases[] = {
        {"changed in place", {changed, walk}, true},
        {"deleted", {walk}, true},
        {"its identifier taken by another event", {walk, report}, true},
        {"another event added", {dentist, walk, gym}, false},
    };
    for (const bool onTasks : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(onTasks ? "tasks, " : "calendar, ") + c.name);
            prompt->clearRecords();
            writeMonth("202403", {dentist, walk});
            // The marker is removed so that the checks can see whether the drop wrote one.
            std::remove(marker("202403").c_str());
            show(7, QDate(2024, 3, 13));
            writeFile(glbTaskFile, "");
            LoadTasks(window->lstTasks(), *window);
            pressEvent(9, QDate(2024, 3, 13));
            window->glbDragText = "Dentist";
            // The month file is rewritten after the display and before the drop, as another
            // program would do it.
            writeMonth("202403", c.meanwhile);
            const std::string before = readFile(monthFile("202403"));
            if (onTasks)
                window->lstTasks_DragDrop("gridDays");
            else
                dropOnDay("gridDays", QDate(2024, 3, 20));

            if (c.gone) {
                EXPECT_EQ(readFile(monthFile("202403")), before);
                EXPECT_FALSE(fileExists(marker("202403")));
                EXPECT_TRUE(recordsIn(glbTaskFile).empty());
                ASSERT_EQ(prompt->records().size(), 1u);
                EXPECT_EQ(prompt->records()[0].title, "Diary file changed");
                EXPECT_EQ(prompt->records()[0].text,
                          "The event 'Dentist' is no longer in the diary file - another program "
                          "has changed or deleted it. Nothing was changed.");
                // Drawn again from the month as read.
                const QTableWidgetItem* at9 = window->gridDays()->item(
                    FindSlotRow(glbTimeSlots, 9, 0), column(QDate(2024, 3, 13)));
                // The 0900 cell shows the rewritten month's first record only when that record
                // starts at 0900.
                EXPECT_EQ(at9 ? at9->text().toStdString() : std::string(),
                          c.meanwhile[0].TimeEvent == "0900" ? c.meanwhile[0].details : "");
                EXPECT_LT(gintcur, 0);
                continue;
            }
            EXPECT_TRUE(prompt->records().empty());
            if (onTasks) {
                EXPECT_EQ(recordsIn(glbTaskFile), std::vector<EventRecord>{dentist});
                // The Gym event added meanwhile stays in the month beside Walk.
                EXPECT_EQ(recordsIn(monthFile("202403")), (std::vector<EventRecord>{walk, gym}));
            } else {
                EventRecord moved = dentist;
                moved.DateEvent = "20240320";
                EXPECT_EQ(recordsIn(monthFile("202403")),
                          (std::vector<EventRecord>{moved, walk, gym}));
                EXPECT_TRUE(recordsIn(glbTaskFile).empty());
            }
        }
    }
}

TEST_F(CalendarTest, TheSameMonthOfAnotherYearIsAnotherMonth)
{
    writeMonth("202501", {record("D202501100001", "0900", "Dentist")});
    show(7, QDate(2025, 1, 10));
    gintcur = FindRecordIndexByID("D202501100001");
    // January 2025 and January 2026 share a month number but are different files; the move empties
    // the first.
    ASSERT_TRUE(window->moveEventToDate(QDate(2026, 1, 10)));
    EXPECT_TRUE(recordsIn(monthFile("202501")).empty());
    const auto next = recordsIn(monthFile("202601"));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].DateEvent, "20260110");
    EXPECT_EQ(next[0].details, "Dentist");
}

TEST_F(CalendarTest, MeetingsTasksAndDropsOffTheDaysMoveNothing)
{
    writeMonth("202403", {record("D202403130001", "0900", "Board", "60", "Meeting"),
                          record("D202403130002", "1400", "Walk")});
    const std::string before = readFile(monthFile("202403"));
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));

    pressEvent(9, QDate(2024, 3, 13));
    // A meeting dropped on a day shows only an information box and moves nothing.
    dropOnDay("gridDays", QDate(2024, 3, 20));
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "This is a Meeting");
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompt->records()[0].text,
              "This diary record is meeting with other users. You can change the date using the "
              "'Reschedule' command from the Appointments menu");

    pressEvent(14, QDate(2024, 3, 13));
    // A drop naming lstTasks as its source, and a grid drop over the calendar's title, move
    // nothing and add no box.
    dropOnDay("lstTasks", QDate(2024, 3, 20));
    w.MonthView1_DragDrop("gridDays", w.MonthView1()->width() / 2, 3);
    EXPECT_EQ(readFile(monthFile("202403")), before);
    EXPECT_EQ(prompt->records().size(), 1u);
}

TEST_F(CalendarTest, DraggingOverADayNamesItInTheStatusBar)
{
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    const QPoint at = w.MonthView1()->dayCentre(QDate(2024, 3, 5));
    w.MonthView1_DragOver(at.x(), at.y());
    EXPECT_EQ(panel(), "Release mouse button to move event to Mar-05-2024");

    // Through the calendar's own drag events, for the window's drags only.
    QWidget* viewport = dayView();
    ASSERT_NE(viewport, nullptr);
    EXPECT_TRUE(viewport->acceptDrops());
    const QPoint inView =
        viewport->mapFrom(w.MonthView1(), w.MonthView1()->dayCentre(QDate(2024, 3, 6)));
    for (const bool ours : {false, true}) {
        QMimeData data;
        // Only mime data of the window's own drag type is accepted on entering; plain text is
        // refused.
        data.setData(ours ? QString::fromLatin1(frmClientDiaryMain::InWindowDragType)
                          : QStringLiteral("text/plain"),
                     QByteArray("x"));
        QDragEnterEvent enter(inView, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        EXPECT_EQ(enter.isAccepted(), ours);
    }
    // Only the accepted enter updated the panel, to 6 March, the day under the point.
    EXPECT_EQ(panel(), "Release mouse button to move event to Mar-06-2024");
}

TEST_F(CalendarTest, AMoveToAnotherMonthIsAllOrNothing)
{
    load();
    const std::string march = monthFile("202403");
    const std::string april = monthFile("202404");
    const auto setup = [&] {
        writeMonth("202403", {record("D202403130001", "0900", "Dentist"),
                              record("D202403130002", "1400", "Walk")});
        writeMonth("202404", {record("D202404020001", "1000", "Taxes")});
        show(7, QDate(2024, 3, 13));
        pressEvent(9, QDate(2024, 3, 13));
    };
    const auto run = [&] {
        dropOnDay("gridDays", QDate(2024, 4, 2));
        return std::optional<bool>();
    };
    const auto check = [&](std::optional<bool>) {
        // Dentist remains loaded exactly when March still holds both of its records.
        EXPECT_EQ(FindRecordIndexByID("D202403130001") >= 0, recordsIn(march).size() == 2u);
    };
    runFaultCase({"event dropped on another month", {march, april}, true, "", setup, run, check});
}

}  // namespace
}  // namespace daybrook::test
