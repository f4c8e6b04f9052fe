// Gatherly's booking window and the request lines it leaves for the diary
// server: the window is loaded as the program loads it, from the settings
// file of the program folder, and driven through its controls.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "common/KeyInput.h"
#include "diary_store/cDiaryRecord.h"
#include "foundation/TimePicker.h"
#include "multiuser/MeetingRequests.h"
#include "multiuser/ShowUsersEnv.h"
#include "multiuser/frmPlanMeeting.h"
#include "platform/HandOverMarker.h"
#include "platform/Ini.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook::test {
namespace {

// Ends each field of a request line. A line is the attendee name, Sep, then each record field
// followed by Sep, so the record itself begins with a Sep (its first field is empty) and ends with
// one, as the expected record in the first test shows.
const char Sep = '\x1f';

// The organiser Ulvard books from his folder on the share; Velsa and Tavo
// are the users of the local user list (the server has not been asked yet).
class GatherlyBookingTest : public ShowUsersEnv {
protected:
    // Each test starts from Ulvard's folder, a local list of two users in the order Velsa then
    // Tavo, and a clock fixed at 09:30:12. The tests below rely on that order and that time.
    void SetUp() override
    {
        ShowUsersEnv::SetUp();
        ulvard = useFolder("Ulvard");
        gBoolServerAlive = false;
        writeFile(data + "USERS.TXT", "Velsa\r\nTavo\r\n");
        // The seconds are dropped in what is booked: the default start and reminder read 0930 in
        // the request line.
        setNow(QDateTime(QDate(2001, 12, 31), QTime(9, 30, 12)));
    }

    void TearDown() override
    {
        // The window goes before the base tear-down. A browse window it opened goes with it, as
        // the last browse test shows, while the environment it was loaded in still stands.
        window.reset();
        ShowUsersEnv::TearDown();
    }

    // Each call destroys the previous window and makes a new one. A reference kept from an earlier
    // load must not be used after the next one. Form_Load reads the settings file and fills the
    // user list and the defaults.
    frmPlanMeeting& load()
    {
        window = std::make_unique<frmPlanMeeting>();
        window->Form_Load();
        return *window;
    }
    frmPlanMeeting& loadWithDetails(const std::string& details)
    {
        // The details are set after Form_Load has run. An empty string leaves the box empty, which
        // the OK check refuses.
        load().txtDetails->setPlainText(QString::fromStdString(details));
        return *window;
    }

    std::string requests() const { return readFile(ulvard + "ADD.TXT"); }
    // The hand-over marker: in the tests it reads markerLineFor of the request bytes, then one
    // "done" line per batch handed over.
    std::string marker() const { return readFile(ulvard + "ADD.TXT.OK"); }
    bool wroteNothing() const
    {
        // Requires both files to be absent, so a refused booking that left even an empty file
        // fails the check.
        return !fileExists(ulvard + "ADD.TXT") && !fileExists(ulvard + "ADD.TXT.OK");
    }
    std::vector<std::string> titles() const
    {
        std::vector<std::string> t;
        // Every prompt shown since the last clearRecords, in the order shown.
        for (const PromptRecord& r : prompt->records()) t.push_back(r.title);
        return t;
    }
    // The record part of the first request line, split into its fields.
    std::vector<std::string> firstFields() const
    {
        const std::string all = requests();
        // Only up to the first CRLF, so only the first attendee's line is read.
        const std::string line = all.substr(0, all.find("\r\n"));
        std::vector<std::string> fields;
        // Skips the attendee name and its separator. With no file or no separator, find gives
        // npos, npos + 1 wraps to 0, and the loop below finds nothing, leaving the vector empty.
        std::size_t start = line.find(Sep) + 1;
        for (auto at = line.find(Sep, start); at != std::string::npos; at = line.find(Sep, start)) {
            // Each field ends at the next Sep, and nothing after the last one is kept. For "Velsa"
            // Sep Sep "20011231" Sep … "Budget review" Sep, field 0 is the empty one before the
            // date. The result is 15 fields: 1 date, 3 time, 4 length, 5 text, 9 and 10 the
            // reminder, 13 location, 14 details.
            fields.push_back(line.substr(start, at - start));
            start = at + 1;
        }
        return fields;
    }
    // Row i of the window's user list: 0 is Velsa and 1 is Tavo, in the order of USERS.TXT.
    QTreeWidgetItem* user(int i) const { return window->lvUsers->topLevelItem(i); }

