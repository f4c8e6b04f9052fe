/*
 * Drives the multiple-day event dialog and its date generator through their widgets, then checks
 * the records written to each month's data file and that month's change-marker file. The fixture
 * points the diary at a fresh data folder for each test and drops any date generator kept from an
 * earlier call. Message boxes are answered from the prompt queue and recorded, so answers are
 * queued before the click that raises the box. Steps on a modal dialog are queued with
 * whenModalOpens before the call that opens it, and run once it shows.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "AlmanorEnv.h"
#include "almanor/frmDateGenerator.h"
#include "almanor/frmEditEvent.h"
#include "almanor/frmEventMultiple.h"
#include "almanor/modDateGenerator.h"
#include "almanor/views/EventDialogs.h"
#include "common/KeyInput.h"
#include "common/ModalDriver.h"
#include "foundation/modControlHandling.h"
#include "foundation/modSysInfo.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

// The whole text a month's marker file must hold after a change to that month has stood; tests
// compare marker() against it exactly, and an unwritten marker reads back as "".
const std::string Marked =
    "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n";

// Each test starts with an empty diary folder, the user "demo", the cancel flag cleared and no
// kept date generator.
class EventMultipleTest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        // The trailing slash matters because both month() and glbDiaryDatapath join file names
        // straight onto this string.
        data = path("data") + "/";
        glbDiaryDatapath = data;
        glbUserName = "demo";
        gBoolEditCancelled = false;
        // The generator outlives a pick-dates call after its OK, so one left from an earlier test
        // would carry its settings into this one.
        discardDateGenerator();
    }
    void TearDown() override
    {
        discardDateGenerator();
        // Runs pending deleteLater deletions, such as a step timer that stopped itself, before the
        // environment under them is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AlmanorEnv::TearDown();
    }

    // The records of a month file, in file order.
    std::vector<EventRecord> month(const std::string& yyyymm) const
    {
        std::vector<EventRecord> records;
        // The month file for "202403" is data + "D202403.dat"; records come back in file order, so
        // index 0 is the first one written.
        const std::string text = readFile(data + "D" + yyyymm + ".dat");
        for (const std::string_view line : splitLines(text)) {
            // Blank lines, such as the one after a final line break, would otherwise parse into
            // empty records and inflate the counts.
            if (line.empty()) continue;
            EventRecord r;
            ParseRecordLine(line, r);
            records.push_back(r);
        }
        return records;
    }
    std::string marker(const std::string& yyyymm) const
    {
        // Markers are read beside the data folder, not inside it.
        return readFile(path("D" + yyyymm + ".dat.dataChanged"));
    }
    // The dates as the generator's OK hands them over.
    static void listDates(frmEventMultiple& dialog, std::initializer_list<QDate> dates)
    {
        // Builds the list the generator's OK would pass, so a test can set dates without opening
        // the generator.
        QTreeWidget chosen;
        for (const QDate& date : dates) AddDateToList(&chosen, date);
        dialog.takeDates(&chosen);
    }
    static void choose(QComboBox* box, const char* text)
    {
        const int index = box->findText(QString::fromUtf8(text));
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, and the dialog reacts to activated, so
        // the signal is raised by hand as a user's pick would raise it.
        emit box->activated(index);
    }
    static std::vector<std::string> tags(const QTreeWidget* list)
    {
        // Each entry's tag is its date as yyyymmdd, held under ListItemTagRole in column 0.
        std::vector<std::string> result;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            result.push_back(
                list->topLevelItem(i)->data(0, ListItemTagRole).toString().toStdString());
        return result;
    }

    std::string data;
};

TEST_F(EventMultipleTest, OpensAsAGeneralReminderAndItsBoxesSwitchWhatShows)
{
    frmEventMultiple dialog;
    EXPECT_EQ(dialog.windowTitle(), "Adding Mulitple Day Event");
    EXPECT_EQ(dialog.cmbAction->count(), 4);
    EXPECT_EQ(dialog.cmbAction->currentText(), "General Reminder");
    EXPECT_EQ(dialog.dtPickTime->time(), QTime(9, 0));
    EXPECT_EQ(dialog.dtPickEndTime->time(), QTime(9, 5));
    EXPECT_EQ(dialog.dtPickFirstRemindTime->time(), QTime(8, 45));
    // The reminder defaults to 15 minutes before the 09:00 start, which gives 08:45 on the test
    // clock's date.
    EXPECT_EQ(dialog.dtPickFirstRemindDate->date(), QDate(2024, 3, 13));
    EXPECT_EQ(dialog.DTPicker2->time(), QTime(8, 45));
    EXPECT_TRUE(dialog.chkRemind->isChecked());
    EXPECT_TRUE(dialog.chkRemindOnce->isChecked());
    EXPECT_EQ(dialog.txtContact->text(), "demo");
    EXPECT_EQ(dialog.txtActionToPerform->text(), "Multiday Reminder");
    EXPECT_EQ(dialog.size(), QSize(twipsToPixels(4200), twipsToPixels(5000)));

    // Unchecking the reminder switches the stored action text and hides the time used for the
    // other days' reminders.
    dialog.chkRemind->click();
    EXPECT_EQ(dialog.txtActionToPerform->text(), "Multiday Event");
    EXPECT_TRUE(dialog.DTPicker2->isHidden());
    dialog.chkRemindOnce->click();
    EXPECT_TRUE(dialog.dtPickFirstRemindDate->isHidden());
    EXPECT_TRUE(dialog.dtPickFirstRemindTime->isHidden());
    // Travel turns the once-only reminder back on and moves the end to 17:00.
    choose(dialog.cmbAction, "Travel");
    EXPECT_TRUE(dialog.chkRemindOnce->isChecked());
    EXPECT_FALSE(dialog.dtPickFirstRemindTime->isHidden());
    EXPECT_EQ(dialog.dtPickEndTime->time(), QTime(17, 0));

    // Just after midnight the reminders stay on the same day.
    dialog.dtPickTime->setTime(QTime(0, 10));
    // At 00:10, a reminder 15 minutes earlier would fall on the day before, so both reminder times
    // clamp to 00:00 on the first listed date, 20 March.
    listDates(dialog, {QDate(2024, 3, 20)});
    choose(dialog.cmbAction, "General Reminder");
    EXPECT_EQ(dialog.DTPicker2->time(), QTime(0, 0));
    EXPECT_EQ(dialog.dtPickFirstRemindTime->time(), QTime(0, 0));
    EXPECT_EQ(dialog.dtPickFirstRemindDate->date(), QDate(2024, 3, 20));
    EXPECT_EQ(dialog.txtActionToPerform->text(), "Multiday Reminder");

    // Details toggles the dialog between 4200 and 6570 twips wide, and the details box widens with
    // it.
    dialog.cmdDetails->click();
    EXPECT_EQ(dialog.cmdDetails->text(), "Details <<");
    EXPECT_EQ(dialog.width(), twipsToPixels(6570));
    EXPECT_EQ(dialog.txtDetails->width(), twipsToPixels(6075));
    dialog.cmdDetails->click();
    EXPECT_EQ(dialog.width(), twipsToPixels(4200));
    EXPECT_EQ(dialog.txtDetails->width(), twipsToPixels(3615));

    dialog.lvDateList->setCurrentItem(dialog.lvDateList->topLevelItem(0));
    // Clicking an entry shows its yyyymmdd tag as the list's tooltip, while the entry text reads
    // "Wed, 20-Mar-24".
    dialog.lvDateList_Click();
    EXPECT_EQ(dialog.lvDateList->toolTip(), "20240320");
    EXPECT_EQ(dialog.lvDateList->topLevelItem(0)->text(0), "Wed, 20-Mar-24");
}

TEST_F(EventMultipleTest, ThreeGeneralRemindersEachRemindOnTheirOwnDayAndOnlyOnce)
{
    // The second round files the same three dates again; the counts below show it adds no
    // duplicates.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        frmEventMultiple dialog;
        dialog.show();
        dialog.txtDetails->setPlainText("Stand-up\nroom 2");
        listDates(dialog, {QDate(2024, 3, 18), QDate(2024, 3, 19), QDate(2024, 3, 20)});
        prompt->addAnswer("Yes");
        dialog.cmdOK->click();
        EXPECT_FALSE(dialog.isVisible());
        // Prompt records build up across rounds, so round n has made n confirmations.
        ASSERT_EQ(prompt->records().size(), std::size_t(round + 1));
        EXPECT_EQ(prompt->records().back().text, "Do you want to create these 3 events ?");
        EXPECT_EQ(prompt->records().back().title, "Confirm Create Multiple Events");
    }
    const std::vector<EventRecord> events = month("202403");
    ASSERT_EQ(events.size(), 3u);
    const char* dates[] = {"20240318", "20240319", "20240320"};
    for (std::size_t i = 0; i < 3; ++i) {
        const EventRecord& r = events[i];
        EXPECT_EQ(r.DateEvent, dates[i]);
        EXPECT_EQ(r.TimeEvent, "0900");
        EXPECT_EQ(r.length, "5");
        // The line break typed into the details is stored as a space.
        EXPECT_EQ(r.details, "Stand-up room 2");
        // With the remind-once box checked, each event reminds on its own day at 08:45.
        EXPECT_EQ(r.DateRemind, r.DateEvent);
        EXPECT_EQ(r.TimeRemind, "0845");
        EXPECT_EQ(r.Action, "General Reminder");
        EXPECT_EQ(r.ActionToPerform, "Multiday Reminder");
        EXPECT_EQ(r.ContactID, "demo");
        EXPECT_FALSE(r.id.empty());
    }
    // The second round found every event there and changed nothing.
    EXPECT_EQ(marker("202403"), Marked);
    EXPECT_FALSE(gBoolEditCancelled);
}

TEST_F(EventMultipleTest, TheOnceOnlyReminderLiesWhereItsPickersSay)
{
    frmEventMultiple dialog;
    dialog.show();
    dialog.txtDetails->setPlainText("Course");
    whenModalOpens<frmDateGenerator>([](frmDateGenerator& g) {
        g.dtPickDate->setDate(QDate(2024, 4, 2));
        g.txtNumDays->setText("3");
        g.cmdOk->click();
    });
    // Opens the generator modally; the step queued above sets three days from 2 April and
    // confirms.
    dialog.cmdPickDates_Click();
    ASSERT_EQ(tags(dialog.lvDateList),
              (std::vector<std::string>{"20240402", "20240403", "20240404"}));
    // Chosen dates bring the date picker to the first of them.
    EXPECT_EQ(dialog.dtPickFirstRemindDate->date(), QDate(2024, 4, 2));

    // The evening before.
    dialog.dtPickFirstRemindDate->setDate(QDate(2024, 4, 1));
    dialog.dtPickFirstRemindTime->setTime(QTime(17, 30));
    prompt->addAnswer("Yes");
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.isVisible());
    const std::vector<EventRecord> april = month("202404");
    ASSERT_EQ(april.size(), 3u);
    EXPECT_EQ(april[0].DateEvent, "20240402");
    // Only the first event takes the pickers' date and time. The rest keep their own day at 08:45,
    // as the loop checks.
    EXPECT_EQ(april[0].DateRemind, "20240401");
    EXPECT_EQ(april[0].TimeRemind, "1730");
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(april[i].DateRemind, april[i].DateEvent);
        EXPECT_EQ(april[i].TimeRemind, "0845");
    }
}

TEST_F(EventMultipleTest, TimesTypedInFullIntoTheFourBoxesAreTheOnesStored)
{
    frmEventMultiple dialog;
    dialog.show();
    // The window is made active so the keys typed below reach its time boxes.
    QApplication::setActiveWindow(&dialog);
    dialog.txtDetails->setPlainText("Course");
    listDates(dialog, {QDate(2024, 4, 2), QDate(2024, 4, 3), QDate(2024, 4, 4)});
    dialog.dtPickFirstRemindDate->setDate(QDate(2024, 4, 1));
    // Each box in turn, over its whole text or with the cursor on its
    // minutes; OK straight from the last one.
    typeTime(dialog.dtPickTime, "10:30", false);
    // OK is clicked right after typing, so each typed text must already count without the box
    // losing focus.
    typeTime(dialog.dtPickEndTime, "1115", true);
    typeTime(dialog.dtPickFirstRemindTime, "5:30 pm", true);
    typeTime(dialog.DTPicker2, "09:45", false);
    prompt->addAnswer("Yes");
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.isVisible());
    const std::vector<EventRecord> april = month("202404");
    ASSERT_EQ(april.size(), 3u);
    for (const EventRecord& r : april) {
        EXPECT_EQ(r.TimeEvent, "1030");
        // Length is the end minus the start in minutes: 11:15 minus 10:30 gives 45.
        EXPECT_EQ(r.length, "45");
    }
    EXPECT_EQ(april[0].TimeRemind, "1730");
    // Days after the first take their reminder time from DTPicker2, here 09:45.
    EXPECT_EQ(april[1].TimeRemind, "0945");
    EXPECT_EQ(april[2].TimeRemind, "0945");
}

// A reminder is looked for only in the month file of the day it falls on:
// the once-only reminder of an event filed in January cannot lie in
// December. OK refuses it with the event dialog's own box and files
// nothing; the dialog stays for the user to set the date.
TEST_F(EventMultipleTest, AOnceOnlyReminderOutsideTheFirstEventsMonthIsRefusedAsTheEventDialogDoes)
{
    // A single event filed in January 2027 gives the event dialog's refusal box to compare
    // against.
    EventRecord event;
    event.id = "D202701040001";
    event.DateEvent = "20270104";
    event.TimeEvent = "0900";
    event.details = "Ferry";
    glbDiaryEvents = {event};
    glbDiaryEventCount = 1;
    gintcur = 0;
    gBoolEditExisting = true;
    {
        frmEditEvent single;
        single.show();
        // Clicking turns the reminder on for the existing event, so its remind date is checked at
        // OK.
        single.chkRemind->click();
        single.DTPicker1->setDate(QDate(2026, 12, 15));
        single.cmdOK->click();
        EXPECT_TRUE(single.isVisible());
    }
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord eventBox = prompt->records()[0];
    prompt->clearRecords();

    frmEventMultiple dialog;
    dialog.show();
    dialog.txtDetails->setPlainText("Ferry");
    listDates(dialog, {QDate(2027, 1, 4)});
    dialog.dtPickFirstRemindDate->setDate(QDate(2026, 12, 15));
    // "OK" answers the refusal box. "Yes" stays queued and answers the confirmation raised by the
    // later OK.
    prompt->addAnswer("OK");
    prompt->addAnswer("Yes");
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.text, "The remind date must be within the same month as the date of the event");
    EXPECT_EQ(box.kind, eventBox.kind);
    EXPECT_EQ(box.text, eventBox.text);
    EXPECT_EQ(box.buttons, eventBox.buttons);
    EXPECT_EQ(box.icon, eventBox.icon);
    EXPECT_EQ(box.title, eventBox.title);
    EXPECT_TRUE(month("202701").empty());
    EXPECT_TRUE(month("202612").empty());
    // Nothing was filed, so no marker was written either.
    EXPECT_EQ(marker("202701"), "");

    // Set within the month, the same dialog files it.
    dialog.dtPickFirstRemindDate->setDate(QDate(2027, 1, 3));
    dialog.dtPickFirstRemindTime->setTime(QTime(18, 0));
    // No answer is queued here; the "Yes" left over from the first OK confirms this one.
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].text, "Do you want to create these 1 events ?");
    const std::vector<EventRecord> january = month("202701");
    ASSERT_EQ(january.size(), 1u);
    EXPECT_EQ(january[0].DateEvent, "20270104");
    EXPECT_EQ(january[0].DateRemind, "20270103");
    EXPECT_EQ(january[0].TimeRemind, "1800");
}

TEST_F(EventMultipleTest, HolidaysOverTwoMonthsGoToEachMonthWithItsMark)
{
    frmEventMultiple dialog;
    dialog.show();
    // Holidays gives each record a length of 480 minutes and the action text "Multiday Event", as
    // checked below.
    choose(dialog.cmbAction, "Holidays");
    dialog.txtDetails->setPlainText("Away");
    dialog.txtReference->setText("Leave");
    dialog.txtStatus->setText("Private");
    dialog.txtURL->setText("https://intranet.example/leave");
    // Two dates in March and one in April must split across two month files.
    listDates(dialog, {QDate(2024, 3, 29), QDate(2024, 3, 30), QDate(2024, 4, 1)});
    prompt->addAnswer("Yes");
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.isVisible());

    const std::vector<EventRecord> march = month("202403");
    const std::vector<EventRecord> april = month("202404");
    ASSERT_EQ(march.size(), 2u);
    ASSERT_EQ(april.size(), 1u);
    for (const EventRecord& r : {march[0], march[1], april[0]}) {
        EXPECT_EQ(r.length, "480");
        EXPECT_EQ(r.Action, "Holidays");
        EXPECT_EQ(r.ActionToPerform, "Multiday Event");
        EXPECT_EQ(r.Reference, "Leave");
        EXPECT_EQ(r.status, "Private");
        EXPECT_EQ(r.url, "https://intranet.example/leave");
    }
    EXPECT_EQ(march[0].DateRemind, "20240329");
    EXPECT_EQ(march[0].TimeRemind, "0845");
    // Only the first event holds a reminder; the rest store an empty remind date.
    EXPECT_EQ(march[1].DateRemind, "");
    EXPECT_EQ(april[0].DateEvent, "20240401");
    EXPECT_EQ(april[0].DateRemind, "");
    EXPECT_EQ(marker("202403"), Marked);
    EXPECT_EQ(marker("202404"), Marked);
}

TEST_F(EventMultipleTest, WhatOKRefusesLeavesTheDialogOpenAndTheDiaryAlone)
{
    struct Case {
        const char* name;
        const char* details;
        QTime start;
        QTime end;
        const char* box;
    };
    const Case cases[] = {
        {"no details", "", QTime(9, 0), QTime(10, 0), "Enter some details for this event"},
        {"end before start", "Trip", QTime(9, 0), QTime(8, 0),
         "The event must not end before it starts, nor last more than 999 minutes"},
        {"over 999 minutes", "Trip", QTime(0, 0), QTime(17, 0),
         "The event must not end before it starts, nor last more than 999 minutes"},
    };
    // Each refused case raises one box and writes nothing, so no answer is queued.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clearRecords();
        frmEventMultiple dialog;
        dialog.show();
        choose(dialog.cmbAction, "Travel");
        dialog.txtDetails->setPlainText(QString::fromUtf8(c.details));
        dialog.dtPickTime->setTime(c.start);
        dialog.dtPickEndTime->setTime(c.end);
        listDates(dialog, {QDate(2024, 3, 18)});
        dialog.cmdOK->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].text, c.box);
        EXPECT_TRUE(month("202403").empty());
    }
    // 16:39 is the longest span a record holds.
    frmEventMultiple dialog;
    // The dialog is never shown: multipleDayRecords checks its values directly. 00:00 to 16:39 is
    // exactly 999 minutes and passes, while 00:00 to 17:00 is 1020 and is refused above.
    choose(dialog.cmbAction, "Travel");
    dialog.dtPickTime->setTime(QTime(0, 0));
    dialog.dtPickEndTime->setTime(QTime(16, 39));
    std::vector<EventRecord> records;
    std::string reason;
    EXPECT_TRUE(multipleDayRecords(dialog.values(), records, reason));
}

TEST_F(EventMultipleTest, NoDatesRunsChooseDatesAndYesCreatesNothing)
{
    frmEventMultiple dialog;
    dialog.show();
    // frameCentred is checked on the dialog and, below, on the generator it opens.
    EXPECT_TRUE(frameCentred(dialog));
    dialog.txtDetails->setPlainText("Course");
    bool shown = false;
    whenModalOpens<frmDateGenerator>([&](frmDateGenerator& g) {
        shown = true;
        EXPECT_TRUE(frameCentred(g));
        g.cmdCancel->click();
    });
    prompt->addAnswer("Yes");
    // With no dates listed, OK opens the generator first. Cancelling it leaves 0 dates, yet the
    // confirmation is still asked.
    dialog.cmdOK->click();
    EXPECT_TRUE(shown);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Do you want to create these 0 events ?");
    // Answering Yes with nothing to file closes the dialog without setting the cancel flag.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(gBoolEditCancelled);
    EXPECT_TRUE(month("202403").empty());
}

TEST_F(EventMultipleTest, AFailedAppendIsReportedAndTheDialogStaysForAnotherTry)
{
    frmEventMultiple dialog;
    dialog.show();
    dialog.txtDetails->setPlainText("Audit");
    listDates(dialog, {QDate(2024, 3, 18), QDate(2024, 4, 2)});
    prompt->addAnswer("Yes");
    // The second month's lock cannot be had.
    injectLockFailure(2);
    dialog.cmdOK->click();
    injectLockFailure(0);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompt->records().size(), 2u);
    // The box counts the events that could not be written against all those tried.
    EXPECT_EQ(prompt->records()[1].text, "1 of the 2 events could not be written to the diary");
    EXPECT_EQ(month("202403").size(), 1u);
    EXPECT_TRUE(month("202404").empty());
    // The month whose event stood gets its marker; the failed month gets none.
    EXPECT_EQ(marker("202403"), Marked);
    EXPECT_EQ(marker("202404"), "");

    prompt->addAnswer("Yes");
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.isVisible());
    // The retry adds only April's event; March's event is not written twice.
    EXPECT_EQ(month("202403").size(), 1u);
    EXPECT_EQ(month("202404").size(), 1u);
    EXPECT_EQ(marker("202403"), Marked);
    EXPECT_EQ(marker("202404"), Marked);
}

// Events that stand but whose month's marker could not be written (a folder
// at its name): the next change that stands, in another month, writes that
// marker with its own, so the month still reaches the server.
TEST_F(EventMultipleTest, AMarkerThatCouldNotBeWrittenGoesWithTheNextChange)
{
    // Files one event for date through the dialog and expects it to close.
    const auto add = [&](const QDate& date, const char* details) {
        frmEventMultiple dialog;
        dialog.show();
        dialog.txtDetails->setPlainText(QString::fromUtf8(details));
        listDates(dialog, {date});
        prompt->addAnswer("Yes");
        dialog.cmdOK->click();
        EXPECT_FALSE(dialog.isVisible());
    };
    const struct {
        const char* name;
        std::function<void()> next;
    } nextChanges[] = {
        {"an add", [&] { add(QDate(2024, 4, 2), "Audit"); }},
        {"a save",
         [&] {
             // Loading April and saving it again counts as a change that stands in April.
             LoadDiaryData(QDate(2024, 4, 2));
             ASSERT_TRUE(SaveDiaryArray());
         }},
    };
    const std::string marchMarker = path("D202403.dat.dataChanged");
    for (const auto& c : nextChanges) {
        SCOPED_TRACE(c.name);
        // Both markers are removed so that each round starts without them.
        for (const char* m : {"D202403.dat.dataChanged", "D202404.dat.dataChanged"})
            std::remove(path(m).c_str());
        // A folder at the marker's path makes writing March's marker fail while the event itself
        // is still filed.
        QDir().mkpath(QString::fromStdString(marchMarker));
        add(QDate(2024, 3, 18), c.name);
        QDir(QString::fromStdString(marchMarker)).removeRecursively();
        // After the folder is removed, no March marker exists until a later change writes it.
        EXPECT_FALSE(fileExists(marchMarker));

        c.next();
        // The April change writes its own marker and also March's unwritten one.
        EXPECT_EQ(marker("202404"), Marked);
        EXPECT_EQ(marker("202403"), Marked);
    }
}

TEST_F(EventMultipleTest, TheGeneratorKeepsItsSettingsAfterOKAndGoesWithCancel)
{
    frmEventMultiple dialog;
    // OK: three Mondays from 1 April; Calculate first keeps it open.
    whenModalOpens<frmDateGenerator>([](frmDateGenerator& g) {
        EXPECT_EQ(g.windowTitle(), "Create List of Dates");
        // On first opening, the generator starts on the test clock's date and offers five days,
        // with seven entries in its day list.
        EXPECT_EQ(g.dtPickDate->date(), QDate(2024, 3, 13));
        EXPECT_EQ(g.dtPickEndDate->date(), QDate(2024, 3, 16));
        EXPECT_EQ(g.cmbDays->currentText(), "Day");
        EXPECT_EQ(g.txtNumDays->text(), "5");
        EXPECT_EQ(g.lvDays->topLevelItemCount(), 7);
        g.dtPickDate->setDate(QDate(2024, 4, 1));
        g.cmbDays->setCurrentText("Week");
        g.txtNumDays->setText("3");
        g.cmbLengthUnit->setCurrentText("weeks");
        // Command1 builds the list and keeps the generator open; only cmdOk hands the dates to the
        // dialog.
        g.Command1->click();
        EXPECT_TRUE(g.isVisible());
        EXPECT_EQ(g.lvDateList->topLevelItemCount(), 3);
        g.cmdOk->click();
    });
    dialog.cmdPickDates_Click();
    EXPECT_EQ(tags(dialog.lvDateList),
              (std::vector<std::string>{"20240401", "20240408", "20240415"}));
    EXPECT_EQ(dialog.lvDateList->topLevelItem(0)->text(0), "Mon, 01-Apr-24");
    // After OK the generator is kept with its settings for the next pick-dates call.
    EXPECT_TRUE(dateGeneratorLoaded());

    // Kept: its settings and list; the start comes from the first listed
    // date. Cancel keeps the dialog's list and lets the generator go.
    whenModalOpens<frmDateGenerator>([](frmDateGenerator& g) {
        EXPECT_EQ(g.cmbDays->currentText(), "Week");
        EXPECT_EQ(g.txtNumDays->text(), "3");
        EXPECT_EQ(g.lvDateList->topLevelItemCount(), 3);
        g.dtPickDate->setDate(QDate(2024, 5, 1));
        g.Command1->click();
        // Cancel after a recalculation leaves the dialog's three dates untouched and discards the
        // kept generator.
        g.cmdCancel->click();
    });
    dialog.cmdPickDates_Click();
    EXPECT_EQ(tags(dialog.lvDateList).size(), 3u);
    EXPECT_FALSE(dateGeneratorLoaded());

    // Afresh, on the first listed date; its close box keeps the list too.
    whenModalOpens<frmDateGenerator>([](frmDateGenerator& g) {
        EXPECT_EQ(g.cmbDays->currentText(), "Day");
        // A fresh generator starts on the first listed date rather than the clock's.
        EXPECT_EQ(g.dtPickDate->date(), QDate(2024, 4, 1));
        g.close();
    });
    dialog.cmdPickDates_Click();
    EXPECT_EQ(tags(dialog.lvDateList).size(), 3u);
    EXPECT_FALSE(dateGeneratorLoaded());

    // An OK with nothing to list empties the dialog's list.
    whenModalOpens<frmDateGenerator>([](frmDateGenerator& g) {
        g.txtNumDays->setText("0");
        g.cmdOk->click();
    });
    dialog.cmdPickDates_Click();
    // An OK that lists no dates clears the dialog's list, and the generator is kept, as after any
    // OK.
    EXPECT_EQ(dialog.lvDateList->topLevelItemCount(), 0);
    EXPECT_TRUE(dateGeneratorLoaded());

    // The dialog's Cancel discards the kept generator too.
    dialog.show();
    // The dialog's Cancel sets the cancel flag and also drops the kept generator.
    dialog.cmdCancel->click();
    EXPECT_TRUE(gBoolEditCancelled);
    EXPECT_FALSE(dateGeneratorLoaded());
}

TEST_F(EventMultipleTest, AClickWhileALongListGrowsIsIgnored)
{
    // The kept generator is shown without a modal loop, so Command1 can be clicked from the test.
    frmDateGenerator& g = theDateGenerator();
    g.show();
    g.txtNumDays->setText("999");
    g.cmbLengthUnit->setCurrentText("years");
    int clicks = 0;
    // The timer fires while the long list is still being built inside the click below; the clicks
    // it makes then must not restart, cancel or close the generator.
    QTimer::singleShot(0, &g, [&]() {
        ++clicks;
        g.Command1->click();
        g.cmdCancel->click();
        g.close();
    });
    g.Command1->click();
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(dateGeneratorLoaded());
    EXPECT_TRUE(g.isVisible());
    // The list the generator builds for 999 years of days, which the test expects to be complete.
    EXPECT_EQ(g.lvDateList->topLevelItemCount(), 362888);
}

TEST_F(EventMultipleTest, TheMenusWayInTellsWhetherToRedraw)
{
    whenModalOpens<frmEventMultiple>([](frmEventMultiple& d) { d.cmdCancel->click(); });
    // Cancel returns false, telling the menu not to redraw, and sets the cancel flag.
    EXPECT_FALSE(ShowEventMultiple());
    EXPECT_TRUE(gBoolEditCancelled);
    // The close box creates nothing and leaves the flag cleared.
    whenModalOpens<frmEventMultiple>([](frmEventMultiple& d) { d.close(); });
    // The close box returns true and leaves the flag cleared, though it raises no prompt and files
    // nothing.
    EXPECT_TRUE(ShowEventMultiple());
    EXPECT_FALSE(gBoolEditCancelled);
    EXPECT_TRUE(prompt->records().empty());
}

}  // namespace
}  // namespace daybrook::test
