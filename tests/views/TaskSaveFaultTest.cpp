#include <QTreeWidget>

#include "ViewsEnv.h"
#include "almanor/views/modTasks.h"
#include "common/FaultTable.h"

namespace daybrook::test {
namespace {

class TaskSaveFaultTest : public ViewsEnv {};

// The task file is written row by row: failed at any row, the rename or
// the lock, it keeps its old tasks and gets no marker.
TEST_F(TaskSaveFaultTest, TaskFileStaysWholeWhenAnyStepFails)
{
    const std::string data = folder() + "/data/";
    const std::string marker = path("tasks.dat.dataChanged");
    QTreeWidget list;
    FaultCase save{"task save",
                   {data + "tasks.dat"},
                   false,
                   marker,
                   [&] {
                       freshFolder(data);
                       glbTaskFile = data + "tasks.dat";
                       std::remove(marker.c_str());
                       writeFile(glbTaskFile,
                                 FormatRecordLine(eventOf("20240110", "0900", "old task"),
                                                  std::string(1, RecordSeparator), "") +
                                     "\r\n");
                       list.clear();
                       for (const char* details : {"first", "second", "third"})
                           AddTaskRow(&list, eventOf("20240110", "0900", details), glbTaskHeadings);
                   },
                   [&] { return std::optional<bool>(SaveTasks(&list)); },
                   nullptr};
    runFaultCase(save);
}

}  // namespace
}  // namespace daybrook::test
