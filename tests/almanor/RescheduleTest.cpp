/*
 * Tests the rescheduling dialog, mostly over a January month file of three events with the clock
 * on 25 January 2025 at 10:20. Some tests go through reschedule(), which loads the main window,
 * points gintcur at the event and runs RescheduleEvent. That call opens the dialog, the test's
 * callback drives it, and the test then checks what was written to the January and February files,
 * their markers, the logs and the diary globals. Other tests build the dialog directly over a
 * ViewsHostWindow, with glbRescheduleRecord as both its input and its result.
 */
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "AlmanorEnv.h"
#include "EventDialogDriver.h"
#include "almanor/frmEditEvent.h"
#include "almanor/frmRescheduleEvent.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/modDiary.h"
#include "common/KeyInput.h"
#include "common/ViewsHostWindow.h"
#include "platform/Append.h"

namespace daybrook::test {
namespace {

// A one-character string of the record separator, used as the field separator of stored lines; the
// log check in the OK test uses it as both separator and terminator.
const std::string Sep(1, RecordSeparator);
// Each month a move touches must have a marker file that begins with this line.
const std::string MarkerLine =
    "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n";

// Builds a record with a fixed length of "30" and reference "general"; the reminder and action
// fields keep their defaults unless a test sets them.
EventRecord event(const char* id, const char* date, const char* time, const char* details)
{
    EventRecord r;
    r.id = id;
    r.DateEvent = date;
    r.TimeEvent = time;
    r.details = details;
    r.length = "30";
    r.Reference = "general";
    return r;
}

std::string line(const EventRecord& r)
{
    // One stored line, ended with CR LF as in the month files.
    return FormatRecordLine(r, Sep, "\r\n");
}

// January 2025 holds three events; the clock stands on 25 January, the
// dentist's day, which has a reminder a quarter of an hour before.
class RescheduleTest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        setNow(QDateTime(QDate(2025, 1, 25), QTime(10, 20)));
        data = path("data") + "/";
        // The data path ends in a slash because jan() and feb() append bare file names to it.
        glbDiaryDatapath = data;
        dentist = event("D202501250001", "20250125", "1000", "Dentist");
        dentist.DateRemind = "20250125";
        dentist.TimeRemind = "0945";
        dentist.ActionToPerform = "High Street";
        // nearEnd has no reminder here; the reminder-lead test gives it one.
        nearEnd = event("D202501280001", "20250128", "1100", "Near the end");
        writeMonths();
        // These globals outlive a test, so each starts with no current record and no edit flags
        // set.
        gintcur = -1;
        gBoolEditExisting = gBoolEditCancelled = gBoolEditChanged = false;
    }
    void TearDown() override
    {
        // Removes the dialog hook so that tests which build the dialog directly are not routed
        // through it.
        setEventDialogs(nullptr);
        AlmanorEnv::TearDown();
    }

    void writeMonths()
    {
        // The "Early" event is never referred to again, so it is built inline; dentist and nearEnd
        // are kept as members for their ids and text.
        writeFile(jan(), line(event("D202501100001", "20250110", "0900", "Early")) + line(dentist) +
                             line(nearEnd));
        // February starts with no file, so anything found there was written by the move under
        // test.
        std::filesystem::remove(feb());
    }
    std::string jan() const { return data + "D202501.dat"; }
    std::string feb() const { return data + "D202502.dat"; }

    // The stored lines, in both months, that carry the text.
    std::vector<EventRecord> linesWith(const std::string& details) const
    {
        std::vector<EventRecord> found;
        for (const std::string& file : {jan(), feb()})
            forEachLine(readFile(file), [&](std::string_view l) {
                EventRecord r;
                ParseRecordLine(l, r);
                // Matches on the whole text, so a line whose text was changed by the dialog is not
                // counted.
                if (r.details == details) found.push_back(r);
            });
        return found;
    }

