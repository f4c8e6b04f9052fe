// The diary-server program: its command line, its wake-ups and its stop.
#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "diary_server/DiaryServer.h"
#include "diary_server/ServerFiles.h"
#include "diary_server/ServerWakeups.h"
#include "platform/Signals.h"

namespace daybrook {

using server::nowStamp;

namespace {

// The poll interval used when the command line gives none.
constexpr int DefaultPollMs = 500;

int usage()
{
    std::fputs(
        "usage: diary-server ROOT [POLL_MS [UNMARKED_MS]]\n"
        "  ROOT         the folder holding one folder per user\n"
        "  POLL_MS      milliseconds between two looks at every folder (10-60000, default\n"
        "               500); a change in a user's folder makes it look there at once, and\n"
        "               on a local file system the look at every folder is 20 times as far\n"
        "               apart\n"
        "  UNMARKED_MS  milliseconds an ADD.TXT, message.txt or _CHANGE_REQUEST.TXT must\n"
        "               stand unchanged without its .OK before it is taken as if marked\n"
        "               (1000-60000, default 60000)\n",
        stderr);
    // Exit code 2 marks a bad command line, the same code a bad test switch gives.
    return 2;
}

std::optional<int> readMs(const char* text, long least)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // Rejects overflow, text without digits, trailing text and values outside least..60000:
    // "500ms" fails on its trailing text, and "5" fails as a poll interval, whose least is 10.
    if (errno != 0 || end == text || *end != '\0' || value < least || value > 60000)
        return std::nullopt;
    return static_cast<int>(value);
}

// End-to-end tests of the clients' time-outs need a server that answers
// late; the switch exists for them only.
bool readAnswerDelay(DiaryServer& server)
{
    const char* delay = std::getenv("DAYBROOK_TEST_ANSWER_DELAY_MS");
    // An unset variable leaves the delay as it is; only a malformed or out-of-range value stops
    // the start.
    if (delay == nullptr) return true;
    char* end = nullptr;
    const long ms = std::strtol(delay, &end, 10);
    if (end == delay || *end != '\0' || ms < 0 || ms > 600000) {
        std::fputs("diary-server: DAYBROOK_TEST_ANSWER_DELAY_MS must be 0-600000\n", stderr);
        return false;
    }
    server.faults.answerDelayMs = static_cast<int>(ms);
    std::fprintf(stderr, "%s diary-server: every answer held back %ld ms (test switch)\n",
                 nowStamp().c_str(), ms);
    return true;
}

}  // namespace

int runDiaryServer(int argc, char** argv)
{
    // argc counts the program name: ROOT alone makes 2, and both optional numbers make 4.
    if (argc < 2 || argc > 4) return usage();
    int pollMs = DefaultPollMs;
    if (argc >= 3) {
        const auto ms = readMs(argv[2], 10);
        if (!ms) return usage();
        pollMs = *ms;
    }
    std::optional<int> unmarkedMs;
    if (argc == 4) {
        unmarkedMs = readMs(argv[3], 1000);
        if (!unmarkedMs) return usage();
    }
    const std::string root = argv[1];
    // Qt sees only the program name, so the server's own arguments never reach Qt's option
    // handling; qtArgc must outlive app, which keeps a reference to it.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    DiaryServer server(root);
    if (!readAnswerDelay(server)) return 2;
    // A taken booking file settles once unchanged for two polls, and for a
    // second at least.
    server.settleMs = std::max(2 * pollMs, 1000);
    // Without a third argument the server keeps its own default.
    if (unmarkedMs) server.unmarkedMs = *unmarkedMs;

    // A stop signal reaches the event loop as an event of its own.
    onTerminationSignal([&app] { app.quit(); });

    // A failed start exits with 1, apart from the 2 of a bad command line.
    if (!server.start()) return 1;
    ServerWakeups wakeups(server, pollMs);
    wakeups.start();
    // The wording depends on whether the full walk is spaced wider than the poll interval.
    std::fprintf(stderr, "%s diary-server: serving %s, a look on each change, %s every %d ms\n",
                 nowStamp().c_str(), root.c_str(),
                 wakeups.walkMs() > pollMs ? "and in full" : "and at every folder",
                 wakeups.walkMs());
    // Blocks until the termination handler quits the loop; only then is the stop logged.
    app.exec();
    std::fprintf(stderr, "%s diary-server: stopped\n", nowStamp().c_str());
    return 0;
}

}  // namespace daybrook
