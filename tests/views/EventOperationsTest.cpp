/*
 * Tests the diary's event operations (AddEvent, EditEvent, DeleteEvent, RescheduleEvent and
 * MoveEventToMonth) against month files on disk. Each test writes month files, loads them with
 * LoadDiaryData, and picks an event through gintcur. It then queues scripted dialog steps and
 * prompt answers, runs the operation, and checks file bytes, the records and their ids, the global
 * event count, the prompt titles and texts, and the change-request file. WeekOverMonthEndTest
 * loads a week spanning December and January, so edits can move events between the two loaded
 * months. Its cases also stand for another program that rewrites a month file between picking an
 * event and acting on it, or while a dialog is open.
 */
#include <QDir>
#include <filesystem>
#include <functional>

#include "EventOpsEnv.h"
#include "almanor/views/modDiary.h"
#include "common/ScriptedEventDialogs.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

class EventOperationsTest : public EventOpsEnv {
protected:
    // The month key of January 2024, passed to monthFile to name that month's data file.
    const std::string Jan = "202401";
    // The change-request file. Its presence and its NEW and OLD lines show what was sent to the
    // other users' diaries.
    const std::string CR = "_CHANGE_REQUEST.TXT";

    // Loads January 2024 from the records given.
    void loadJanuary(const std::vector<EventRecord>& records)
    {
        // The file is written before loading, and loading for 15 Jan makes January the loaded
        // month.
        writeLines(monthFile(Jan), records);
        LoadDiaryData(QDate(2024, 1, 15));
    }
    std::string changeRequests() const { return readFile(path(CR)); }
};

TEST_F(EventOperationsTest, AddEventWithATextSavesAtOnceWithLengthFromSlotsAndReminderAfterToday)
{
    setNow(QDateTime(QDate(2000, 1, 1), QTime(9, 5, 7)));
    // A month file holding only a line break, so January 2000 loads with no events.
    writeFile(monthFile("200001"), "\r\n");
    LoadDiaryData(QDate(2000, 1, 1));
    const std::int32_t loaded = glbDiaryEventCount;
    struct Case {
        int slotsPerHour;
        QDate date;
        const char* length;
        bool reminder;
    };
    // The length is 60 divided by the slots per hour: 30, 15 and 20, and 8 for 7 slots. A reminder
    // is set only for a date after today (1 Jan 2000), so 2 and 3 Jan get one, while today and 31
    // Dec do not.
    const Case cases[] = {{2, QDate(2000, 1, 2), "30", true},
                          {4, QDate(2000, 1, 1), "15", false},
                          {7, QDate(2000, 1, 3), "8", true},
                          {3, QDate(1999, 12, 31), "20", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotsPerHour);
        glbTimeSlots.SlotsPerHour = std::int16_t(c.slotsPerHour);
        const std::string text = "dropped " + std::to_string(++n);
        AddEvent(c.date, "1030", text);

        // The date decides the file: the 31 Dec 1999 event lands in December 1999's file, not in
        // the loaded January.
        const std::string file = c.date.month() == 1 ? monthFile("200001") : monthFile("199912");
        const auto r = findDetails(recordsIn(file), text);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->length, c.length);
        EXPECT_EQ(r->DateEvent, FormatDate(c.date, "yyyymmdd"));
        EXPECT_EQ(r->TimeEvent, "1030");
        EXPECT_EQ(r->ContactID, GetCurrentUserName());
        EXPECT_EQ(r->DateRemind, c.reminder ? r->DateEvent : "");
        EXPECT_EQ(r->TimeRemind, c.reminder ? "1030" : "");
    }
    // No dialog for a dropped text; the loaded month's save leaves its marker.
    EXPECT_TRUE(dialogs->showings().empty());
    // The save of the loaded month leaves a marker file beside it.
    EXPECT_TRUE(fileExists(markerOf("D200001.dat")));
    // The December event went to its own month, not into January's file.
    EXPECT_FALSE(findDetails(recordsIn(monthFile("200001")), "dropped 4"));
    // Only the three January events join the loaded array; the December one exists only in its own
    // file.
    EXPECT_EQ(glbDiaryEventCount, loaded + 3);
}

