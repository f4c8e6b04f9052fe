/*
 * Tests SaveDiaryArray and the record operations that save through it, against month files under
 * DiaryStoreEnv's path(). Each test writes a month file and loads it with LoadDiaryData into
 * glbDiaryEvents. It then changes memory or the file, saves, and checks the file bytes, the marker
 * file written beside each saved month, the log, and the questions the prompt recorded. Scripted
 * answers and injectRenameFailure steer the save into its branches. These cover duplicate ids, an
 * oversized file, failed writes and the memory dump, changes another program made since the load,
 * and weeks that span two months.
 */
#include <QDir>
#include <csignal>
#include <optional>

#include "DiaryStoreEnv.h"
#include "platform/Append.h"
#include "platform/Files.h"
#include "platform/Signals.h"

namespace daybrook::test {
namespace {

// The exact text each successful save appends to a saved month's marker file, so three saves leave
// three copies.
const std::string Marker =
    "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n";

class SaveTest : public DiaryStoreEnv {
protected:
    std::string dec() const { return path("D200112.dat"); }
    std::string marker(const std::string& name = "D200112.dat") const
    {
        // A month's marker is its file name with ".dataChanged" appended.
        return path(name + ".dataChanged");
    }
    void loadDecember(const std::string& content)
    {
        writeFile(dec(), content);
        // Loading for 5 December 2001 makes that month's file the loaded month.
        LoadDiaryData(QDate(2001, 12, 5));
    }
};

TEST_F(SaveTest, WritesTheRecordsSortedWithoutEmptyLinesAndMarksEverySave)
{
    glbLogLevel = 3;
    // The records are out of id order after the leading empty line, so the save's sorting shows in
    // the file.
    loadDecember("\r\n" + ev("D200112050003", "three") + ev("D200112050001", "one") +
                 ev("D200112050002", "two"));
    ASSERT_EQ(glbDiaryEvents.size(), 5u);  // the empty first line and the spare are blank

    // Each save rewrites the same sorted file and adds one more marker copy.
    for (int save = 1; save <= 3; ++save) ASSERT_TRUE(SaveDiaryArray());
    // The saved file is sorted by id and has no leading empty line.
    EXPECT_EQ(readFile(dec()), ev("D200112050001", "one") + ev("D200112050002", "two") +
                                   ev("D200112050003", "three"));
    EXPECT_EQ(readFile(marker()), Marker + Marker + Marker);

    const std::string log = logText();
    EXPECT_NE(log.find(",Made warning file " + marker() + " for Tidewire to save the diary file " +
                       dec() + "\r\n"),
              std::string::npos);
    // The count covers only the three events, not the blank entries.
    EXPECT_NE(log.find(",SaveDiaryData saved  3 records to " + dec()), std::string::npos);
    EXPECT_NE(log.find(",SaveDiaryArray - ID( 0)  = Null"), std::string::npos);
    const std::string hyphens(41, '-');
    const std::string oneSave = "20000101,09:05:07," + hyphens + dec() + "\r\n" +
                                "20000101,09:05:07,SAVING DATA TO " + dec() + "\r\n" +
                                "20000101,09:05:07," + hyphens + dec() + "\r\n";
    // Every save writes the same three stamped lines to single-save.log, so three saves give three
    // copies.
    EXPECT_EQ(readFile(path("single-save.log")), oneSave + oneSave + oneSave);
}

TEST_F(SaveTest, DeletingTheOnlyEventLeavesAnEmptyFileAndAMarker)
{
    loadDecember("\r\n" + ev("D200112050001", "only"));
    // Deleting an index past the loaded entries fails and saves nothing, so no marker appears.
    EXPECT_FALSE(DeleteDiaryRecord(7));
    EXPECT_FALSE(fileExists(marker()));

    // Deleting the only event saves at once: the file becomes empty and gets a marker, and memory
    // keeps only the blank entry.
    ASSERT_TRUE(DeleteDiaryRecord(1));
    EXPECT_EQ(glbDiaryEventCount, 1);
    EXPECT_EQ(readFile(dec()), "");
    EXPECT_EQ(readFile(marker()), Marker);
}

TEST_F(SaveTest, DuplicateIdentifiersAreAskedAboutUnlessTheSecondIsAUsageEvent)
{
    struct Case {
        std::string secondReference, answer;
        bool asked, bothKept;
    };
    // A second record with the same id is kept without asking when its Reference is "Usage".
    // Otherwise the user is asked: "Yes" deletes it and "No" keeps both.
    const std::vector<Case> cases = {
        {"Usage", "", false, true},
        {"Phone", "Yes", true, false},
        {"Phone", "No", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondReference + " " + c.answer);
        const std::string first = ev("D200112050001", "first");
        const std::string second = ev("D200112050001", "second", c.secondReference);
        loadDecember(second + first);
        prompt->clearRecords();
        if (!c.answer.empty()) prompt->addAnswer(c.answer);

        ASSERT_TRUE(SaveDiaryArray());
        ASSERT_EQ(prompt->records().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(prompt->records()[0].title, "Duplicate ID Found");
            // The question quotes the duplicate's line without its trailing CR LF.
            EXPECT_EQ(prompt->records()[0].text,
                      second.substr(0, second.size() - 2) +
                          " has duplicate id - do you want to delete it ?");
        }
        EXPECT_EQ(readFile(dec()), c.bothKept ? first + second : first);
    }
    EXPECT_NE(
        logText().find(",User deleted duplicate ID#" + ev("D200112050001", "first").substr(0, 40)),
        std::string::npos);
}

TEST_F(SaveTest, AFileLargeForTheNumberOfRecordsIsOnlyOverwrittenWhenTheUserAgrees)
{
    // Eight events, the empty first line and the spare: the last index is 9,
    // so a file above 9 x 250 = 2,250 bytes gets the question.
    auto content = [](std::size_t size) {
        // The content lambda builds a file of exactly size bytes by padding the last event's
        // details with x characters.
        std::string text = "\r\n";
        for (int i = 1; i <= 7; ++i) text += ev("D20011205000" + std::to_string(i), "event");
        const std::string last = ev("D200112050008", "");
        return text + ev("D200112050008", std::string(size - text.size() - last.size(), 'x'));
    };
    struct Case {
        std::size_t size;
        std::string answer;
        bool asked, saved;
    };
    // 2,250 bytes is at the limit and is saved without asking. At 2,600 bytes, "Cancel" leaves the
    // file untouched and makes no marker, while "OK" saves.
    const std::vector<Case> cases = {
        {2250, "", false, true}, {2600, "Cancel", true, false}, {2600, "OK", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + c.answer);
        // Removes the previous case's marker so that its existence reflects only this save.
        std::remove(marker().c_str());
        const std::string before = content(c.size);
        loadDecember(before);
        ASSERT_EQ(glbDiaryEvents.size(), 10u);
        prompt->clearRecords();
        if (!c.answer.empty()) prompt->addAnswer(c.answer);

        EXPECT_EQ(SaveDiaryArray(), c.saved);
        ASSERT_EQ(prompt->records().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(prompt->records()[0].title,
                      "Warning the number of events seems a little low to be overwriting such a "
                      "large file");
        }
        // The file is unchanged exactly when the save was declined.
        EXPECT_EQ(readFile(dec()) == before, !c.saved);
        EXPECT_EQ(fileExists(marker()), c.saved);
    }
}

TEST_F(SaveTest, AFailedWriteLeavesTheMonthAsItWasAndMakesNoMarker)
{
    const std::string before = "\r\n" + ev("D200112050001", "one");
    for (const std::string answer : {"Yes", "No"}) {
        SCOPED_TRACE(answer);
        loadDecember(before);
        glbDiaryEvents[1].details = "changed";
        // The new month cannot be put in place.
        prompt->clearRecords();
        prompt->addAnswer(answer);
        // The first rename, which puts the new month in place, fails until the count is reset to
        // 0.
        injectRenameFailure(1);

        EXPECT_FALSE(SaveDiaryArray());
        injectRenameFailure(0);
        // With either answer the month file keeps its old bytes and no marker is made.
        EXPECT_EQ(readFile(dec()), before);
        EXPECT_FALSE(fileExists(marker()));
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].title, "Error Saving Diary Datafile :" + dec());
        EXPECT_EQ(prompt->records()[0].text,
                  "An error occurred while saving the diary file. Err#5 = Input/output error\r\n"
                  " Press 'Yes' to try and continue, or press 'No' to abort changes");
    }
    // The next save goes through.
    ASSERT_TRUE(SaveDiaryArray());
    EXPECT_EQ(readFile(dec()), ev("D200112050001", "changed"));
}