    // Opens the dialog through RescheduleEvent on the event with the id,
    // over the real main window, and lets act drive it.
    frmClientDiaryMain& reschedule(const std::string& id,
                                   std::function<void(frmRescheduleEvent&)> act)
    {
        // The hook is installed before the window loads, so the dialogs the window opens go
        // through it.
        setEventDialogs(almanorEventDialogs());
        // An already loaded window is reused, which keeps the position a test gave it before
        // calling this.
        if (!window) load();
        frmClientDiaryMain& w = *window;
        // The index of the event in the loaded records; RescheduleEvent works on that record, and
        // -1 would mean it was not found.
        gintcur = FindRecordIndexByID(id);
        EXPECT_GE(gintcur, 0);
        // The callback is registered before RescheduleEvent, because it must run while the dialog
        // that call opens is up.
        whenDialogOpens<frmRescheduleEvent>(std::move(act));
        RescheduleEvent();
        return w;
    }

    std::string data;
    EventRecord dentist;
    EventRecord nearEnd;
};

TEST_F(RescheduleTest, NextFortnightFromJanuaryMovesTheEventToFebruaryOnce)
{
    // The window is moved off its default place, so the check that the dialog opens at the
    // window's position means something.
    load().move(75, 40);
    frmClientDiaryMain& w = reschedule(dentist.id, [this](frmRescheduleEvent& d) {
        EXPECT_EQ(d.windowTitle(), "Rescheduling...");
        EXPECT_EQ(d.pos(), window->pos());
        EXPECT_EQ(d.dpFinalDate->date(), QDate(2025, 1, 25));
        EXPECT_GE(gintcur, 0);
        // Next Fortnight from 25 January gives 25 + 14 = 39, i.e. 8 February. The month view
        // follows, and gintcur drops to -1 because February is now the loaded month.
        d.optMoveAhead[2]->click();
        EXPECT_EQ(d.dpFinalDate->date(), QDate(2025, 2, 8));
        EXPECT_EQ(window->MonthView1()->Value(), QDate(2025, 2, 8));
        EXPECT_EQ(glbDiaryDate.month(), 2);
        EXPECT_EQ(gintcur, -1);
        d.cmdOK->click();
    });
    EXPECT_EQ(w.MonthView1()->Value(), QDate(2025, 2, 8));
    const std::vector<EventRecord> moved = linesWith("Dentist");
    // Exactly one Dentist line across both months: it was taken out of January and not written
    // twice.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readFile(jan()).find("Dentist"), std::string::npos);
    EXPECT_NE(readFile(feb()).find(moved[0].id), std::string::npos);
    // The identifier is rebuilt from the new date: "D" followed by 20250208.
    EXPECT_EQ(moved[0].id.substr(0, 9), "D20250208");
    EXPECT_EQ(moved[0].DateEvent, "20250208");
    EXPECT_EQ(moved[0].TimeEvent, "1000");
    // Both the month left and the month entered are marked as changed.
    EXPECT_EQ(readFile(marker("202501")).substr(0, MarkerLine.size()), MarkerLine);
    EXPECT_EQ(readFile(marker("202502")).substr(0, MarkerLine.size()), MarkerLine);
}

TEST_F(RescheduleTest, OKStoresDateTimeAndOneLineOfTextAndLeavesTheReminder)
{
    ViewsHostWindow host;
    glbRescheduleRecord = dentist;
    frmRescheduleEvent d(host, &host);
    d.show();
    d.optMoveAhead[2]->click();
    // Next Fortnight and Afternoon give 8 February at 14:00.
    d.optWhen[3]->click();
    // Each line break, LF or CR LF, becomes one space, so the stored text stays on one line.
    d.txtDetails->setPlainText(QStringLiteral("Dentist\nbring the card\r\nand pay"));
    d.cmdOK->click();
    EXPECT_FALSE(d.isVisible());

    // Apart from date, time and text the expected record is the dentist's, reminder included, so
    // the whole-record comparison proves the reminder was left as it was.
    EventRecord expected = dentist;
    expected.DateEvent = "20250208";
    expected.TimeEvent = "1400";
    expected.details = "Dentist bring the card and pay";
    EXPECT_EQ(glbRescheduleRecord, expected);
    EXPECT_TRUE(gBoolEditChanged);
    EXPECT_FALSE(gBoolEditCancelled);
    // One line stamped with the set clock's date and time and the environment's user and machine,
    // then the action and the final date.
    EXPECT_EQ(readFile(path("debug.log")),
              "20250125,10:20:00,jsmith,DESK1,reschedule-OK : finalDate=2025-02-08\r\n");
    EXPECT_NE(logText().find("Reschedule form: cmdOK_Click - final record = " +
                             FormatRecordLine(expected, Sep, Sep) + "\r\n"),
              std::string::npos);
}