TEST_F(EventOperationsTest, CancelledAddLeavesTheFileByteIdenticalAndTheCountAsBefore)
{
    loadJanuary({eventOf("20240110", "0900", "one"), eventOf("20240111", "0900", "two")});
    const std::string before = readFile(monthFile(Jan));
    // The scripted step cancels the event dialog that AddEvent opens.
    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());

    AddEvent(QDate(2024, 1, 12), "0930", "");

    ASSERT_EQ(dialogs->showings().size(), 1u);
    EXPECT_FALSE(dialogs->showings()[0].editExisting);
    // An add with empty text opens the dialog as a new event at the given time, not as an edit.
    EXPECT_EQ(dialogs->showings()[0].record.TimeEvent, "0930");
    EXPECT_EQ(readFile(monthFile(Jan)), before);
    EXPECT_FALSE(fileExists(markerOf("D202401.dat")));
    EXPECT_EQ(glbDiaryEventCount, 2);
    EXPECT_EQ(gintcur, 2);
}

TEST_F(EventOperationsTest, AnEventGivenADateOfAnotherMonthInTheDialogIsFiledInThatMonth)
{
    loadJanuary({eventOf("20240110", "0900", "one")});
    const std::string before = readFile(monthFile(Jan));
    // The dialog moves the new event to 15 Feb. It is written to February's file with the id
    // D20240215 plus 0001, the first of that day, and January's file and count stay untouched.
    dialogs->addEditEvent(ScriptedEventDialogs::editEventOK([](EventRecord& r) {
        r.DateEvent = "20240215";
        r.details = "in February";
    }));

    AddEvent(QDate(2024, 1, 12), "0930", "");

    EXPECT_EQ(readFile(monthFile(Jan)), before);
    const auto r = findDetails(recordsIn(monthFile("202402")), "in February");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, "D202402150001");
    EXPECT_EQ(glbDiaryEventCount, 1);
}

// A new event its month file did not take leaves memory too, so that no
// later save writes what the user was told was not saved.
TEST_F(EventOperationsTest, AnAddWhoseSaveFailsLeavesTheLoadedMonthAsBefore)
{
    loadJanuary({eventOf("20240110", "0900", "stays")});
    const std::string before = readFile(monthFile(Jan));
    const std::int32_t count = glbDiaryEventCount;
    // Makes the next rename fail. The reset to 0 just after keeps the later SaveDiaryArray
    // working.
    injectRenameFailure(1);  // the month's whole-file write
    AddEvent(QDate(2024, 1, 12), "1030", "never saved");
    injectRenameFailure(0);

    EXPECT_EQ(readFile(monthFile(Jan)), before);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Error Saving Diary Datafile :" + monthFile(Jan));
    EXPECT_EQ(glbDiaryEventCount, count);
    EXPECT_FALSE(findDetails(glbDiaryEvents, "never saved"));
    // A full save afterwards must still leave the unsaved event out of the file.
    ASSERT_TRUE(SaveDiaryArray());
    EXPECT_FALSE(findDetails(recordsIn(monthFile(Jan)), "never saved"));
    EXPECT_TRUE(findDetails(recordsIn(monthFile(Jan)), "stays"));
}

TEST_F(EventOperationsTest, EditingAMeetingAYearOnMovesItsLineAndAsksCancelThenUpdate)
{
    const EventRecord m = meeting("20240115", "1000", "Board");
    loadJanuary({eventOf("20240110", "0900", "stays"), m});
    // The meeting is picked by id, since its index depends on how the load sorted the records.
    gintcur = FindRecordIndexByID(m.id);
    dialogs->addEditEvent(
        ScriptedEventDialogs::editEventOK([](EventRecord& r) { r.DateEvent = "20250115"; }));
    prompt->addAnswer("Yes");  // cancel it on the other diaries (the deletion)
    prompt->addAnswer("Yes");  // update the other diaries

    EditEvent();

    const auto jan = recordsIn(monthFile(Jan));
    ASSERT_EQ(jan.size(), 1u);
    EXPECT_EQ(jan[0].details, "stays");
    const auto next = recordsIn(monthFile("202501"));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].details, "Board");
    // Moving to another date renumbers the id for that date: the first event of 15 Jan 2025 gets
    // 0001.
    EXPECT_EQ(next[0].id, "D202501150001");

    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, "Mult-User Event - Notify Others?");
    EXPECT_EQ(prompt->records()[0].text,
              "This is a meeting - do you cancel this event on the other users diaries?");
    EXPECT_EQ(prompt->records()[1].text,
              "This is a meeting - do you update changes on the other users diaries?");
    // The update carries the event as its new month holds it.
    const std::string requests = changeRequests();
    // The change request pairs the moved record as its new month holds it (NEW) with the original
    // line (OLD), each ending in CRLF.
    EXPECT_NE(requests.find("NEW " + lineOf(next[0]) + "\r\n"), std::string::npos);
    EXPECT_NE(requests.find("OLD " + lineOf(m) + "\r\n"), std::string::npos);
    EXPECT_FALSE(gBoolEditChanged);
}

