// Appends lines to a raw usage log as Tidewire does, for the tests of Rawmill
// taking the log away meanwhile:
//   rawappender <program folder> <raw log> <stop file> <pause in microseconds>
// Line i has the caption "Caption <i>". It appends until the stop file is
// there, then prints how many lines it wrote and exits 0 when every one of
// them was written.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

using namespace daybrook;

int main(int argc, char** argv)
{
    if (argc != 5) return 2;
    setProgramFolder(argv[1]);
    setProgramName("rawappender");
    const std::string rawLog = argv[2];
    const std::string stopFile = argv[3];
    const int pause = std::atoi(argv[4]);
    // A bound so that a test gone astray cannot fill the disk.
    const int most = 1000000;
    int count = 0;
    while (count < most && !fileExists(stopFile)) {
        WriteLogToFile(rawLog, "Caption " + std::to_string(count), 77, 0, "jsmith");
        ++count;
        ::usleep(static_cast<useconds_t>(pause));
    }
    std::printf("%d\n", count);
    // A line that could not be written went to error.log instead.
    return fileExists(joinPath(argv[1], "error.log")) ? 1 : 0;
}
