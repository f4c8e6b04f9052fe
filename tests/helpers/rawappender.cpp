// Appends lines to a raw usage log as Tidewire does, for the tests of Rawmill
// taking the log away meanwhile:
//   rawappender <program folder> <raw log> <count> <pause in microseconds>
// Line i has the caption "Caption <i>". Exits 0 when every line was written.
#include <unistd.h>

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
    const int count = std::atoi(argv[3]);
    const int pause = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        WriteLogToFile(rawLog, "Caption " + std::to_string(i), 77, 0, "jsmith");
        ::usleep(static_cast<useconds_t>(pause));
    }
    // A line that could not be written went to error.log instead.
    return fileExists(joinPath(argv[1], "error.log")) ? 1 : 0;
}
