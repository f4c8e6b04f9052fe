// Sleeps (1000 ms unless a number of milliseconds is given), so that tests
// can start a real process and wait for it. When DAYBROOK_SLEEPER_MARKER
// names a file, one line with the program's path and arguments is appended
// to it first, which shows that and how it was started.
//
// Standing in for a settings program, it can also change a setting once it
// has slept: DAYBROOK_SLEEPER_MS gives the sleep when no argument does, and
// DAYBROOK_SLEEPER_INI "<file>|<section>|<key>|<value>" the key it writes.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Ini.h"

namespace {

// The fields of a '|'-separated text.
std::vector<std::string> fields(const std::string& text)
{
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '|')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* marker = std::getenv("DAYBROOK_SLEEPER_MARKER"); marker && *marker) {
        std::ofstream out(marker, std::ios::app | std::ios::binary);
        for (int i = 0; i < argc; ++i) out << (i ? " " : "") << argv[i];
        out << "\n";
    }
    const char* envMs = std::getenv("DAYBROOK_SLEEPER_MS");
    const long ms = argc > 1          ? std::strtol(argv[1], nullptr, 10)
                    : envMs && *envMs ? std::strtol(envMs, nullptr, 10)
                                      : 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (const char* ini = std::getenv("DAYBROOK_SLEEPER_INI"); ini && *ini) {
        const std::vector<std::string> f = fields(ini);
        if (f.size() != 4 || !daybrook::profileWrite(f[0], f[1], f[2], f[3])) return 1;
    }
    return 0;
}