TEST_F(SaveTest, TheLoadedMonthIsSavedWhateverFileAnAddTouchedMeanwhile)
{
    loadDecember("\r\n" + ev("D200112050001", "one"));
    // The event is dated January 2002, so AddDiaryRecord writes it to January's file and makes
    // that the current file.
    EventRecord january = newEvent("20020110", "moved");
    ASSERT_TRUE(AddDiaryRecord(january));
    ASSERT_EQ(glbCurrentDiaryFile, path("D200201.dat"));
    const std::string januaryBefore = readFile(path("D200201.dat"));

    glbDiaryEvents[1].details = "edited";
    // The save still writes December, the loaded month, and logs a warning. January's file is left
    // alone and gets no marker.
    ASSERT_TRUE(SaveDiaryArray());
    EXPECT_NE(logText().find(",Warning - may be saving to wrong spot"), std::string::npos);
    EXPECT_EQ(readFile(dec()), ev("D200112050001", "edited"));
    EXPECT_EQ(readFile(path("D200201.dat")), januaryBefore);
    EXPECT_FALSE(fileExists(marker("D200201.dat")));
}

// Another program appended a line and deleted one since the load; this
// program edits one record and deletes another. Each side's changes stand.
TEST_F(SaveTest, OwnChangesApplyToTheFileAsItIsNow)
{
    loadDecember("\r\n" + ev("D200112050001", "one") + ev("D200112050002", "two") +
                 ev("D200112050003", "three"));
    // Rewrites the file behind the load: record 2 is gone and record 4 is new.
    writeFile(dec(), "\r\n" + ev("D200112050001", "one") + ev("D200112050003", "three") +
                         ev("D200112050004", "theirs"));

    glbDiaryEvents[1].details = "one edited";
    // Deleting record 3 saves the month: the edit to record 1 is applied, record 4 from the other
    // program stays, and records 2 and 3 stay deleted.
    ASSERT_TRUE(DeleteDiaryRecord(3));
    const std::string expected = ev("D200112050001", "one edited") + ev("D200112050004", "theirs");
    EXPECT_EQ(readFile(dec()), expected);

    // Saving again neither drops their line nor brings back the one they deleted.
    ASSERT_TRUE(SaveDiaryArray());
    EXPECT_EQ(readFile(dec()), expected);
}

