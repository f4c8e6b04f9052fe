#include <QTreeWidget>

#include "ViewsEnv.h"
#include "almanor/views/modTasks.h"
#include "common/FaultTable.h"
#include "diary_store/DiaryStoreState.h"

namespace daybrook::test {
namespace {

class TaskSaveFaultTest : public ViewsEnv {};

// The task file and its change marker: failed at the marker, the write, the
// rename or a lock, the file keeps its old tasks and gets no new marker.
TEST_F(TaskSaveFaultTest, TaskFileStaysWholeWhenAnyStepFails)
{
    const std::string data = folder() + "/data/";
    const std::string marker = path("tasks.dat.dataChanged");
    QTreeWidget list;
    bool markerBefore = false;
    const auto setup = [&] {
        freshFolder(data);
        diaryStore().reset();  // the list was never loaded from this file
        glbTaskFile = data + "tasks.dat";
        std::remove(marker.c_str());
        if (markerBefore) writeFile(marker, "an earlier change\r\n");
        writeFile(glbTaskFile, FormatRecordLine(eventOf("20240110", "0900", "old task"),
                                                std::string(1, RecordSeparator), "") +
                                   "\r\n");
        list.clear();
        for (const char* details : {"first", "second", "third"})
            AddTaskRow(&list, eventOf("20240110", "0900", details), glbTaskHeadings);
    };
    const auto run = [&] { return std::optional<bool>(SaveTasks(&list)); };
    runFaultCase({"task save", {data + "tasks.dat"}, false, marker, setup, run, nullptr});

    // A marker that stood before the save stays, as it was when the save
    // failed: the file and the marker change together or not at all.
    markerBefore = true;
    runFaultCase({"task save beside an earlier marker",
                  {data + "tasks.dat", marker},
                  true,
                  "",
                  setup,
                  run,
                  [&](std::optional<bool>) { EXPECT_TRUE(fileExists(marker)); }});
}

}  // namespace
}  // namespace daybrook::test