TEST_F(EventOperationsTest, AMoveWhoseDestinationFailsKeepsTheOriginal)
{
    const EventRecord m = meeting("20240115", "1000", "Board");
    loadJanuary({eventOf("20240110", "0900", "stays"), m});
    const std::string before = readFile(monthFile(Jan));
    // A folder in the place of next January's file: nothing can be appended.
    QDir().mkpath(QString::fromStdString(monthFile("202501")));
    gintcur = FindRecordIndexByID(m.id);
    dialogs->addEditEvent(
        ScriptedEventDialogs::editEventOK([](EventRecord& r) { r.DateEvent = "20250115"; }));

    EditEvent();

    EXPECT_EQ(readFile(monthFile(Jan)), before);
    // When the append to the new month fails, the in-memory record at the chosen index stays equal
    // to the original.
    EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)], m);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Problem saving the event");
    // A failed move sends nothing, so no change-request file is created.
    EXPECT_FALSE(fileExists(path(CR)));
}

TEST_F(EventOperationsTest, AfterAnExternalChangeTheEditActsOnTheSameIdentifier)
{
    const EventRecord a = eventOf("20240110", "0900", "A");
    EventRecord b = meeting("20240120", "1000", "B");
    loadJanuary({a, b});
    // The index is taken before the external rewrite, so afterwards it points at A rather than B.
    gintcur = FindRecordIndexByID(b.id);
    // Another program adds a line that sorts first, so B's index now names A.
    EventRecord x = eventOf("20240105", "0800", "X");
    x.id = "D202401050001";
    writeLines(monthFile(Jan), {x, a, b});
    dialogs->addEditEvent(
        ScriptedEventDialogs::editEventOK([](EventRecord& r) { r.TimeEvent = "1100"; }));
    prompt->addAnswer("Yes");

    EditEvent();

    ASSERT_EQ(dialogs->showings().size(), 1u);
    // The dialog opened on B, found by its id after the reload, and not on whatever now sits at
    // the old index.
    EXPECT_EQ(dialogs->showings()[0].record.id, b.id);
    const auto jan = recordsIn(monthFile(Jan));
    ASSERT_EQ(jan.size(), 3u);
    EXPECT_EQ(findDetails(jan, "X").value().id, x.id);
    EXPECT_EQ(findDetails(jan, "A").value().TimeEvent, "0900");
    EXPECT_EQ(findDetails(jan, "B").value().TimeEvent, "1100");
    b.TimeEvent = "1100";
    // The change request carries B with its new time.
    EXPECT_NE(changeRequests().find("NEW " + lineOf(b)), std::string::npos);
}

TEST_F(EventOperationsTest, AnEventGoneAfterTheReloadStopsTheEditWithAMessage)
{
    const EventRecord a = eventOf("20240110", "0900", "A");
    EventRecord b = eventOf("20240120", "1000", "B");
    b.id = "D202401200001";
    loadJanuary({a, b});
    gintcur = FindRecordIndexByID(b.id);
    // B is removed on disk after it was picked, so the reload no longer finds it.
    writeLines(monthFile(Jan), {a});
    const std::string after = readFile(monthFile(Jan));

    EditEvent();

    EXPECT_TRUE(dialogs->showings().empty());
    EXPECT_EQ(readFile(monthFile(Jan)), after);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Error");
    // Only the start of the message is checked; whatever follows the error-message heading is not
    // compared.
    EXPECT_EQ(prompt->records()[0].text.rfind(
                  "An error has occurred when trying the edit the event# 1\r\n\r\nThe error "
                  "message is :\r\n",
                  0),
              0u);
}

