// Writes keys into a settings file, for the test of several programs writing
// one file at once: iniwriter <file> <prefix> <count>
#include <cstdlib>
#include <string>

#include "platform/Ini.h"

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    const std::string file = argv[1];
    const std::string prefix = argv[2];
    const int count = std::atoi(argv[3]);
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        if (!daybrook::profileWrite(file, "Shared", prefix + std::to_string(i),
                                    "value" + std::to_string(i)))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