    // Ulvard's folder, ending with its separator; the folder test strips that last character.
    std::string ulvard;
    std::unique_ptr<frmPlanMeeting> window;
};

TEST_F(GatherlyBookingTest, TheExampleBookingIsWrittenByteForByteAndASecondOneFollowsIt)
{
    frmPlanMeeting& w = loadWithDetails("Budget review");
    EXPECT_EQ(w.windowTitle(), "Book a Meeting");
    EXPECT_TRUE(frameCentred(w));
    EXPECT_EQ(w.txtUsers->text(), "Velsa, Tavo, ");
    EXPECT_FALSE(w.txtUsers->isVisible());
    // True only when the booking was written.
    ASSERT_TRUE(w.cmdOK_Click());

    // One record for every attendee: 60 minutes by default, Ulvard as organiser, the reminder date
    // and time equal to the start, and "Lunch Room" as the default location.
    const std::string record = std::string(1, Sep) + "20011231" + Sep + "Meeting" + Sep + "0930" +
                               Sep + "60" + Sep + "Meeting request for Velsa, Tavo, " + Sep +
                               "Ulvard" + Sep + Sep + Sep + "20011231" + Sep + "0930" + Sep + Sep +
                               Sep + "Lunch Room" + Sep + "Budget review" + Sep;
    const std::string booking =
        "Velsa" + std::string(1, Sep) + record + "\r\nTavo" + Sep + record + "\r\n";
    EXPECT_EQ(requests(), booking);
    EXPECT_EQ(marker(), markerLineFor(booking) + "done\r\n");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Made Meeting Requests");
    EXPECT_EQ(prompt->records()[0].text,
              "Finished creating appointments for Velsa, Tavo, \r\n"
              "They will be notified in the next few minutes");
    // Booked once, the window is gone and with no browse window the program.
    EXPECT_FALSE(w.isVisible());
    // The program ended once, with code 0.
    EXPECT_EQ(ender->codes, std::vector<int>{0});

    // The server has not taken the first booking yet: the next ones wait,
    // confirmed, and go together once it has.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(loadWithDetails("Budget review").cmdOK_Click());
    // All three bookings are confirmed to the user, though only the first reached ADD.TXT.
    EXPECT_EQ(titles(), std::vector<std::string>(3, "Made Meeting Requests"));
    EXPECT_EQ(requests(), booking);
    EXPECT_EQ(marker(), markerLineFor(booking) + "done\r\n");
    // Removing both files is what the server taking the first batch looks like. Only then does
    // SendPendingBookings write the two waiting bookings, as one batch with one "done" line each.
    std::remove((ulvard + "ADD.TXT.OK").c_str());
    std::remove((ulvard + "ADD.TXT").c_str());
    EXPECT_TRUE(SendPendingBookings());
    EXPECT_EQ(requests(), booking + booking);
    EXPECT_EQ(marker(), markerLineFor(booking + booking) + "done\r\ndone\r\n");
}

// The network folder kept as typed, without its separator: the booking goes
// into the folder, where the server takes it, not beside it.
TEST_F(GatherlyBookingTest, AFolderTypedWithoutItsSeparatorGetsTheBooking)
{
    // The folder path without its trailing separator, written to the settings file as a user might
    // type it.
    const std::string typed = ulvard.substr(0, ulvard.size() - 1);
    ASSERT_TRUE(profileWrite(glbIniFile, "Network", "datapath", typed));
    ASSERT_TRUE(loadWithDetails("Budget review").cmdOK_Click());
    EXPECT_NE(requests().find("Budget review"), std::string::npos);
    EXPECT_EQ(marker(), markerLineFor(requests()) + "done\r\n");
    EXPECT_FALSE(fileExists(typed + "ADD.TXT"));
    EXPECT_FALSE(fileExists(typed + "ADD.TXT.OK"));
}

TEST_F(GatherlyBookingTest, AttendeeTextsGiveOneLinePerNamedAttendee)
{
    // Set directly, since no window is loaded to read it from the settings file.
    glbClientsNetworkDatapath = ulvard;
    cDiaryRecord record;
    record.DateEvent("20011231");
    record.details("x");
    // The text every attendee's line carries after the name and its separator.
    const std::string line = record.FormatAsText(std::string(1, Sep), true);
    std::string hundredTwenty;
    std::string hundredTwentyLines;
    for (int i = 1; i <= 120; ++i) {
        hundredTwenty += "u" + std::to_string(i) + ", ";
        hundredTwentyLines += "u" + std::to_string(i) + Sep + line + "\r\n";
    }
    const std::string both =
        "Velsa" + std::string(1, Sep) + line + "\r\nTavo" + Sep + line + "\r\n";
    // The names are split on commas, trimmed, and empty ones dropped. "Ta\nvo" is dropped and
    // logged, while the plain "Tavo" after it is kept. 120 names give 120 lines, with no limit
    // applied.
    const struct {
        const char* name;
        std::string attendees;
        std::string lines;
    } cases[] = {
        {"as the window keeps it", "Velsa, Tavo, ", both},
        {"doubled commas and blanks", " ,, Velsa ,,  , Tavo ,,", both},
        {"empty", "", ""},
        {"120 names", hundredTwenty, hundredTwentyLines},
        {"a name holding a line break", "Velsa, Ta\nvo, Tavo, ", both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((ulvard + "ADD.TXT").c_str());
        std::remove((ulvard + "ADD.TXT.OK").c_str());
        prompt->clearRecords();
        ASSERT_TRUE(WriteMeetingRequests(record, c.attendees));
        EXPECT_EQ(requests(), c.lines);
        // A booking of nobody leaves nothing for the server.
        EXPECT_EQ(marker(), c.lines.empty() ? "" : markerLineFor(c.lines) + "done\r\n");
        ASSERT_EQ(titles(), std::vector<std::string>{"Made Meeting Requests"});
        // The prompt quotes the attendee text as passed in, blanks, doubled commas and line break
        // included.
        EXPECT_NE(prompt->records()[0].text.find("for " + c.attendees + "\r\n"), std::string::npos);
    }
    // Left by the line-break case.
    EXPECT_NE(readFile(programLogPath()).find("holds a control character"), std::string::npos);
}

// Hours are multiplied by 60: 1.5 gives 90, .5 gives 30, and 16 gives 960. 17 hours would be 1020,
// past 999, so it is refused. An empty box counts as 0. Trailing letters and a minus sign are
// refused.
TEST_F(GatherlyBookingTest, LengthsAreWholeMinutesFromZeroTo999)
{
    const struct {
        const char* unit;
        const char* typed;
        const char* length;  // nullptr: refused
    } cases[] = {
        {"hrs", "1.5", "90"},   {"hrs", "", "0"},       {"min", "45", "45"},
        {"hrs", ".5", "30"},    {"hrs", "16", "960"},   {"hrs", "17", nullptr},
        {"min", "4x", nullptr}, {"hrs", "1h", nullptr}, {"min", "-5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.unit);
        std::remove((ulvard + "ADD.TXT").c_str());
        std::remove((ulvard + "ADD.TXT.OK").c_str());
        prompt->clearRecords();
        frmPlanMeeting& w = loadWithDetails("Planning");
        w.cmbLengthUnits->setCurrentText(c.unit);
        w.txtLength->setText(c.typed);
        // The click returns true only when it wrote the booking.
        EXPECT_EQ(w.cmdOK_Click(), c.length != nullptr);
        if (c.length) {
            EXPECT_EQ(firstFields()[4], c.length);
        } else {
            EXPECT_TRUE(wroteNothing());
            EXPECT_EQ(titles(), std::vector<std::string>{"Invalid Meeting Request"});
            EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Critical);
            // A refused length keeps the window open for correction.
            EXPECT_TRUE(w.isVisible());
        }
    }
    // The log records the refused text together with its unit.
    EXPECT_NE(readFile(programLogPath()).find("frmPlanMeeting - length '4x' min"),
              std::string::npos);
}

TEST_F(GatherlyBookingTest, TheDefaultsBookAnHourFromTheOpeningMinuteForEveryListedUser)
{
    frmPlanMeeting& w = load();
    EXPECT_EQ(w.cmbLengthUnits->currentText(), "hrs");
    EXPECT_EQ(w.cmbLocation->currentText(), "Lunch Room");
    EXPECT_TRUE(w.chkRemind->isChecked());
    for (int i = 0; i < 2; ++i) EXPECT_EQ(user(i)->checkState(0), Qt::Checked);
    // The clock moves on while the user types.
    setNow(QDateTime(QDate(2001, 12, 31), QTime(9, 34, 0)));
    w.txtDetails->setPlainText("Stand-up");
    ASSERT_TRUE(w.cmdOK_Click());
    const std::vector<std::string> f = firstFields();
    ASSERT_EQ(f.size(), 15u);
    EXPECT_EQ(f[1], "20011231");  // DateEvent
    EXPECT_EQ(f[2], "Meeting");   // Reference
    EXPECT_EQ(f[3], "0930");      // TimeEvent
    EXPECT_EQ(f[4], "60");
    EXPECT_EQ(f[9], "20011231");  // DateRemind
    EXPECT_EQ(f[10], "0930");     // TimeRemind
    const std::string all = requests();
    // Two line ends mean one line for each ticked user.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2);
}

TEST_F(GatherlyBookingTest, APresetSetsTheStartAndTheReminderFollowsTimeAndDate)
{
    frmPlanMeeting& w = load();
    // The timer fires inside the pop-up's own event loop, which cmdFavTime_Click runs until the
    // menu closes. Closing it here is what lets the call return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu, w.mnuPopUpTime);
        w.mnuPopUpTimeSlot[5]->trigger();  // "2:00pm"
        menu->close();
    });
    w.cmdFavTime_Click(0);
    EXPECT_EQ(w.mnuPopUpTimeSlot[5]->text(), "2:00pm");
    EXPECT_EQ(w.dtPickTime[0]->time(), QTime(14, 0));
    // Choosing a start moves the reminder time with it.
    EXPECT_EQ(w.DTPicker2->time(), QTime(14, 0));

