/*
 * Tests the event dialog frmEditEvent and recordFromEventDialog. The checks cover how the dialog's
 * values become an EventRecord and how OK, Cancel, Esc and the close box set the global edit
 * flags. They also cover reminder and length checks with their box texts, typed times, new events
 * moved to other months, and launching through the program starter. SetUp points the diary's data
 * path at a data folder and resets the edit globals. showing() puts one event at glbDiaryEvents[1]
 * and makes it current; the dialog reads it when constructed, so any change must come before that.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>

#include "AlmanorEnv.h"
#include "EventDialogDriver.h"
#include "almanor/frmEditEvent.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/modDiary.h"
#include "common/KeyInput.h"
#include "common/RecordingProgramStarter.h"
#include "foundation/ProgramStarter.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

// One RecordSeparator as a string, for building and searching records.
const std::string Sep(1, RecordSeparator);

class EditEventTest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        data = path("data") + "/";
        glbDiaryDatapath = data;
        // The month of the events shown, so that a new one can be numbered.
        writeFile(data + "D202403.dat", "D202403010001" + Sep + "20240301" + Sep + Sep + "0900" +
                                            Sep + "30" + Sep + std::string(9, RecordSeparator) +
                                            "First" + Sep + "\r\n");
        gintcur = -1;
        // The flags are globals; resetting them keeps one test's outcome out of the next.
        gBoolEditExisting = gBoolEditCancelled = gBoolEditChanged = false;
    }
    void TearDown() override
    {
        setEventDialogs(nullptr);
        AlmanorEnv::TearDown();
    }

    // One event of 15 March 2024 at 10:00 as the record at gintcur.
    static EventRecord& showing(bool existing)
    {
        EventRecord r;
        r.id = existing ? "D202403150001" : "";
        r.DateEvent = "20240315";
        r.TimeEvent = "1000";
        r.details = "Dentist";
        r.length = "30";
        r.status = "Busy";
        glbDiaryEvents = {EventRecord{}, r};
        glbDiaryEventCount = 1;
        gintcur = 1;
        gBoolEditExisting = existing;
        return glbDiaryEvents[1];
    }

    std::string data;
};

void pressEnter(QWidget* target)
{
    // Only the press is sent, synchronously, to the given widget.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

TEST_F(EditEventTest, OKMapsTheControlsOntoTheRecord)
{
    struct Case {
        const char* name;
        std::function<void(EventDialogValues&)> change;
        EventDialogCheck check;
        std::function<void(const EventRecord&)> expect;
    };
    // 1.5 hours is stored as 90 minutes and 2 hours as 120. 17 hours is 1020 minutes, over 999, so
    // it is refused. A ticked reminder in May is refused for its month; an unticked one is not
    // checked.
    const Case cases[] = {
        {"hrs 1.5", [](EventDialogValues& v) { v.length = "1.5", v.lengthUnits = "hrs"; },
         EventDialogCheck::Ok, [](const EventRecord& r) { EXPECT_EQ(r.length, "90"); }},
        {"hrs 2", [](EventDialogValues& v) { v.length = "2", v.lengthUnits = "hrs"; },
         EventDialogCheck::Ok, [](const EventRecord& r) { EXPECT_EQ(r.length, "120"); }},
        {"hrs 17", [](EventDialogValues& v) { v.length = "17", v.lengthUnits = "hrs"; },
         EventDialogCheck::Refused, nullptr},
        {"min -5", [](EventDialogValues& v) { v.length = "-5"; }, EventDialogCheck::Refused,
         nullptr},
        {"private", [](EventDialogValues& v) { v.isPrivate = true; }, EventDialogCheck::Ok,
         [](const EventRecord& r) { EXPECT_EQ(r.status, "Private"); }},
        {"other status", [](EventDialogValues&) {}, EventDialogCheck::Ok,
         [](const EventRecord& r) {
             EXPECT_EQ(r.status, "");
             EXPECT_EQ(r.DateRemind, "");
             EXPECT_EQ(r.TimeRemind, "");
         }},
        {"unticked reminder in another month",
         [](EventDialogValues& v) { v.remindDate = QDate(2024, 5, 1); }, EventDialogCheck::Ok,
         nullptr},
        {"ticked reminder in another month",
         [](EventDialogValues& v) { v.remind = true, v.remindDate = QDate(2024, 5, 1); },
         EventDialogCheck::RemindMonth, nullptr},
        {"ticked reminder",
         [](EventDialogValues& v) {
             v.remind = true, v.remindDate = QDate(2024, 3, 2), v.remindTime = QTime(8, 5);
         },
         EventDialogCheck::Ok,
         [](const EventRecord& r) {
             EXPECT_EQ(r.DateRemind, "20240302");
             EXPECT_EQ(r.TimeRemind, "0805");
         }},
        {"details and time",
         [](EventDialogValues& v) { v.details = "a\r\nb", v.time = QTime(9, 5); },
         EventDialogCheck::Ok,
         [](const EventRecord& r) {
             // CR and LF each become a space, so a\r\nb is stored as a, two spaces, then b.
             EXPECT_EQ(r.details, "a  b");
             EXPECT_EQ(r.TimeEvent, "0905");
             EXPECT_EQ(r.DateEvent, "20240315");
             EXPECT_EQ(r.id, "D202403150001");
             EXPECT_EQ(r.Action, "Phone");
             EXPECT_EQ(r.ActionToPerform, "Room 4");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventDialogValues v;
        v.id = "D202403150001";
        v.date = QDate(2024, 3, 15);
        v.time = QTime(10, 0);
        v.length = "30";
        v.action = "Phone";
        v.actionToPerform = "Room 4";
        v.remindDate = QDate(2024, 3, 15);
        // Every case starts from these values. The record starts with status Busy and details
        // before, and a refused check must leave it exactly as it was.
        c.change(v);
        EventRecord record;
        record.status = "Busy";
        record.details = "before";
        const EventRecord before = record;
        std::string reason;
        EXPECT_EQ(recordFromEventDialog(v, true, record, reason), c.check);
        if (c.check != EventDialogCheck::Ok) {
            EXPECT_EQ(record, before);
        } else if (c.expect) {
            c.expect(record);
        }
        if (c.check == EventDialogCheck::Refused) {
            EXPECT_NE(reason.find("999"), std::string::npos);
        }
    }
}

TEST_F(EditEventTest, OutcomesOfOKCancelEscAndTheCloseBox)
{
    enum class How { OK, Cancel, Esc, Close };
    for (const How how : {How::OK, How::Cancel, How::Esc, How::Close}) {
        for (const bool existing : {true, false}) {
            // The trace number is how × 2 plus existing, for example 5 for Esc on an existing
            // event.
            SCOPED_TRACE(int(how) * 2 + existing);
            const EventRecord before = showing(existing);
            gBoolEditChanged = false;
            gBoolEditCancelled = false;
            frmEditEvent dialog;
            EXPECT_EQ(dialog.windowTitle(),
                      existing ? "Editing event in Diary" : "Adding event to Diary");
            dialog.txtDetails->setPlainText("Changed");
            dialog.show();
            if (how == How::OK) dialog.cmdOK->click();
            if (how == How::Cancel) dialog.cmdCancel->click();
            if (how == How::Esc) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&dialog, &esc);
            }
            if (how == How::Close) dialog.close();
            EXPECT_FALSE(dialog.isVisible());
            const EventRecord& after = glbDiaryEvents[1];
            EXPECT_EQ(gBoolEditChanged, how == How::OK);
            // The close box counts neither as a change nor as a cancel.
            EXPECT_EQ(gBoolEditCancelled, how == How::Cancel || how == How::Esc);
            if (how == How::OK) {
                EXPECT_EQ(after.details, "Changed");
                EXPECT_EQ(after.id, existing ? "D202403150001" : "D202403150001");
            } else {
                EXPECT_EQ(after, before);
            }
        }
    }
    // OK logs the final record, beginning with its id and a separator.
    EXPECT_NE(logText().find("Edit form: cmdOK_Click - final record = D202403150001" + Sep),
              std::string::npos);
}

TEST_F(EditEventTest, AReminderInAnotherMonthKeepsTheDialogOpenAlsoFromEnter)
{
    const EventRecord before = showing(true);
    frmEditEvent dialog;
    dialog.show();
    // Ticking proposes a reminder on the event's own date, 15 March; moving it to 2 April leaves
    // the month.
    dialog.chkRemind->click();
    dialog.DTPicker1->setDate(QDate(2024, 4, 2));
    // Enter in the details box runs the same checks as OK, so the box appears and the dialog stays
    // open.
    pressEnter(dialog.txtDetails);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "The remind date must be within the same month as the date of the event");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(gBoolEditChanged);
    EXPECT_EQ(glbDiaryEvents[1], before);

    // Enter saves at once once the reminder is in the event's month.
    dialog.DTPicker1->setDate(QDate(2024, 3, 14));
    pressEnter(dialog.txtDetails);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(gBoolEditChanged);
    EXPECT_EQ(glbDiaryEvents[1].DateRemind, "20240314");
    // 0945 is the quarter of an hour before 10:00 proposed when the box was ticked.
    EXPECT_EQ(glbDiaryEvents[1].TimeRemind, "0945");
}

TEST_F(EditEventTest, ATimeTypedInFullIsStoredWhereverTheCursorStood)
{
    const struct {
        bool reminder;
        bool overWhole;  // else the cursor on the minutes
        const char* typed;
        const char* stored;
    } cases[] = {
        {false, true, "14:30", "1430"},    {false, false, "14:30", "1430"},
        {false, false, "2:30 pm", "1430"}, {true, true, "08:15", "0815"},
        {true, false, "08:15", "0815"},    {true, false, "20", "0920"},
        {false, true, "25:00", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.reminder ? " reminder" : "") +
                     (c.overWhole ? " over all" : " on the minutes"));
        showing(true);
        frmEditEvent dialog;
        dialog.show();
        // The dialog is made the active window before the keys are typed.
        QApplication::setActiveWindow(&dialog);
        dialog.chkRemind->click();  // a quarter of an hour before: 09:45
        typeTime(c.reminder ? dialog.DTPicker2 : dialog.dtPickTime, c.typed, c.overWhole);
        // OK straight from the box, without leaving it.
        dialog.cmdOK->click();
        EXPECT_FALSE(dialog.isVisible());
        const EventRecord& stored = glbDiaryEvents[1];
        EXPECT_EQ(c.reminder ? stored.TimeRemind : stored.TimeEvent, c.stored);
        // The time not typed into keeps its value: 1000 for the event, 0945 for the reminder.
        EXPECT_EQ(c.reminder ? stored.TimeEvent : stored.TimeRemind, c.reminder ? "1000" : "0945");
    }
}

TEST_F(EditEventTest, ALengthIsAWholeNumberOfMinutesOrANumberOfHours)
{
    struct Case {
        const char* typed;
        const char* units;
        const char* stored;  // nullptr: refused
    };
    // Minutes take a whole number without a sign, with spaces trimmed; empty stays empty. Hours
    // take a decimal without an exponent: .5 gives 30, 1. gives 60, and empty gives 0, but a lone
    // point is refused.
    const Case cases[] = {
        {"45", "min", "45"},     {" 45 ", "min", "45"},   {"", "min", ""},
        {"abc", "min", nullptr}, {"30a", "min", nullptr}, {"1.5", "min", nullptr},
        {"-45", "min", nullptr}, {"+30", "min", nullptr}, {" 1.5", "hrs", "90"},
        {".5", "hrs", "30"},     {"", "hrs", "0"},        {"abc", "hrs", nullptr},
        {"1e1", "hrs", nullptr}, {"1.", "hrs", "60"},     {".", "hrs", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "' " + c.units);
        EventDialogValues v;
        v.id = "D202403150001";
        v.date = QDate(2024, 3, 15);
        v.time = QTime(10, 0);
        v.length = c.typed;
        v.lengthUnits = c.units;
        EventRecord record;
        record.length = "30";
        std::string reason;
        const EventDialogCheck check = recordFromEventDialog(v, true, record, reason);
        if (c.stored) {
            EXPECT_EQ(check, EventDialogCheck::Ok);
            EXPECT_EQ(record.length, c.stored);
        } else {
            // A refusal leaves the earlier 30 and names the text and unit as typed.
            EXPECT_EQ(check, EventDialogCheck::Refused);
            EXPECT_EQ(record.length, "30");
            EXPECT_EQ(reason, std::string("the length '") + c.typed + "' " + c.units +
                                  " is not from 0 to 999 minutes");
        }
    }
}

TEST_F(EditEventTest, ALengthOutOfRangeOrNotANumberIsRefused)
{
    for (const auto& [typed, units] : {std::pair{"17", "hrs"}, std::pair{"abc", "min"}}) {
        SCOPED_TRACE(typed);
        prompt->clearRecords();
        const EventRecord before = showing(true);
        frmEditEvent dialog;
        dialog.show();
        dialog.txtLength->setText(QString::fromLatin1(typed));
        dialog.cmbLengthUnits->setCurrentText(QString::fromLatin1(units));
        dialog.cmdOK->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(gBoolEditChanged);
        EXPECT_EQ(glbDiaryEvents[1], before);
        ASSERT_EQ(prompt->records().size(), 1u);
        // The dialog's box puts its own opening before the reason that recordFromEventDialog
        // gives.
        EXPECT_EQ(prompt->records()[0].text, std::string("Cant save this information - the "
                                                         "length '") +
                                                 typed + "' " + units +
                                                 " is not from 0 to 999 minutes");
    }
    EXPECT_NE(logText().find("Error clicking OK in EditEvent form - "), std::string::npos);
}

TEST_F(EditEventTest, TickingTheReminderProposesAQuarterHourEarlierNeverTheDayBefore)
{
    struct Case {
        const char* time;
        QTime proposed;
    };
    // 10:00 gives 09:45, but 00:10 gives 00:00 rather than 23:55 of the day before.
    for (const Case& c : {Case{"1000", QTime(9, 45)}, Case{"0010", QTime(0, 0)}}) {
        EventRecord& r = showing(true);
        r.TimeEvent = c.time;
        frmEditEvent dialog;
        EXPECT_FALSE(dialog.chkRemind->isChecked());
        dialog.chkRemind->click();
        EXPECT_EQ(dialog.DTPicker1->date(), QDate(2024, 3, 15));
        EXPECT_EQ(dialog.DTPicker2->time(), c.proposed);
        EXPECT_FALSE(dialog.DTPicker1->isHidden());
    }
    // An empty or all-zero reminder date leaves the box unticked and the date picker hidden. The
    // pickers show the event's date and time, not the stored 0800.
    for (const char* remind : {"", "00000000"}) {
        EventRecord& r = showing(true);
        r.DateRemind = remind;
        r.TimeRemind = "0800";
        frmEditEvent dialog;
        EXPECT_FALSE(dialog.chkRemind->isChecked());
        EXPECT_TRUE(dialog.DTPicker1->isHidden());
        EXPECT_EQ(dialog.DTPicker1->date(), QDate(2024, 3, 15));
        EXPECT_EQ(dialog.DTPicker2->time(), QTime(10, 0));
    }
    // A date and time that form none leave the pickers as they were.
    EventRecord& r = showing(true);
    r.DateEvent = "";
    r.TimeEvent = "ab";
    frmEditEvent dialog;
    EXPECT_EQ(dialog.dtPickDate->date(), QDate(2024, 3, 13));
    EXPECT_EQ(dialog.dtPickTime->time(), QTime(0, 0));
}

TEST_F(EditEventTest, ANewEventMovedToTheNextMonthLandsThereWithItsMarker)
{
    // April already holds a record numbered 0003, so a new April event must get 0004.
    writeFile(data + "D202404.dat", "D202404010003" + Sep + "20240401" + Sep + Sep + "0900" + Sep +
                                        "30" + Sep + std::string(9, RecordSeparator) + "Old" + Sep +
                                        "\r\n");
    setEventDialogs(almanorEventDialogs());
    LoadDiaryData(QDate(2024, 3, 13));
    whenDialogOpens([](frmEditEvent& d) {
        EXPECT_EQ(d.windowTitle(), "Adding event to Diary");
        // A later day comes with a reminder on it, which must go along.
        EXPECT_TRUE(d.chkRemind->isChecked());
        // Unticking the reminder before the date moves to April keeps the same-month reminder
        // check from refusing the save.
        d.chkRemind->click();
        d.dtPickDate->setDate(QDate(2024, 4, 1));
        d.txtDetails->setPlainText("Moved");
        d.cmdOK->click();
    });
    AddEvent(QDate(2024, 3, 15), "1000", "");
    const std::string april = readFile(data + "D202404.dat");
    EXPECT_NE(april.find("D202404010004" + Sep + "20240401" + Sep), std::string::npos);
    EXPECT_NE(april.find("Moved"), std::string::npos);
    // The marker is written for the month the event landed in.
    EXPECT_EQ(readFile(marker("202404")),
              "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n");
    EXPECT_TRUE(readFile(data + "D202403.dat").find("Moved") == std::string::npos);

    // A month that has no file yet gets one, numbered from the first.
    whenDialogOpens([](frmEditEvent& d) {
        d.chkRemind->click();
        d.dtPickDate->setDate(QDate(2024, 5, 2));
        d.txtDetails->setPlainText("May");
        d.cmdOK->click();
    });
    // No box may appear when the new month's file is created.
    const std::size_t boxes = prompt->records().size();
    AddEvent(QDate(2024, 3, 15), "1000", "");
    EXPECT_EQ(prompt->records().size(), boxes);
    const std::string may = readFile(data + "D202405.dat");
    EXPECT_NE(may.find("D202405020001" + Sep + "20240502" + Sep), std::string::npos) << may;
    EXPECT_EQ(readFile(marker("202405")),
              "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n");
}

TEST_F(EditEventTest, RunFileStartsThroughTheProgramStarter)
{
    auto starter = std::make_shared<RecordingProgramStarter>();
    setProgramStarter(starter);
    showing(true);
    frmEditEvent dialog;
    dialog.cmdLaunch_Click();
    // With no file or URL in the box, nothing is started.
    EXPECT_TRUE(starter->starts.empty());
    EXPECT_EQ(dialog.cmdLaunch->toolTip(), "Launch this file or URL");
    const std::string program = path("tool.sh");
    writeFile(program, "#!/bin/sh\n");
    // Owner read and execute only, so the script can be run.
    QFile::setPermissions(QString::fromStdString(program),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    dialog.txtURL->setPlainText(QString::fromStdString(program));
    dialog.cmdLaunch_Click();
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, program);
    // Puts the default starter back so later tests do not record into this one.
    setProgramStarter(nullptr);
}

}  // namespace
}  // namespace daybrook::test