TEST_F(SaveTest, ANewEventWhoseIdentifierWasTakenMeanwhileGetsTheNextOne)
{
    loadDecember("\r\n" + ev("D200112050001", "one"));
    // A new event in the loaded month, as the event operations make one.
    glbDiaryEvents.resize(3);
    glbDiaryEvents[2] = newEvent("20011205", "mine");
    // GetUniqueID takes the next id not used in the file as it stands, here D200112050002.
    glbDiaryEvents[2].id = GetUniqueID(dec(), QDate(2001, 12, 5), "\x1f");
    ASSERT_EQ(glbDiaryEvents[2].id, "D200112050002");

    EventRecord theirs = newEvent("20011205", "theirs");
    // The other program's add takes the same id, since the file still holds only D200112050001.
    ASSERT_TRUE(AddDiaryRecord(theirs));
    ASSERT_EQ(theirs.id, "D200112050002");

    ASSERT_TRUE(SaveDiaryArray());
    // The save finds D200112050002 taken in the file and moves the event in memory to the next
    // free id.
    EXPECT_EQ(glbDiaryEvents[2].id, "D200112050003");
    EXPECT_EQ(readFile(dec()), ev("D200112050001", "one") + ev("D200112050002", "theirs") +
                                   ev("D200112050003", "mine"));
}