TEST_F(EventOperationsTest, DeleteAsksAndOffersToCancelAMeetingEvenWhenItIsKept)
{
    const EventRecord m = meeting("20240115", "1000", "Board");
    loadJanuary({m});
    const std::string before = readFile(monthFile(Jan));

    // With no selection, DeleteEvent shows a box and returns false.
    gintcur = -1;
    EXPECT_FALSE(DeleteEvent(false));
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Select a record to be deleted first"});

    prompt->clearRecords();
    gintcur = 0;
    // Answering No then Yes keeps the event but still sends a cancellation, so the file bytes stay
    // the same while a change request is written.
    prompt->addAnswer("No");   // keep it
    prompt->addAnswer("Yes");  // but cancel it for the others
    EXPECT_FALSE(DeleteEvent(false));

    EXPECT_EQ(readFile(monthFile(Jan)), before);
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, "Deleting Event from Diary");
    EXPECT_EQ(prompt->records()[0].text, "Deleting event :" + FormatRecordLine(m, "\r\n", "") +
                                             "\r\nDo you want to delete this event");
    // A cancellation is sent as the meeting with its date and time emptied.
    EventRecord cancelled = m;
    cancelled.DateEvent.clear();
    cancelled.TimeEvent.clear();
    EXPECT_NE(changeRequests().find("NEW " + lineOf(cancelled)), std::string::npos);
}

// The week of 28 December 2026 loads December and January.
class WeekOverMonthEndTest : public EventOperationsTest {
protected:
    // Seven days from 28 Dec 2026 cross into January, so the load must also bring in the extra
    // month, as asserted.
    void loadWeek(const std::vector<EventRecord>& december, const std::vector<EventRecord>& january)
    {
        writeLines(monthFile("202612"), december);
        writeLines(monthFile("202701"), january);
        glbNumDaysToDisplay = 7;
        LoadDiaryData(QDate(2026, 12, 28));
        ASSERT_TRUE(gBoolExtraDiaryDataLoaded);
    }
    void choose(const std::string& details)
    {
        // Set to -1 first so that a missing name fails the assert. If several events match, the
        // last one wins.
        gintcur = -1;
        for (std::size_t i = 0; i < glbDiaryEvents.size(); ++i)
            if (glbDiaryEvents[i].details == details) gintcur = std::int32_t(i);
        ASSERT_GE(gintcur, 0) << details;
    }
};

// The event dialog's change of date into the other loaded month: the event
// takes an identifier of its new date from that month's file, so the next
// event of its old day, given the identifier it left, never meets it there.
TEST_F(WeekOverMonthEndTest, AnEditIntoTheOtherLoadedMonthGivesAnIdentifierOfThatMonth)
{
    EventRecord lunch = eventOf("20261230", "1200", "Lunch");
    // The ids 0006 and 0007 on 30 Dec leave room to see whether an identifier that moved away is
    // reused.
    lunch.id = "D202612300006";
    EventRecord review = eventOf("20261230", "0900", "Year review");
    review.id = "D202612300007";
    EventRecord sales = eventOf("20270106", "1600", "Sales");
    sales.id = "D202701060001";
    loadWeek({lunch, review}, {sales});
    const auto moveTo = [this](const std::string& date) {
        dialogs->addEditEvent(
            ScriptedEventDialogs::editEventOK([date](EventRecord& r) { r.DateEvent = date; }));
        EditEvent();
    };

    choose("Year review");
    moveTo("20270106");
    // On 6 Jan, Sales already holds 0001, so the moved review takes 0002.
    EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)].id, "D202701060002");
    AddEvent(QDate(2026, 12, 30), "0900", "Stock take");
    choose("Stock take");
    // A new event on 30 Dec gets 0007, the identifier the review left behind. When it then moves
    // to 6 Jan it takes 0003, so the two never clash.
    EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)].id, "D202612300007");
    moveTo("20270106");
    // And back into December.
    choose("Sales");
    // Back into December, Sales becomes the first event of 31 Dec, with 0001.
    moveTo("20261231");

    const auto jan = recordsIn(monthFile("202701"));
    ASSERT_EQ(jan.size(), 2u);
    EXPECT_EQ(findDetails(jan, "Year review").value().id, "D202701060002");
    EXPECT_EQ(findDetails(jan, "Stock take").value().id, "D202701060003");
    const auto dec = recordsIn(monthFile("202612"));
    ASSERT_EQ(dec.size(), 2u);
    EXPECT_EQ(findDetails(dec, "Lunch").value().id, lunch.id);
    EXPECT_EQ(findDetails(dec, "Sales").value().id, "D202612310001");
    // None of these events is a meeting, so no prompts are shown.
    EXPECT_TRUE(prompt->records().empty());
}

