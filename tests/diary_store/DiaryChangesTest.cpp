#include "DiaryStoreEnv.h"
#include "diary_store/DiaryChanges.h"
#include "platform/Append.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

const std::string Marked = std::string(ChangeMarker::ChangedLine) + "\r\n";

// Turns the move's probe off again whatever a test does.
struct ProbeOff {
    ~ProbeOff() { setMoveProbe({}); }
};

class DiaryChangesTest : public DiaryStoreEnv {
protected:
    std::string month(const std::string& yyyymm) const { return path("D" + yyyymm + ".dat"); }
    std::string marker(const std::string& yyyymm) const
    {
        return path("D" + yyyymm + ".dat.dataChanged");
    }
};

TEST_F(DiaryChangesTest, AnAddIsMarkedOnlyWhenItsLineStandsAndLeavesTheCurrentFileAlone)
{
    writeFile(month("200112"), "\r\n" + ev("D200112050001", "Dentist"));
    glbCurrentDiaryFile = month("200201");

    EventRecord added = newEvent("20011205", "Walk");
    ASSERT_TRUE(addEvent(added));
    EXPECT_EQ(added.id, "D200112050002");
    EXPECT_EQ(readFile(month("200112")),
              "\r\n" + ev("D200112050001", "Dentist") + ev("D200112050002", "Walk"));
    EXPECT_EQ(readFile(marker("200112")), Marked);
    EXPECT_EQ(glbCurrentDiaryFile, month("200201"));

    // What does not stand leaves neither a line nor a marker.
    std::remove(marker("200112").c_str());
    const std::string before = readFile(month("200112"));
    for (EventRecord refused : {newEvent("20011205", "Walk"), newEvent("2001125", "no date")}) {
        SCOPED_TRACE(refused.details);
        const std::string id = refused.id;
        EXPECT_FALSE(addEvent(refused));
        EXPECT_EQ(refused.id, id);
        EXPECT_EQ(readFile(month("200112")), before);
        EXPECT_FALSE(fileExists(marker("200112")));
    }
    EXPECT_TRUE(addEvent(added = newEvent("20011206", "unmarked"), Mark::No));
    EXPECT_FALSE(fileExists(marker("200112")));
}

