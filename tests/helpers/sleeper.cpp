// Sleeps (1000 ms unless a number of milliseconds is given), so that tests
// can start a real process and wait for it. When DAYBROOK_SLEEPER_MARKER
// names a file, one line with the program's path and arguments is appended
// to it first, which shows that and how it was started.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (const char* marker = std::getenv("DAYBROOK_SLEEPER_MARKER"); marker && *marker) {
        std::ofstream out(marker, std::ios::app | std::ios::binary);
        for (int i = 0; i < argc; ++i) out << (i ? " " : "") << argv[i];
        out << "\n";
    }
    const long ms = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}