// A meeting another program changed, moved or deleted since the week was
// shown, or whose identifier it gave to another event: the delete and the
// reschedule read the months again, say the event has gone, and change,
// cancel and send nothing; the reschedule dialog does not open. One still
// there is deleted or rescheduled as asked.
TEST_F(WeekOverMonthEndTest,
       ADeleteOrRescheduleOfAnEventAnotherProgramChangedSaysSoAndChangesNothing)
{
    const EventRecord december = meeting("20261230", "1000", "MTG1");
    const EventRecord january = meeting("20270102", "1000", "MTG2");
    // Keeps the meeting's id but changes its details, so a match by id alone would still find it.
    EventRecord renamed = december;
    renamed.details = "MTG1 in room 4";
    EventRecord report = eventOf("20261230", "1500", "report.odt");
    // Another event takes the meeting's identifier.
    report.id = december.id;
    struct Case {
        const char* name;
        const char* chosen;
        std::function<void()> otherProgram;
        bool gone;
    };
    const auto rewrite = [this](const std::string& month, const EventRecord& r) {
        writeLines(monthFile(month), {r});
    };
    const Case cases[] = {
        {"changed in place", "MTG1", [&] { rewrite("202612", renamed); }, true},
        {"moved to the next day", "MTG1",
         [&] { rewrite("202612", meeting("20261231", "1000", "MTG1")); }, true},
        {"moved within its day", "MTG1",
         [&] { rewrite("202612", meeting("20261230", "1100", "MTG1", "0002")); }, true},
        {"deleted", "MTG1", [&] { writeFile(monthFile("202612"), "\r\n"); }, true},
        {"its identifier taken by another event", "MTG1", [&] { rewrite("202612", report); }, true},
        {"moved within the other month", "MTG2",
         [&] { rewrite("202701", meeting("20270103", "1000", "MTG2")); }, true},
        {"another event added", "MTG1",
         [&] {
             writeLines(monthFile("202612"), {december, eventOf("20261229", "0900", "new")});
         },
         false},
    };
    // The reschedule step waits in the queue until a dialog takes it, so it is queued only once
    // and queued again only after it has been used.
    bool queued = false;
    for (const bool reschedule : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reschedule ? "reschedule, " : "delete, ") + c.name);
            std::filesystem::remove(path(CR));
            prompt->clearRecords();
            const std::size_t shown = dialogs->showings().size();
            loadWeek({december}, {january});
            choose(c.chosen);
            // The other program acts after the load and the pick, but before the operation reads
            // the months again.
            c.otherProgram();
            // Snapshots of both files after the external change, for the byte-for-byte check that
            // a gone event changes nothing.
            const std::string dec = readFile(monthFile("202612")),
                              jan = readFile(monthFile("202701"));
            bool done = false;
            if (reschedule) {
                // One step waits until a dialog takes it: only the last case
                // (MTG1's) opens one.
                if (!queued)
                    dialogs->addReschedule(
                        ScriptedEventDialogs::rescheduleOK(QDate(2026, 12, 31), "1400", "MTG1"));
                queued = true;
                RescheduleEvent();
                // For reschedule, success means the dialog opened, seen as a new entry in the
                // showings.
                done = dialogs->showings().size() > shown;
                if (done) queued = false;
            } else {
                prompt->addAnswer("Yes");  // delete it
                prompt->addAnswer("Yes");  // and cancel it for the others
                done = DeleteEvent(false);
            }
            EXPECT_EQ(done, !c.gone);

            if (c.gone) {
                EXPECT_EQ(readFile(monthFile("202612")), dec);
                EXPECT_EQ(readFile(monthFile("202701")), jan);
                ASSERT_EQ(prompt->records().size(), 1u);
                EXPECT_EQ(prompt->records()[0].title, "Diary file changed");
                EXPECT_EQ(prompt->records()[0].text,
                          std::string("The event '") + c.chosen +
                              "' is no longer in the diary file - another program has changed or "
                              "deleted it. Nothing was changed.");
                EXPECT_FALSE(fileExists(path(CR)));
                // The selection is cleared once the event is found gone.
                EXPECT_LT(gintcur, 0);
            } else {
                const auto mtg1 = findDetails(recordsIn(monthFile("202612")), "MTG1");
                // In the kept case, delete removes MTG1 while reschedule moves it to 31 Dec 14:00.
                // Either way the "new" event stays.
                EXPECT_EQ(mtg1.has_value(), reschedule);
                if (mtg1) {
                    EXPECT_EQ(mtg1->DateEvent + " " + mtg1->TimeEvent, "20261231 1400");
                }
                EXPECT_TRUE(findDetails(recordsIn(monthFile("202612")), "new"));
                // Delete asks twice (delete, then cancel for the others); reschedule asks nothing.
                EXPECT_EQ(prompt->records().size(), reschedule ? 0u : 2u);
                EXPECT_TRUE(fileExists(path(CR)));
            }
        }
    }
}