    w.dtPickDate->setDate(QDate(2002, 1, 7));
    // Changing the day moves the reminder date with it.
    EXPECT_EQ(w.DTPicker1->date(), QDate(2002, 1, 7));
    // The pop-up closed without a choice keeps the start time.
    QTimer::singleShot(0, [] { QApplication::activePopupWidget()->close(); });
    w.cmdFavTime_Click(0);
    EXPECT_EQ(w.dtPickTime[0]->time(), QTime(14, 0));
}

TEST_F(GatherlyBookingTest, TheStartTimeTypedIsTakenWhenTheBoxIsLeftAndBooked)
{
    frmPlanMeeting& w = loadWithDetails("Budget");
    QApplication::setActiveWindow(&w);
    auto* start = w.dtPickTime[0];
    w.txtDetails->setFocus();
    const struct {
        const char* typed;
        QTime taken;
    } cases[] = {
        {"10:00 AM", {10, 0}}, {"1030AM", {10, 30}},  {"7 pm", {19, 0}},
        {"12:15 am", {0, 15}}, {"22.45", {22, 45}},   {"930", {9, 30}},
        {"8", {8, 0}},         {"13:00 PM", {19, 7}}, {"24:00", {19, 7}},  // no time: kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset for every case, so a refused text shows as 19:07 surviving.
        start->setTime(QTime(19, 7));
        // Tabbed into, the box's text is selected and typing replaces it.
        start->setFocus(Qt::TabFocusReason);
        typeText(start, c.typed);
        pressKey(start, Qt::Key_Tab);
        // Leaving the box with Tab is the moment the typed text is taken.
        EXPECT_FALSE(start->hasFocus());
        EXPECT_EQ(start->time(), c.taken);
        // However it was typed, the box redraws the time in h:mm AP form.
        EXPECT_EQ(start->text().toStdString(), c.taken.toString("h:mm AP").toStdString());
        EXPECT_EQ(w.DTPicker2->time(), c.taken);
    }

    // Home and Shift+End select the text as in any box; Enter books.
    start->setFocus(Qt::MouseFocusReason);
    pressKey(start, Qt::Key_Home);
    pressKey(start, Qt::Key_End, Qt::ShiftModifier);
    typeText(start, "1030AM");
    // Return in the start box books and closes the window.
    pressKey(start, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    const std::vector<std::string> f = firstFields();
    ASSERT_EQ(f.size(), 15u);
    EXPECT_EQ(f[3], "1030");   // TimeEvent
    EXPECT_EQ(f[10], "1030");  // TimeRemind
}

TEST_F(GatherlyBookingTest, WhatTheWindowRefusesOrMendsBeforeWriting)
{
    // No tick: nothing written, the window as it was.
    frmPlanMeeting& w = loadWithDetails("Budget");
    // Both users unticked.
    for (int i = 0; i < 2; ++i) user(i)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(w.cmdOK_Click());
    EXPECT_EQ(titles(), std::vector<std::string>{"No Users Selected"});
    EXPECT_EQ(prompt->records()[0].text, "You need to select at least one user from the list");
    EXPECT_TRUE(wroteNothing());

    // Empty details: the one line of the record's check.
    prompt->clearRecords();
    loadWithDetails("").cmdOK_Click();
    EXPECT_EQ(titles(), std::vector<std::string>{"Invalid Meeting Request"});
    EXPECT_EQ(prompt->records()[0].text, "- no details have been entered\r\n");
    EXPECT_TRUE(wroteNothing());

    // Velsa unticked with the keyboard; details on two lines; a location
    // holding the separator.
    frmPlanMeeting& k = loadWithDetails("Budget\nreview");
    k.lvUsers->setFocus();
    k.lvUsers->setCurrentItem(user(0));
    // Space on the current item unticks it, and txtUsers follows the ticks.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(k.lvUsers, &space);
    ASSERT_EQ(user(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(k.txtUsers->text(), "Tavo, ");
    // A location holding the separator.
    k.cmbLocation->setEditText(QString("Room") + QChar(Sep) + "B");
    ASSERT_TRUE(k.cmdOK_Click());
    const std::string all = requests();
    EXPECT_EQ(all.rfind("Tavo", 0), 0u);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1);
    // 16 separators: one after the name and 15 field ends. The separator in the location became a
    // space ("Room B"), and the line break in the details became a space too, leaving a single
    // line.
    EXPECT_EQ(std::count(all.begin(), all.end(), Sep), 16);
    const std::vector<std::string> f = firstFields();
    EXPECT_EQ(f[5], "Meeting request for Tavo, ");
    EXPECT_EQ(f[13], "Room B");
    EXPECT_EQ(f[14], "Budget review");
}

TEST_F(GatherlyBookingTest, AFolderThatCannotBeWrittenBooksNothingAndKeepsTheWindowOpen)
{
    frmPlanMeeting& w = loadWithDetails("Budget review");
    // A file where the network folder belongs.
    glbClientsNetworkDatapath = path("blocked") + "/";
    writeFile(path("blocked"), "");
    EXPECT_FALSE(w.cmdOK_Click());
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(
        prompt->records()[0].text.rfind(
            "An error occurred appending to file " + path("blocked") + "/ADD.TXT\r\nErr = ", 0),
        0u);
    // A failed append leaves no marker, keeps the window open, and ends nothing.
    EXPECT_FALSE(fileExists(path("blocked") + "/ADD.TXT.OK"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(ender->codes.empty());

    // No network folder at all: nothing goes to the root folder.
    prompt->clearRecords();
    glbClientsNetworkDatapath.clear();
    EXPECT_FALSE(w.cmdOK_Click());
    // With the folder cleared, the path is the bare file name, and the booking still fails.
    EXPECT_EQ(prompt->records()[0].text.rfind("An error occurred appending to file ADD.TXT", 0),
              0u);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(GatherlyBookingTest, LocalModeIsToldAndTheWindowWorksTheSame)
{
    // The value, blanks and all, still turns local mode on.
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "runLocalModeOnly", " 1 "));
    frmPlanMeeting& w = loadWithDetails("Budget review");
    ASSERT_EQ(titles(), std::vector<std::string>{"Running Local Mode without Data"});
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompt->records()[0].text,
              "The Daybrook Client is set to run in local mode only\r\n"
              "so you will not be able to view any data or make any bookings.\r\n\r\n"
              "Turn off the 'Run in Local Mode Only' checkbox in the Dialcraft\r\n"
              "program to choose a server to run from.");
    EXPECT_TRUE(gBoolLocalModeOnly);
    // In local mode the OK click still books.
    EXPECT_TRUE(w.cmdOK_Click());
}

TEST_F(GatherlyBookingTest, AReminderTimeTypedOverItsWholeTextIsTheOneBooked)
{
    const struct {
        QTime meeting;
        bool ctrlA;  // else Home then Shift+End
        const char* typed;
        const char* remind;
    } cases[] = {
        {{23, 0}, true, "22:55", "2255"},
        {{11, 0}, false, "10:45", "1045"},
        {{14, 0}, true, "0945", "0945"},
        {{14, 0}, false, "1:45 pm", "1345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::remove((ulvard + "ADD.TXT").c_str());
        std::remove((ulvard + "ADD.TXT.OK").c_str());
        frmPlanMeeting& w = loadWithDetails("Budget");
        // Shown and made active so the key events reach the focused reminder box.
        w.show();
        QApplication::setActiveWindow(&w);
        // The start is set first. The reminder follows it, and the typing below then replaces it.
        w.dtPickTime[0]->setTime(c.meeting);
        QDateTimeEdit* remind = w.DTPicker2;
        remind->setFocus(Qt::MouseFocusReason);
        if (c.ctrlA) {
            pressKey(remind, Qt::Key_A, Qt::ControlModifier);
        } else {
            pressKey(remind, Qt::Key_Home);
            pressKey(remind, Qt::Key_End, Qt::ShiftModifier);
        }
        typeText(remind, c.typed);
        // Booked straight from the box, without leaving it.
        ASSERT_TRUE(w.cmdOK_Click());
        const std::vector<std::string> f = firstFields();
        ASSERT_EQ(f.size(), 15u);
        // Typing the reminder leaves the start unchanged.
        EXPECT_EQ(f[3], c.meeting.toString("HHmm").toStdString());  // TimeEvent
        EXPECT_EQ(f[10], c.remind);                                 // TimeRemind
    }
}

TEST_F(GatherlyBookingTest, TheBrowseWindowTakesTheAttendeesAndHandsADayAndTimeBack)
{
    frmPlanMeeting& w = loadWithDetails("Budget review");
    user(1)->setCheckState(0, Qt::Unchecked);
    // Only ticked users are passed on: Tavo was unticked, so glbAttendeeList and the browse list
    // hold Velsa alone.
    w.cmdCheckAvailibility_Click();
    frmShowUsers* browse = LoadedShowUsersWindow();
    ASSERT_TRUE(browse);
    EXPECT_EQ(glbAttendeeList, "Velsa, ");
    ASSERT_EQ(browse->lvUsers->topLevelItemCount(), 1);
    EXPECT_EQ(browse->lvUsers->topLevelItem(0)->text(0), "Velsa");

    // These are the calls that hand a day and a time back. The reminder follows both.
    w.setBookingDate(QDate(2002, 1, 8));
    w.setFirstTime(QTime(11, 0));
    EXPECT_EQ(w.DTPicker1->date(), QDate(2002, 1, 8));
    EXPECT_EQ(w.DTPicker2->time(), QTime(11, 0));

    // Booked while it is open: the program goes on until it closes.
    ASSERT_TRUE(w.cmdOK_Click());
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_TRUE(LoadedShowUsersWindow());
    // Destroying the booking window closes the browse window too.
    window.reset();
    EXPECT_FALSE(LoadedShowUsersWindow());
}

// Back from the browse window with no time row chosen: the day chosen there
// comes back, the booking's own time stays and is what is booked.
TEST_F(GatherlyBookingTest, ReturnToGatherlyWithNoTimeRowChosenKeepsTheBookingTime)
{
    frmPlanMeeting& w = loadWithDetails("Budget review");
    w.dtPickTime[0]->setTime(QTime(15, 35));
    w.cmdCheckAvailibility->click();
    frmShowUsers* browse = LoadedShowUsersWindow();
    ASSERT_TRUE(browse);
    const QDate chosen(2002, 1, 8);
    // The day is both set and clicked, and Close hands it back to the booking window.
    browse->dtPickDate->setValue(chosen);
    emit browse->dtPickDate->DateClick(chosen);
    browse->cmdClose->click();
    EXPECT_FALSE(browse->isVisible());
    EXPECT_EQ(w.dtPickDate->date(), chosen);
    // No time row was chosen, so the booking keeps its own start, and the reminder keeps matching
    // it.
    EXPECT_EQ(w.dtPickTime[0]->time(), QTime(15, 35));
    EXPECT_EQ(w.DTPicker1->date(), chosen);
    EXPECT_EQ(w.DTPicker2->time(), QTime(15, 35));

    ASSERT_TRUE(w.cmdOK_Click());
    const std::vector<std::string> f = firstFields();
    ASSERT_EQ(f.size(), 15u);
    // The day comes from the browse window, while the start and reminder keep the booking's 15:35.
    EXPECT_EQ(f[1], "20020108");  // DateEvent
    EXPECT_EQ(f[3], "1535");      // TimeEvent
    EXPECT_EQ(f[10], "1535");     // TimeRemind
}

}  // namespace
}  // namespace daybrook::test
