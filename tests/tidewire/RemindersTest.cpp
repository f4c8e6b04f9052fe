/*
 * Tests the toolbar's reminder check and its sticky note window. The fixture points the diary path
 * at its own data folder, installs an empty beeper and no quick-add hook, and writes settings
 * holding the last check's date and time plus a [reminders] section. It fixes the clock at a
 * minute of 2000-01-01 and then calls CheckReminders, which records each reminder it gives in
 * reminded.log as "date time details". TearDown closes visible notes and clears the trace sink and
 * the quick-add hook, so no test inherits them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/Append.h"
#include "platform/Sound.h"
#include "platform/TextConv.h"
#include "tidewire/ToolbarEnv.h"
#include "tidewire/frmQuickAdd.h"
#include "tidewire/frmStickyNote.h"

namespace daybrook::test {
namespace {

// Builds one month-file line ending in CRLF with a fixed 30-minute length; the id is "D" plus date
// plus time, e.g. "D200001010930". Reference "PCFile" makes a file-usage record.
std::string recordLine(const std::string& date, const std::string& time, const std::string& details,
                       const std::string& remindDate, const std::string& remindTime,
                       const std::string& reference = "Note")
{
    EventRecord r;
    r.id = "D" + date + time;
    r.DateEvent = date;
    r.Reference = reference;
    r.TimeEvent = time;
    r.length = "30";
    r.details = details;
    r.DateRemind = remindDate;
    r.TimeRemind = remindTime;
    return FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
}

// Only visible notes count, so a note that was closed but not yet deleted is left out.
std::vector<frmStickyNote*> notes()
{
    std::vector<frmStickyNote*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<frmStickyNote*>(w); n && n->isVisible()) out.push_back(n);
    return out;
}

void closeNotes()
{
    for (frmStickyNote* n : notes()) n->close();
    // Closing may leave deletions posted; flushing them here destroys the notes before the next
    // test starts.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Today is 2000-01-01; the month file holds what a test writes.
class RemindersTest : public ToolbarEnv {
protected:
    void SetUp() override
    {
        ToolbarEnv::SetUp();
        glbDiaryDatapath = data;
        setBeeper([] {});
        frmQuickAdd::setAddNote(nullptr);
    }
    void TearDown() override
    {
        closeNotes();
        setReminderTraceSink(nullptr);
        frmStickyNote::setShowQuickAdd(nullptr);
        ToolbarEnv::TearDown();
    }
    // The diary lines go into [diary] through writeIni; ways is appended as the [reminders]
    // section, e.g. "sound=1\r\n".
    void settings(const std::string& date, const std::string& time, const std::string& ways)
    {
        writeIni("DateRemindersLastChecked=" + date + "\r\nTimeRemindersLastChecked=" + time +
                 "\r\n");
        appendToFile(glbIniFile, "[reminders]\r\n" + ways);
    }
    // Seconds are 30, so a check at (9, 5) runs at 09:05:30 and stores "0905".
    void at(int h, int m) { setNow(QDateTime(QDate(2000, 1, 1), QTime(h, m, 30))); }
    std::string reminded() { return readFile(path("reminded.log")); }
};

TEST_F(RemindersTest, DueRemindersAreGivenOnceInTheirWindow)
{
    struct Case {
        const char* name;
        std::string month;  // the lines of January
        std::string lastDate, lastTime;
        // Each pair is an hour and minute at which CheckReminders runs, in order.
        std::vector<std::pair<int, int>> checks;
        std::string wantLog;
    };
    const std::string nine = recordLine("20000101", "0930", "Budget", "20000101", "0900");
    const std::string early = recordLine("20000101", "0800", "Post", "20000101", "0700");
    const std::string k9 = "20000101 0930 Budget\r\n";
    const std::string k7 = "20000101 0800 Post\r\n";
    // First case: the last check is 0850, so nothing is due at 0855, the 0900 reminder is given at
    // 0900, and at 0905 it is already in the log. A 0700 reminder before a same-day last check is
    // not given, while a last check from the day before gives both. An empty reminder time is
    // given only when no last time is stored.
    const Case cases[] = {
        {"given at 0900, repeat skipped", nine, "20000101", "0850", {{8, 55}, {9, 0}, {9, 5}}, k9},
        {"time before the last check", early, "20000101", "0850", {{9, 0}}, ""},
        {"off overnight", nine + early, "19991231", "2300", {{9, 5}}, k9 + k7},
        {"empty last time", early, "20000101", "", {{9, 5}}, k7},
        {"not a time", early, "20000101", "zz", {{9, 5}}, k7},
        {"file-usage record",
         recordLine("20000101", "0800", "x.doc", "20000101", "0700", "PCFile"),
         "20000101",
         "",
         {{9, 5}},
         ""},
        {"empty reminder time",
         recordLine("20000101", "1500", "Tea", "20000101", ""),
         "20000101",
         "",
         {{8, 0}, {8, 5}},
         "20000101 1500 Tea\r\n"},
        {"empty reminder time after the first check",
         recordLine("20000101", "1500", "Tea", "20000101", ""),
         "20000101",
         "0750",
         {{8, 0}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing reminded.
        std::filesystem::remove(path("reminded.log"));
        writeFile(data + "D200001.dat", c.month);
        // All three ways are off, so only reminded.log shows what was given.
        settings(c.lastDate, c.lastTime, "scrollmessage=0\r\nsound=0\r\npopupwindow=0\r\n");
        for (auto [h, m] : c.checks) {
            at(h, m);
            CheckReminders(nullptr);
        }
        EXPECT_EQ(reminded(), c.wantLog);
        // Every check stores its own minute, so the last check's time is what remains.
        const auto [h, m] = c.checks.back();
        EXPECT_EQ(ReadINI(glbIniFile, "diary", "TimeRemindersLastChecked"),
                  FormatTimeHHMM(static_cast<std::int16_t>(h), static_cast<std::int16_t>(m)));
        EXPECT_EQ(ReadINI(glbIniFile, "diary", "DateRemindersLastChecked"), "20000101");
    }
}

// February's file holds a reminder dated in January, yet it is not given: only the current month's
// file is read for reminders.
TEST_F(RemindersTest, NextMonthsFileNeverReminds)
{
    writeFile(data + "D200001.dat", "\r\n");
    writeFile(data + "D200002.dat", recordLine("20000201", "0900", "Later", "20000101", "0700"));
    settings("20000101", "", "");
    at(9, 5);
    CheckReminders(nullptr);
    EXPECT_EQ(reminded(), "");
}

// The month can come from the server: a link in its place is not followed
// and a runaway file is not read, each said once in the log.
TEST_F(RemindersTest, ALinkedOrOversizedMonthIsSkippedWithALogLine)
{
    const std::string due = recordLine("20000101", "0930", "Budget", "20000101", "0900");
    writeFile(path("elsewhere.dat"), due);
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string why;
    };
    const Case cases[] = {
        {"link",
         [&] { std::filesystem::create_symlink(path("elsewhere.dat"), data + "D200001.dat"); },
         "not a plain file"},
        {"too big",
         [&] {
             writeFile(data + "D200001.dat", due);
             // One byte over the cap is enough to make the file count as too big.
             std::filesystem::resize_file(data + "D200001.dat", MonthFileCap + 1);
         },
         "the file is too big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is removed as well, so the single-line check below counts only this case.
        std::filesystem::remove(data + "D200001.dat");
        std::filesystem::remove(path("testprog.log"));
        c.make();
        settings("20000101", "", "scrollmessage=0\r\nsound=0\r\npopupwindow=0\r\n");
        at(9, 5);
        CheckReminders(nullptr);
        EXPECT_EQ(reminded(), "");
        const std::string log = readFile(path("testprog.log"));
        const std::string line = "Error in grepReminders - " + c.why + " fname=" + data +
                                 "D200001.dat diary.dataPath=" + data;
        EXPECT_NE(log.find(line), std::string::npos) << log;
        // The first and last match at the same place means the error line was written exactly
        // once.
        EXPECT_EQ(log.find("Error in grepReminders"), log.rfind("Error in grepReminders"));
    }
}

TEST_F(RemindersTest, TheThreeWays)
{
    writeFile(data + "D200001.dat",
              recordLine("20000101", "1000", "Budget", "20000101", "0945") +
                  recordLine("20000101", "0930", "Dentist", "20000101", "0900"));
    std::vector<std::string> traces;
    setReminderTraceSink([&](const std::string& t) { traces.push_back(t); });
    // Debug mode produces the trace line; it is switched off straight after the check so later
    // tests do not run with it.
    gBoolDebugMode = true;
    settings("20000101", "", "scrollmessage=2\r\nsound=2\r\npopupwindow=1\r\n");
    frmNetToolbarMain& form = load();
    at(9, 50);
    // Taken before the check, so the comparison counts only this check's beeps; sound=2 gives
    // none.
    const int beeps = beepCount();
    CheckReminders(&form);
    gBoolDebugMode = false;
    EXPECT_EQ(beepCount(), beeps);
    EXPECT_TRUE(gBoolScrolling);
    // With scrollmessage=2 the label shows the earliest reminder, Dentist at 0900, in yellow.
    EXPECT_TRUE(form.lblScroll->text().startsWith("Reminder for 0900 Dentist"));
    EXPECT_EQ(form.lblScroll->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "CheckReminders found  2 events for this month");
    std::vector<std::string> captions;
    for (frmStickyNote* n : notes()) {
        captions.push_back(n->windowTitle().toStdString());
        EXPECT_TRUE(frameCentred(*n));
    }
    // The order of the notes is not fixed, so the captions are sorted before comparing.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"Reminder for 0930", "Reminder for 1000"}));
    EXPECT_EQ(reminded(), "20000101 1000 Budget\r\n20000101 0930 Dentist\r\n");
    EXPECT_NE(readFile(path("testprog.log")).find("Reminder SHOWN # 1 = "), std::string::npos);
}

TEST_F(RemindersTest, SoundOneBeepsOnce)
{
    writeFile(data + "D200001.dat", recordLine("20000101", "1000", "Budget", "20000101", "0945"));
    // Only sound is set, so one beep is given and no note opens.
    settings("20000101", "", "sound=1\r\n");
    at(9, 50);
    const int beeps = beepCount();
    CheckReminders(nullptr);
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_TRUE(notes().empty());
}

TEST_F(RemindersTest, IsAlreadyRemindedMatchesWholeLinesOnly)
{
    writeFile(path("r.log"), "20000101 0930 Budget\r\n");
    // The match is exact: letter case and a trailing space both make a line differ.
    EXPECT_TRUE(IsAlreadyReminded(path("r.log"), "20000101 0930 Budget"));
    EXPECT_FALSE(IsAlreadyReminded(path("r.log"), "20000101 0930 budget"));
    EXPECT_FALSE(IsAlreadyReminded(path("r.log"), "20000101 0930 Budget "));
    EXPECT_FALSE(IsAlreadyReminded(path("missing.log"), "x"));
    // The day's first reminder finds no file yet: that is no error to log.
    EXPECT_EQ(readFile(path("testprog.log")).find("An error occurred"), std::string::npos);
}

TEST_F(RemindersTest, StickyNoteRemindsAgainTomorrowOrNot)
{
    writeIni();
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        writeFile(data + "D200001.dat", "\r\n");
        // The unary plus turns each capture-free lambda into a plain function pointer, so both
        // branches of the conditional have the same type.
        frmStickyNote::setShowQuickAdd(ok ? +[](frmQuickAdd& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Remind me again...");
            EXPECT_TRUE(d.chkRemind->isChecked());
            d.cmdOK_Click();
        }
                                          : +[](frmQuickAdd& d) { d.cmdCancel_Click(); });
        QPointer<frmStickyNote> note = new frmStickyNote();
        EXPECT_EQ(note->windowTitle().toStdString(), "Sticky Note");
        note->show();
        note->txtNote->setPlainText("Ring the bank");
        note->cmdRemindLater->click();
        // The note deletes itself after either choice; flushing deferred deletes makes the
        // QPointer null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(note.isNull());
        const std::string month = readFile(data + "D200001.dat");
        EXPECT_EQ(month.find("Ring the bank") != std::string::npos, ok);
        if (ok) {
            EventRecord r;
            std::string line;
            // If several lines match, the last one is kept.
            for (std::string_view l : splitLines(month))
                if (l.find("Ring the bank") != std::string_view::npos) line = std::string(l);
            ParseRecordLine(line, r);
            // Reminding again moves both the event and its reminder to the next day, 20000102.
            EXPECT_EQ(r.DateEvent, "20000102");
            EXPECT_EQ(r.DateRemind, "20000102");
        }
    }
}

TEST_F(RemindersTest, ADoubleClickInTheNoteClosesIt)
{
    QPointer<frmStickyNote> note = new frmStickyNote();
    note->show();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    // The double click goes to the text box's viewport, where the note watches for it; the flush
    // then lets the deletion take place.
    QApplication::sendEvent(note->txtNote->viewport(), &dbl);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(note.isNull());
}

}  // namespace
}  // namespace daybrook::test