// Another program changes, moves or deletes a meeting while the event
// dialog or the reschedule dialog is open on it: at OK the dialog finds the
// event gone from its file as it was shown, says so, and neither writes
// nor sends anything. One whose month only gained another event is changed.
TEST_F(WeekOverMonthEndTest, ADialogsOKOverAnotherProgramsChangeOfItsEventChangesNothing)
{
    const EventRecord december = meeting("20261230", "1000", "MTG1");
    const EventRecord january = meeting("20270102", "1000", "MTG2");
    EventRecord renamed = december;
    renamed.details = "MTG1 in room 4";
    const auto rewrite = [this](const std::string& month, const EventRecord& r) {
        writeLines(monthFile(month), {r});
    };
    struct Case {
        const char* name;
        const char* chosen;
        std::function<void()> otherProgram;
        bool gone;
    };
    const Case cases[] = {
        {"changed in place", "MTG1", [&] { rewrite("202612", renamed); }, true},
        {"moved by the organiser", "MTG1",
         [&] { rewrite("202612", meeting("20261230", "1100", "MTG1", "0002")); }, true},
        {"deleted", "MTG1", [&] { writeFile(monthFile("202612"), "\r\n"); }, true},
        {"moved within the other month", "MTG2",
         [&] { rewrite("202701", meeting("20270103", "1000", "MTG2", "0002")); }, true},
        {"another event added", "MTG1",
         [&] {
             writeLines(monthFile("202612"), {december, eventOf("20261229", "0900", "new")});
         },
         false},
    };
    for (const bool reschedule : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reschedule ? "reschedule, " : "edit, ") + c.name);
            std::filesystem::remove(path(CR));
            prompt->clearRecords();
            loadWeek({december}, {january});
            choose(c.chosen);
            std::string dec, jan;
            // Runs the other program's change from inside the dialog, just before OK, then
            // snapshots the files as they stand at that moment.
            const auto meanwhile = [&] {
                c.otherProgram();
                dec = readFile(monthFile("202612"));
                jan = readFile(monthFile("202701"));
            };
            // The target date is 31 Dec for MTG1 and 4 Jan for MTG2.
            const QDate to =
                c.chosen == std::string("MTG1") ? QDate(2026, 12, 31) : QDate(2027, 1, 4);
            if (reschedule) {
                const auto ok = ScriptedEventDialogs::rescheduleOK(to, "1400", c.chosen);
                // The wrapper makes the external change happen while the reschedule dialog is
                // open, before its OK step runs.
                dialogs->addReschedule([=] {
                    meanwhile();
                    ok();
                });
                RescheduleEvent();
            } else {
                dialogs->addEditEvent(ScriptedEventDialogs::editEventOK([&](EventRecord& r) {
                    meanwhile();
                    r.DateEvent = FormatDate(to, "yyyymmdd");
                    r.TimeEvent = "1400";
                }));
                // Only the kept case reaches the question about notifying the others, so only that
                // case needs an answer queued.
                if (!c.gone) prompt->addAnswer("Yes");  // send the change to the others
                EditEvent();
            }

            if (c.gone) {
                EXPECT_EQ(readFile(monthFile("202612")), dec);
                EXPECT_EQ(readFile(monthFile("202701")), jan);
                ASSERT_EQ(prompt->records().size(), 1u);
                // The edit path reports under "Error" and the reschedule path under "Diary file
                // changed". Both texts contain the same sentence.
                EXPECT_EQ(prompt->records()[0].title, reschedule ? "Diary file changed" : "Error");
                EXPECT_NE(prompt->records()[0].text.find(
                              std::string("The event '") + c.chosen +
                              "' is no longer in the diary file - another program has changed "
                              "or deleted it. Nothing was changed."),
                          std::string::npos);
                EXPECT_FALSE(fileExists(path(CR)));
            } else {
                const auto moved = findDetails(recordsIn(monthFile("202612")), "MTG1");
                ASSERT_TRUE(moved);
                EXPECT_EQ(moved->DateEvent + " " + moved->TimeEvent, "20261231 1400");
                // The moved meeting and the added event both stay in December's file.
                EXPECT_EQ(recordsIn(monthFile("202612")).size(), 2u);
                EXPECT_TRUE(fileExists(path(CR)));
            }
        }
    }
}