// The reminder follows the new date and time by the same span, also into
// February, so that it still comes as far ahead of its event.
TEST_F(RescheduleTest, ATimeTypedInFullIntoEitherTimeIsTheOneStored)
{
    ViewsHostWindow host;
    const struct {
        bool present;  // the time it was scheduled for, taken by "the same time"
        bool overWhole;
        const char* typed;
        const char* stored;
    } cases[] = {
        {false, true, "16:20", "1620"},
        {false, false, "16:20", "1620"},
        {true, false, "0830", "0830"},
        {true, true, "7 pm", "1900"},
    };
    // "0830" typed without a colon is stored as is, and "7 pm" becomes 1900.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        glbRescheduleRecord = dentist;
        frmRescheduleEvent d(host, &host);
        d.show();
        // Makes the dialog the active window before typing, so the keys go to its fields.
        QApplication::setActiveWindow(&d);
        typeTime(c.present ? d.dtPickTime : d.dpFinalTime, c.typed, c.overWhole);
        // Same Time is clicked after typing, so it copies the time just typed into the
        // present-time field over to the final time.
        if (c.present) d.optWhen[1]->click();
        d.cmdOK->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(glbRescheduleRecord.TimeEvent, c.stored);
    }
}

TEST_F(RescheduleTest, TheStoredReminderKeepsItsLeadOnTheNewDateAndTime)
{
    nearEnd.DateRemind = "20250128";
    // 06:28 on 28 January, 4 h 32 min ahead of the 11:00 event.
    nearEnd.TimeRemind = "0628";
    struct Case {
        const char* name;
        const EventRecord* record;
        std::size_t ahead;  // optMoveAhead
        std::size_t when;   // optWhen
        const char* at;
        const char* remind;
    };
    // Dentist: fortnight at the same time is 8 Feb 10:00, reminder 09:45. The same day in the
    // morning is 09:00, reminder 08:45. Near the end: 28 Jan + 7 = 4 Feb 11:00, reminder 06:28.
    const Case cases[] = {
        {"next fortnight", &dentist, 2, 1, "20250208 1000", "20250208 0945"},
        {"the same day in the morning", &dentist, 4, 2, "20250125 0900", "20250125 0845"},
        {"next week over the month end", &nearEnd, 1, 1, "20250204 1100", "20250204 0628"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewriting the files and dropping the window keeps one case's move out of the next.
        writeMonths();
        window.reset();
        reschedule(c.record->id, [&c](frmRescheduleEvent& d) {
            d.optMoveAhead[c.ahead]->click();
            d.optWhen[c.when]->click();
            d.cmdOK->click();
        });
        expectFiledOnce(c.record->details, c.at, c.remind, {"202501", "202502"});
    }
}

// In the week of 28 December both months are loaded: each event the dialog
// moves into January takes an identifier of its new date there, so one
// added later on its old day and moved the same way never shares it.
TEST_F(RescheduleTest, AMoveIntoTheOtherMonthOfTheWeekGivesAnIdentifierOfThatMonth)
{
    writeFile(data + "D202612.dat",
              line(event("D202612300006", "20261230", "1200", "Lunch")) +
                  line(event("D202612300007", "20261230", "0900", "Year review")));
    setEventDialogs(almanorEventDialogs());
    load();
    // A seven-day display from 28 December runs into January, so both months are loaded.
    glbNumDaysToDisplay = 7;
    window->MonthView1()->setValue(QDate(2026, 12, 28));
    // Loads the week that starts on 28 December.
    window->MonthView1_DateClick(QDateTime(QDate(2026, 12, 28), QTime(0, 0)));
    // Each callback built here moves ahead by the given choice at the same time and confirms.
    const auto moveOn = [this](std::size_t ahead) {
        return [ahead](frmRescheduleEvent& d) {
            d.optMoveAhead[ahead]->click();
            d.cmdOK->click();
        };
    };
    // Year review: 30 Dec + 7 = 6 Jan 2027, 09:00.
    reschedule("D202612300007", moveOn(1));
    // A second event on the same day and time, added after the first move; FindEvent gives its
    // index into glbDiaryEvents, or a negative value if it is not there.
    AddEvent(QDate(2026, 12, 30), "0900", "Stock take");
    const auto stockTake = FindEvent(QDate(2026, 12, 30), "0900", "Stock take");
    ASSERT_GE(stockTake, 0);
    // Next Fortnight takes Stock take to 13 January 2027.
    reschedule(glbDiaryEvents[std::size_t(stockTake)].id, moveOn(2));

    const std::vector<std::string> months = {"202612", "202701"};
    expectOwnIdentifiers(months);
    // Year review's reminder is expected to be a single space, while Stock take's is expected to
    // match its own date and time.
    expectFiledOnce("Year review", "20270106 0900", " ", months);
    expectFiledOnce("Stock take", "20270113 0900", "20270113 0900", months);
    expectFiledOnce("Lunch", "20261230 1200", " ", months);
    // None of these moves raised a prompt.
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(RescheduleTest, TheChoicesSetTheNewDateAndTimeFromThePresentOnes)
{
    ViewsHostWindow host;
    glbRescheduleRecord = dentist;
    frmRescheduleEvent d(host, &host);
    EXPECT_EQ(d.Label1[1]->text(), "was scheduled for :");
    EXPECT_EQ(d.Label1[2]->text(), "and will now be set to :");
    EXPECT_EQ(d.Frame1->title(), "How Far Ahead");
    EXPECT_EQ(d.dpFinalDate->displayFormat(), "ddd, MMM-dd, yyyy");
    // Initially The Same day and Same Time are checked, and the first time choice is hidden.
    EXPECT_TRUE(d.optMoveAhead[4]->isChecked());
    EXPECT_TRUE(d.optWhen[1]->isChecked());
    EXPECT_TRUE(d.optWhen[0]->isHidden());
    EXPECT_EQ(d.txtDetails->toPlainText(), "Dentist");
    EXPECT_EQ(host.MonthView1()->Value(), QDate(2025, 1, 25));

    struct Ahead {
        int index;
        const char* caption;
        QDate date;
    };
    // From 25 January: the next day is 26 January, next week 1 February and next fortnight 8
    // February. Each click also shows the date on the host.
    for (const Ahead& a :
         {Ahead{0, "The next day", QDate(2025, 1, 26)}, Ahead{1, "Next week", QDate(2025, 2, 1)},
          Ahead{2, "Next Fortnight", QDate(2025, 2, 8)},
          Ahead{4, "The Same day", QDate(2025, 1, 25)}}) {
        SCOPED_TRACE(a.caption);
        QRadioButton* choice = d.optMoveAhead[std::size_t(a.index)];
        EXPECT_EQ(choice->text(), a.caption);
        choice->click();
        EXPECT_EQ(d.dpFinalDate->date(), a.date);
        // Slots with no button are skipped.
        for (QRadioButton* other : d.optMoveAhead)
            if (other) {
                EXPECT_EQ(other->isChecked(), other == choice);
            }
        EXPECT_EQ(host.displayedDates.back(), a.date);
    }
    struct When {
        int index;
        const char* caption;
        QTime time;
    };
    // The hidden choice changes nothing.
    for (const When& w : {When{2, "Morning", QTime(9, 0)}, When{1, "Same Time", QTime(10, 0)},
                          When{3, "Afternoon", QTime(14, 0)},
                          When{0, "Find Next Available Time Slot", QTime(14, 0)}}) {
        SCOPED_TRACE(w.caption);
        QRadioButton* choice = d.optWhen[std::size_t(w.index)];
        EXPECT_EQ(choice->text(), w.caption);
        choice->click();
        EXPECT_EQ(d.dpFinalTime->time(), w.time);
        for (QRadioButton* other : d.optWhen) EXPECT_EQ(other->isChecked(), other == choice);
    }

    // A date and time that form none leave the pickers as they were.
    glbRescheduleRecord.DateEvent = "";
    // An empty date and a time of "ab"; the pickers then hold the clock's date and midnight.
    glbRescheduleRecord.TimeEvent = "ab";
    frmRescheduleEvent bad(host, &host);
    EXPECT_EQ(bad.dtPickDate->date(), QDate(2025, 1, 25));
    EXPECT_EQ(bad.dtPickTime->time(), QTime(0, 0));
    EXPECT_EQ(bad.txtDetails->toPlainText(), "Dentist");
}

TEST_F(RescheduleTest, BrowseStepsByTheDaysOnDisplay)
{
    ViewsHostWindow host;
    glbRescheduleRecord = event("D202501150001", "20250115", "1000", "Mid month");
    // Each dialog starts again from 15 January. Forward steps by glbNumDaysToDisplay days; going
    // back twice lands the same number of days before the start.
    for (const std::int16_t days : {1, 7, 31}) {
        SCOPED_TRACE(days);
        glbNumDaysToDisplay = days;
        frmRescheduleEvent d(host, &host);
        const QDate start(2025, 1, 15);
        d.cmbBrowse[1]->click();
        EXPECT_EQ(d.dpFinalDate->date(), start.addDays(days));
        EXPECT_EQ(host.MonthView1()->Value(), start.addDays(days));
        EXPECT_EQ(host.displayedDates.back(), start.addDays(days));
        d.cmbBrowse[0]->click();
        d.cmbBrowse[0]->click();
        EXPECT_EQ(d.dpFinalDate->date(), start.addDays(-days));
        EXPECT_EQ(host.displayedDates.back(), start.addDays(-days));
    }
    // A date the user sets is shown as well, once.
    glbNumDaysToDisplay = 1;
    frmRescheduleEvent d(host, &host);
    // Counts the dates shown so far, so that exactly one more can be expected after setDate.
    const std::size_t shown = host.displayedDates.size();
    d.dpFinalDate->setDate(QDate(2025, 3, 3));
    EXPECT_EQ(host.displayedDates.size(), shown + 1);
    EXPECT_EQ(host.MonthView1()->Value(), QDate(2025, 3, 3));
    EXPECT_EQ(glbDiaryDate, QDate(2025, 3, 3));
}

TEST_F(RescheduleTest, EveryReloadDuringTheDialogStillLeavesOneLine)
{
    struct Case {
        const char* name;
        std::int16_t days;
        const EventRecord* record;
        std::function<void(const std::string& january, frmRescheduleEvent&)> act;
        const char* date;
        const char* time;
        const char* logged;
    };
    // Appending a line to January changes the file on disk, so the next-day click reloads it
    // (logged) and the added line survives. In week mode, opening on the week's last day already
    // loads, and gintcur is -1. Browsing four days into February and back returns to 28 January,
    // keeping 11:00.
    const Case cases[] = {
        {"another program appends", 1, &dentist,
         [](const std::string& january, frmRescheduleEvent& d) {
             // The loaded month shows the event's day without a reload.
             EXPECT_EQ(gintcur, FindRecordIndexByID("D202501250001"));
             EXPECT_GE(gintcur, 0);
             ASSERT_TRUE(appendToFile(
                 january, line(event("D202501200001", "20250120", "1500", "Added elsewhere"))));
             d.optMoveAhead[0]->click();
             EXPECT_EQ(gintcur, -1);
         },
         "20250126", "1000", "Auto reloading datafile ... disk version changed"},
        {"week view near the month end", 7, &nearEnd,
         [](const std::string&, frmRescheduleEvent& d) {
             EXPECT_EQ(gintcur, -1);
             d.optWhen[3]->click();
         },
         "20250128", "1400",
         "User clicked LAST calendar date in  week mode28/01/2025 - now loading"},
        {"into February and back", 1, &nearEnd,
         [](const std::string&, frmRescheduleEvent& d) {
             for (int i = 0; i < 4; ++i) d.cmbBrowse[1]->click();
             EXPECT_EQ(glbDiaryDate, QDate(2025, 2, 1));
             for (int i = 0; i < 4; ++i) d.cmbBrowse[0]->click();
             EXPECT_EQ(d.dpFinalDate->date(), QDate(2025, 1, 28));
             EXPECT_EQ(gintcur, -1);
         },
         "20250128", "1100", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMonths();
        window.reset();
        load();
        // Log level 3, so the reload messages the cases look for are written.
        glbLogLevel = 3;
        glbNumDaysToDisplay = c.days;
        reschedule(c.record->id, [this, &c](frmRescheduleEvent& d) {
            c.act(jan(), d);
            d.cmdOK->click();
        });
        const std::vector<EventRecord> stored = linesWith(c.record->details);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].DateEvent, c.date);
        EXPECT_EQ(stored[0].TimeEvent, c.time);
        // Each case gets a new identifier, even those that end on the original date.
        EXPECT_NE(stored[0].id, c.record->id);
        // Only the first case appends the added line, and the reload keeps it in January.
        EXPECT_EQ(readFile(jan()).find("Added elsewhere") != std::string::npos,
                  c.days == 1 && c.record == &dentist);
        if (c.logged) {
            EXPECT_NE(logText().find(c.logged), std::string::npos);
        }
    }
}

TEST_F(RescheduleTest, CancelAndEscWriteNothingTheCloseBoxStoresTheRecordUnchanged)
{
    enum class How { Cancel, Esc, Close };
    for (const How how : {How::Cancel, How::Esc, How::Close}) {
        SCOPED_TRACE(int(how));
        writeMonths();
        // With January's marker removed, its absence afterwards shows nothing was saved.
        std::filesystem::remove(marker("202501"));
        window.reset();
        const std::string before = readFile(jan());
        frmClientDiaryMain& w = reschedule(dentist.id, [how](frmRescheduleEvent& d) {
            d.optMoveAhead[2]->click();
            d.optWhen[2]->click();
            if (how == How::Cancel) d.cmdCancel->click();
            if (how == How::Esc) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // Escape is sent to the date picker inside the dialog, not to the dialog itself.
                QCoreApplication::sendEvent(d.dpFinalDate, &esc);
            }
            if (how == How::Close) d.close();
        });
        // Cancel and Esc mark the edit cancelled; the close box does not.
        EXPECT_EQ(gBoolEditCancelled, how != How::Close);
        EXPECT_FALSE(fileExists(path("debug.log")));
        // Showing February leaves its month file, without a record.
        EXPECT_EQ(readFile(feb()).find(RecordSeparator), std::string::npos);
        EXPECT_FALSE(fileExists(marker("202502")));
        if (how != How::Close) {
            EXPECT_EQ(readFile(jan()), before);
            EXPECT_FALSE(fileExists(marker("202501")));
            // After cancelling, the view stays on the February date the choice showed.
            EXPECT_EQ(w.MonthView1()->Value(), QDate(2025, 2, 8));
            EXPECT_EQ(glbDiaryDate.month(), 2);
        } else {
            const std::vector<EventRecord> stored = linesWith("Dentist");
            ASSERT_EQ(stored.size(), 1u);
            EventRecord unchanged = dentist;
            // The close box gives the record a new identifier but stores none of the chosen date
            // or time, so only the id is taken from the stored line.
            unchanged.id = stored[0].id;
            EXPECT_EQ(stored[0], unchanged);
        }
    }
}

}  // namespace
}  // namespace daybrook::test