// This program and another both changed one event since the load: the
// file's version keeps the identifier, ours is filed under the next one of
// its date, so that neither change is lost and no identifier stands twice.
TEST_F(SaveTest, AnEventChangedHereAndByAnotherProgramKeepsBothUnderTwoIdentifiers)
{
    loadDecember("\r\n" + ev("D200112050001", "one") + ev("D200112050002", "two"));
    writeFile(dec(),
              "\r\n" + ev("D200112050001", "one, changed elsewhere") + ev("D200112050002", "two"));
    glbDiaryEvents[1].details = "one, changed here";

    // Record 1 differs from its loaded version both in memory and in the file, so the file keeps
    // its version and ours is saved under the next free id.
    ASSERT_TRUE(SaveDiaryArray());
    EXPECT_EQ(glbDiaryEvents[1].id, "D200112050003");
    EXPECT_EQ(readFile(dec()), ev("D200112050001", "one, changed elsewhere") +
                                   ev("D200112050002", "two") +
                                   ev("D200112050003", "one, changed here"));
    EXPECT_NE(logText().find("SaveDiaryArray - ID D200112050001 was changed by another program "
                             "meanwhile - one, changed here saved as D200112050003"),
              std::string::npos);
    // The conflict is only logged, with no question asked.
    EXPECT_TRUE(prompt->records().empty());
    // Saved again, each stays once.
    const std::string saved = readFile(dec());
    // A second save leaves the bytes as they are, with no further copies.
    ASSERT_TRUE(SaveDiaryArray());
    EXPECT_EQ(readFile(dec()), saved);
}

class TwoMonthSaveTest : public SaveTest {
protected:
    // A week from 28 February to 6 March, February the main month.
    void loadWeek()
    {
        writeFile(path("D200102.dat"), "\r\n" + ev("D200102280001", "february"));
        writeFile(path("D200103.dat"), "\r\n" + ev("D200103010001", "march"));
        // Seven days from 28 February run into March, so March's file is loaded as the extra
        // month.
        glbNumDaysToDisplay = 7;
        LoadDiaryData(QDate(2001, 2, 28));
        ASSERT_TRUE(gBoolExtraDiaryDataLoaded);
        ASSERT_EQ(glbExtraDiaryFile, path("D200103.dat"));
    }
};

TEST_F(TwoMonthSaveTest, EachRecordGoesToTheFileOfItsMonth)
{
    loadWeek();
    // Moved within the week: from 28 February to 2 March.
    glbDiaryEvents[1].DateEvent = "20010302";
    // The moved record's line, formatted before the save, as March's file must then hold it.
    const std::string moved = FormatRecordLine(glbDiaryEvents[1], "\x1f", "") + "\r\n";
    // Another program adds to March meanwhile.
    appendToFile(path("D200103.dat"), ev("D200103050001", "theirs"));
    ASSERT_TRUE(SaveDiaryArray());

    // February keeps only its empty first line. March is sorted by id, so the moved record with
    // its February id comes first.
    EXPECT_EQ(readFile(path("D200102.dat")), "\r\n");
    EXPECT_EQ(readFile(path("D200103.dat")),
              "\r\n" + moved + ev("D200103010001", "march") + ev("D200103050001", "theirs"));
    EXPECT_EQ(readFile(marker("D200102.dat")), Marker);
    EXPECT_EQ(readFile(marker("D200103.dat")), Marker);
    EXPECT_NE(logText().find(",Saving Multiple months data to " + path("D200102.dat") + " and  " +
                             path("D200103.dat")),
              std::string::npos);

    // With the extra month pointing at the main file, the save refuses with an error instead of
    // writing.
    glbExtraDiaryFile = glbMainDiaryFile;
    EXPECT_FALSE(SaveDiaryArray());
    ASSERT_FALSE(prompt->records().empty());
    EXPECT_EQ(prompt->records().back().text,
              "ERROR - trying to save multiple months to the same file - aborting");
}