TEST_F(EventOperationsTest, ReschedulingAMeetingWithinItsMonthWritesItsChangeWithoutAsking)
{
    const EventRecord m = meeting("20240115", "1000", "Board");
    loadJanuary({m});
    gintcur = 0;
    dialogs->addReschedule(
        ScriptedEventDialogs::rescheduleOK(QDate(2024, 1, 17), "1400", "Board moved"));

    RescheduleEvent();

    const auto jan = recordsIn(monthFile(Jan));
    ASSERT_EQ(jan.size(), 1u);
    EXPECT_EQ(jan[0].DateEvent, "20240117");
    EXPECT_EQ(jan[0].TimeEvent, "1400");
    // A reschedule within the month keeps the id, asks nothing, and still sends the change.
    EXPECT_EQ(jan[0].id, m.id);
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_NE(changeRequests().find("NEW " + lineOf(jan[0])), std::string::npos);
}

TEST_F(EventOperationsTest, ReschedulingIntoAnotherMonthMovesTheLineAndLoadsThatMonth)
{
    const EventRecord e = eventOf("20240115", "1000", "Dentist");
    loadJanuary({e, eventOf("20240116", "1000", "stays")});
    gintcur = 0;
    // The dialog loads March to show the chosen date.
    dialogs->addReschedule(
        ScriptedEventDialogs::rescheduleOK(QDate(2024, 3, 4), "0830", "Dentist"));

    RescheduleEvent();

    EXPECT_FALSE(findDetails(recordsIn(monthFile(Jan)), "Dentist"));
    EXPECT_TRUE(findDetails(recordsIn(monthFile(Jan)), "stays"));
    const auto march = recordsIn(monthFile("202403"));
    ASSERT_EQ(march.size(), 1u);
    // Moved to 4 Mar, the event takes the first id of that day in March's file.
    EXPECT_EQ(march[0].id, "D202403040001");
    EXPECT_EQ(glbRescheduleRecord.id, march[0].id);
    // After the reschedule, March is the main diary file, loaded to show the chosen date.
    EXPECT_EQ(glbMainDiaryFile, monthFile("202403"));
    // Dentist is not a meeting, so no change request is written.
    EXPECT_FALSE(fileExists(path(CR)));
}

TEST_F(EventOperationsTest, MoveEventToMonthWithItsEventGoneDeletesAndAddsNothing)
{
    const EventRecord e = eventOf("20240115", "1000", "Dentist");
    loadJanuary({eventOf("20240116", "1000", "stays")});
    const std::string before = readFile(monthFile(Jan));
    EventRecord moved = e;
    moved.DateEvent = "20240304";

    // The event is no longer in its month, so the move fails. January stays unchanged, March's
    // file is never created, and one prompt is shown.
    EXPECT_FALSE(MoveEventToMonth(e, moved));

    EXPECT_EQ(readFile(monthFile(Jan)), before);
    EXPECT_FALSE(fileExists(monthFile("202403")));
    EXPECT_EQ(prompt->records().size(), 1u);
}

}  // namespace
}  // namespace daybrook::test
