// Books meetings as Gatherly does, for the tests of the server taking
// ADD.TXT away meanwhile:
//   bookingappender <user folder> <attendee> <count> <pause in microseconds>
// Booking i is one request line for the attendee with the details
// "Booking <i>", appended under the file's lock, then a "done" line in
// ADD.TXT.OK. Exits 0 when every booking was written.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Append.h"
#include "platform/Files.h"

using namespace daybrook;

int main(int argc, char** argv)
{
    if (argc != 5) return 2;
    const std::string requests = joinPath(argv[1], "ADD.TXT");
    const std::string attendee = argv[2];
    const int count = std::atoi(argv[3]);
    const int pause = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        const std::string fields[15] = {
            "", "20000105", "Meeting", "0930",       "60",
            "", "",         "",        "",           "",
            "", "",         "",        "Lunch Room", "Booking " + std::to_string(i)};
        std::string line = attendee + '\x1f';
        for (const std::string& field : fields) line += field + '\x1f';
        if (!appendToFile(requests, line + "\r\n")) return 1;
        if (!appendToFile(requests + ".OK", "done\r\n")) return 1;
        ::usleep(static_cast<useconds_t>(pause));
    }
    return 0;
}
