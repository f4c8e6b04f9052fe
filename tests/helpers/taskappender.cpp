// Appends tasks to a task file as another program of the suite would (one
// line at a time, under the file's lock), for the tests of a program saving
// its task list while another adds to the file:
//   taskappender <task file> <count> <tag>
// Task i has the details "<tag> <i>". Exits 0 when every task was appended.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "diary_store/modPIM_Interface.h"
#include "platform/Append.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

using namespace daybrook;

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    const std::string file = argv[1];
    const int count = std::atoi(argv[2]);
    const std::string tag = argv[3];
    setProgramFolder(folderOf(file));
    setProgramName("taskappender");

    int added = 0;
    for (int i = 0; i < count; ++i) {
        EventRecord r;
        r.DateEvent = "20240301";
        r.Reference = "Helper";
        r.length = "15";
        r.details = tag + " " + std::to_string(i);
        const std::string line = FormatRecordLine(r, std::string(1, RecordSeparator), "");
        if (appendToFile(file, line + "\r\n")) ++added;
    }
    std::printf("%d\n", added);
    return added == count ? 0 : 1;
}
