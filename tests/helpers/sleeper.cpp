// Sleeps (1000 ms unless a number of milliseconds is given), so that tests
// can start a real process and wait for it. When DAYBROOK_SLEEPER_MARKER
// names a file, one line with the program's path and arguments is appended
// to it first, which shows that and how it was started.
// DAYBROOK_SLEEPER_MS gives the sleep when no argument does. When
// DAYBROOK_SLEEPER_INI holds "file|section|key|value" (more
// "|section|key|value" groups may follow), those keys are written into that
// settings file after the sleep, as a configuration program does on closing.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Append.h"
#include "platform/Files.h"
#include "platform/Ini.h"

namespace {

// The keys of DAYBROOK_SLEEPER_INI written; false when one could not be.
bool writeIniKeys(const std::string& keys)
{
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t bar = keys.find('|', from);
        parts.push_back(keys.substr(from, bar == std::string::npos ? bar : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    bool ok = true;
    for (std::size_t i = 1; i + 2 < parts.size(); i += 3)
        ok = daybrook::profileWrite(parts[0], parts[i], parts[i + 1], parts[i + 2]) && ok;
    return ok;
}

// A test waits for the marker to appear and then reads it: the first line
// comes whole into a new marker (written aside and linked in), a later one
// in a single append. A link never replaces a marker that a sleeper started
// at the same moment made: its line would be lost.
void noteStart(const std::string& marker, const std::string& line)
{
    const std::string aside =
        daybrook::joinPath(daybrook::folderOf(marker),
                           "." + daybrook::fileNameOf(marker) + "." + std::to_string(::getpid()));
    std::ofstream(aside, std::ios::binary) << line;
    const bool linked = ::link(aside.c_str(), marker.c_str()) == 0;
    ::unlink(aside.c_str());
    if (!linked) daybrook::appendToFile(marker, line, daybrook::AppendLock::None);
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* marker = std::getenv("DAYBROOK_SLEEPER_MARKER"); marker && *marker) {
        std::string line;
        for (int i = 0; i < argc; ++i) line += (i ? " " : "") + std::string(argv[i]);
        line += "\n";
        noteStart(marker, line);
    }
    const char* envMs = std::getenv("DAYBROOK_SLEEPER_MS");
    const long ms = argc > 1          ? std::strtol(argv[1], nullptr, 10)
                    : envMs && *envMs ? std::strtol(envMs, nullptr, 10)
                                      : 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (const char* ini = std::getenv("DAYBROOK_SLEEPER_INI"); ini && *ini)
        return writeIniKeys(ini) ? 0 : 1;
    return 0;
}