// The move's own faults: whichever step fails, both months are as they were
// and neither has a marker. The source here is a save of the loaded month
// that really fails, so the loaded records must keep the event too.
TEST_F(DiaryChangesTest, AMoveThatFailsAtAnyStepLeavesBothMonthsAsTheyWere)
{
    ProbeOff off;
    const std::string december =
        "\r\n" + ev("D200112050001", "Dentist") + ev("D200112050002", "Walk");
    const std::string january = ev("D200201030001", "Taxes");
    struct Case {
        const char* name;
        MoveStep step;
        bool realSaveFailure;  // the step runs and its write fails
    };
    const Case cases[] = {
        {"destination write", MoveStep::DestinationWrite, false},
        {"destination check", MoveStep::DestinationCheck, false},
        {"source delete skipped", MoveStep::SourceDelete, false},
        {"source save fails", MoveStep::SourceDelete, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(month("200112"), december);
        writeFile(month("200201"), january);
        for (const char* m : {"200112", "200201"}) std::remove(marker(m).c_str());
        LoadDiaryData(QDate(2001, 12, 5));
        const auto loaded = glbDiaryEvents;
        const std::int32_t index = FindRecordIndexByID("D200112050001");
        setMoveProbe([&](MoveStep step) {
            if (step != c.step) return true;
            if (c.realSaveFailure) injectWriteFailure(1);  // the save's first write
            return c.realSaveFailure;
        });

        EventRecord moved = glbDiaryEvents[std::size_t(index)];
        moved.DateEvent = "20020104";
        MoveStep failedAt{};
        EXPECT_FALSE(moveEvent(
            moved, [&] { return deleteLoadedEvent(index); }, &failedAt));
        injectWriteFailure(0);

        EXPECT_EQ(failedAt, c.step);
        EXPECT_EQ(moved.id, "D200112050001");
        EXPECT_EQ(readFile(month("200112")), december);
        EXPECT_EQ(readFile(month("200201")), january);
        EXPECT_FALSE(fileExists(marker("200112")));
        EXPECT_FALSE(fileExists(marker("200201")));
        EXPECT_EQ(glbDiaryEvents, loaded);
        EXPECT_NE(logText().find("moveEvent - "), std::string::npos);
    }

    // Without a fault it moves, and only now are both months marked.
    setMoveProbe({});
    LoadDiaryData(QDate(2001, 12, 5));
    EventRecord moved = glbDiaryEvents[std::size_t(FindRecordIndexByID("D200112050001"))];
    moved.DateEvent = "20020104";
    ASSERT_TRUE(
        moveEvent(moved, [] { return deleteLoadedEvent(FindRecordIndexByID("D200112050001")); }));
    EXPECT_EQ(moved.id, "D200201040001");
    EXPECT_EQ(readFile(month("200112")), ev("D200112050002", "Walk"));
    EXPECT_EQ(readFile(month("200201")), january + ev("D200201040001", "Dentist"));
    EXPECT_EQ(readFile(marker("200112")), Marked);
    EXPECT_EQ(readFile(marker("200201")), Marked);
}

// A source that another program emptied meanwhile has let the event go: the
// move stands even though the save of the loaded month failed.
TEST_F(DiaryChangesTest, ADeleteOfAnEventItsFileNoLongerHoldsCountsAsDone)
{
    writeFile(month("200112"), ev("D200112050001", "Dentist") + ev("D200112050002", "Walk"));
    LoadDiaryData(QDate(2001, 12, 5));
    writeFile(month("200112"), ev("D200112050002", "Walk"));
    injectWriteFailure(1);
    EXPECT_TRUE(deleteLoadedEvent(FindRecordIndexByID("D200112050001")));
    injectWriteFailure(0);
    EXPECT_LT(FindRecordIndexByID("D200112050001"), 0);
}

TEST_F(DiaryChangesTest, ALineFileSaveKeepsWhatAnotherProgramAddedAndAppliesOnlyItsOwnChanges)
{
    const std::string tasks = path("tasks.dat");
    const std::string a = ev("D200112050001", "a"), b = ev("D200112050002", "b");
    const std::string theirs = ev("D200112050003", "theirs");
    const auto strip = [](const std::string& line) { return line.substr(0, line.size() - 2); };

    // Never read: the file becomes the lines alone.
    writeFile(tasks, theirs);
    int error = 0;
    ASSERT_TRUE(saveLinesMerged(tasks, {strip(a), strip(b)}, error));
    EXPECT_EQ(readFile(tasks), a + b);
    EXPECT_EQ(readFile(path("tasks.dat.dataChanged")), Marked);

    // Read, then another program adds a line while this one deletes b.
    rememberLoadedLines(tasks, readFile(tasks));
    ASSERT_TRUE(appendToFile(tasks, theirs));
    ASSERT_TRUE(saveLinesMerged(tasks, {strip(a)}, error));
    EXPECT_EQ(readFile(tasks), a + theirs);

    // A failed write leaves file and marker as they were.
    const std::string before = readFile(tasks);
    const std::string markedBefore = readFile(path("tasks.dat.dataChanged"));
    injectRenameFailure(1);
    EXPECT_FALSE(saveLinesMerged(tasks, {}, error));
    injectRenameFailure(0);
    EXPECT_EQ(readFile(tasks), before);
    EXPECT_EQ(readFile(path("tasks.dat.dataChanged")), markedBefore);
}

TEST_F(DiaryChangesTest, TheMarkerKnowsItsNamesForTheSender)
{
    const ChangeMarker mine(month("200112"));
    EXPECT_EQ(mine.path(), marker("200112"));
    EXPECT_EQ(mine.name(), "D200112.dat.dataChanged");
    EXPECT_EQ(mine.dataName(), "D200112.dat");

    const struct {
        const char* name;
        const char* dataName;  // nullptr: not a marker's name
    } cases[] = {
        {"D200112.dat.dataChanged", "D200112.dat"},
        {"tasks.dat.DATACHANGED", "tasks.dat"},
        {".D200112.dat.dataChanged", nullptr},
        {".dataChanged", nullptr},
        {"D200112.dat", nullptr},
        {"D200112.dat.dataChanged.1.sending", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = ChangeMarker::fromName(c.name);
        ASSERT_EQ(found.has_value(), c.dataName != nullptr);
        if (found) {
            EXPECT_EQ(found->dataName(), c.dataName);
            EXPECT_EQ(found->path(), path(c.name));
        }
    }
    bool runs = true;
    const auto left =
        ChangeMarker::fromTakenName(".D200112.dat.dataChanged.999999999.sending", runs);
    ASSERT_TRUE(left);
    EXPECT_FALSE(runs);
    EXPECT_EQ(left->name(), "D200112.dat.dataChanged");
    EXPECT_EQ(left->takenPath(), path(".D200112.dat.dataChanged.999999999.sending"));
    for (const char* other : {".D200112.dat.dataChanged.x1.sending", ".D200112.dat.sending",
                              "D200112.dat.dataChanged.1.sending"})
        EXPECT_FALSE(ChangeMarker::fromTakenName(other, runs)) << other;
}

}  // namespace
}  // namespace daybrook::test