TEST_F(TwoMonthSaveTest, AFailureChangesNeitherFileAndOffersTheMemoryDump)
{
    loadWeek();
    const std::string february = readFile(path("D200102.dat"));
    const std::string march = readFile(path("D200103.dat"));
    glbDiaryEvents[1].DateEvent = "20010302";  // moves between the two files
    // February is put in place, March cannot be.
    prompt->addAnswer("Yes");
    // The second rename fails: February's file is put in place, March's is not, yet afterwards
    // both files must hold their old bytes.
    injectRenameFailure(2);

    EXPECT_FALSE(SaveDiaryArray());
    injectRenameFailure(0);
    EXPECT_EQ(readFile(path("D200102.dat")), february);
    EXPECT_EQ(readFile(path("D200103.dat")), march);
    EXPECT_FALSE(fileExists(marker("D200102.dat")));
    EXPECT_FALSE(fileExists(marker("D200103.dat")));

    // Two notices are recorded: the save error, answered "Yes", then the report that memory was
    // dumped.
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, "Diary - Problem saving Database file ");
    const std::string dump = path("D000101.DAT");
    // The dump holds a stamped heading, then the line of each record in memory: the moved record
    // and March's record, 2 in all.
    EXPECT_EQ(readFile(dump), "Dumped Diary Database from Memory on 2000-01-01 09:05:07\r\n" +
                                  FormatRecordLine(glbDiaryEvents[1], "\x1f", "") + "\r\n" +
                                  ev("D200103010001", "march"));
    EXPECT_EQ(prompt->records()[1].title, "Dump Memory Completed");
    EXPECT_EQ(prompt->records()[1].icon, PromptIcon::Information);
    EXPECT_EQ(prompt->records()[1].text,
              "Saved  2 records to the file " + dump + "\r\nYou can now re-index the database");
}

// A line break, character 31 or NUL in any text of a record in memory is
// a blank in its line: once saved, the loaded record is what a load of the
// file reads, in a save of one month as of two.
TEST_F(TwoMonthSaveTest, ASavedRecordIsKeptAsItsFileHoldsIt)
{
    // Holds CR LF, the separator, NUL, a lone CR and a lone LF. The NUL is appended as a char so
    // that it stays in the string.
    const std::string typed = std::string(
                                  "a\r\nb\x1f"
                                  "c") +
                              '\0' + "d\re\n";
    for (const bool twoMonths : {false, true}) {
        SCOPED_TRACE(twoMonths ? "two months" : "one month");
        if (twoMonths)
            loadWeek();
        else
            loadDecember("\r\n" + ev("D200112050001", "one"));
        EventRecord& r = glbDiaryEvents[1];
        // Every text field except the id, dates, times and length gets the typed bytes.
        for (std::string* field : {&r.Reference, &r.Action, &r.ContactID, &r.url, &r.JobToDoID,
                                   &r.Priority, &r.status, &r.ActionToPerform, &r.details})
            *field = typed;
        ASSERT_TRUE(SaveDiaryArray());

        EventRecord filed;
        // Reads back the line in the main month's file that starts with the record's id.
        forEachLine(readFile(glbMainDiaryFile), [&](std::string_view line) {
            if (line.compare(0, r.id.size(), r.id) == 0) ParseRecordLine(line, filed);
        });
        // Each of the seven control bytes becomes one blank: "a\r\nb\x1fc\0d\re\n" files as "a  b
        // c d e ".
        EXPECT_EQ(filed.details, "a  b c d e ");
        // The save also blanks the record in memory, so it equals what the file holds.
        EXPECT_EQ(r, filed);
    }
}

// Unseen on the way out of a log-off the question is declined, as every
// question is then; the copy of memory is still made, since it changes no
// diary and keeps what the save could not write.
TEST_F(TwoMonthSaveTest, AFailureOnTheWayOutOfASignalStillDumpsTheMemory)
{
    loadWeek();
    glbDiaryEvents[1].DateEvent = "20010302";
    injectRenameFailure(2);
    std::optional<bool> saved;
    // The save runs from the termination handler. The test raises SIGTERM and waits up to 5,000 ms
    // for it to finish.
    onTerminationSignal([&] { saved = SaveDiaryArray(); });
    std::raise(SIGTERM);
    EXPECT_TRUE(waitFor([&] { return saved.has_value(); }, 5000));
    onTerminationSignal(nullptr);
    // Puts both signals back to default handling so that later tests are not caught by the
    // handler.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    injectRenameFailure(0);

    EXPECT_EQ(saved, std::optional<bool>(false));
    // No question was shown, yet the dump still holds March's record.
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_NE(readFile(path("D000101.DAT")).find(ev("D200103010001", "march")), std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
