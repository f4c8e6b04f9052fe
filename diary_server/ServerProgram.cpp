// The diary-server program: its command line, its wake-ups and its stop.
#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

#include "diary_server/DiaryServer.h"
#include "diary_server/ServerFiles.h"
#include "platform/Clock.h"

namespace daybrook {

using server::nowStamp;

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onStopSignal(int)
{
    stopRequested = 1;
}

constexpr int DefaultPollMs = 500;

int usage()
{
    std::fputs(
        "usage: diary-server ROOT [POLL_MS]\n"
        "  ROOT     the folder holding one folder per user\n"
        "  POLL_MS  milliseconds between two looks at the folders (10-60000, default "
        "500);\n"
        "           a change in a user's folder makes it look at once as well\n",
        stderr);
    return 2;
}

std::optional<int> readMs(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 10 || value > 60000)
        return std::nullopt;
    return static_cast<int>(value);
}

// End-to-end tests of the clients' time-outs need a server that answers
// late; the switch exists for them only.
bool readAnswerDelay(DiaryServer& server)
{
    const char* delay = std::getenv("DAYBROOK_TEST_ANSWER_DELAY_MS");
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

// Keeps a watch on each folder the server serves, so that a file a client
// writes wakes it at once instead of at the next poll. True when a folder
// was added.
bool watchFolders(QFileSystemWatcher& watcher, const DiaryServer& server)
{
    QStringList wanted;
    for (const std::string& folder : server.watchedFolders())
        wanted << QString::fromStdString(folder);
    const QStringList watched = watcher.directories();
    const std::set<QString> wantedSet(wanted.begin(), wanted.end());
    const std::set<QString> watchedSet(watched.begin(), watched.end());
    QStringList gone, added;
    for (const QString& w : watched)
        if (wantedSet.count(w) == 0) gone << w;
    for (const QString& w : wanted)
        if (watchedSet.count(w) == 0) added << w;
    if (!gone.isEmpty()) watcher.removePaths(gone);
    // A folder the kernel will not watch (a network mount, a full watch
    // table) is still served by the poll.
    if (!added.isEmpty()) watcher.addPaths(added);
    return !added.isEmpty();
}

}  // namespace

int runDiaryServer(int argc, char** argv)
{
    if (argc < 2 || argc > 3) return usage();
    int pollMs = DefaultPollMs;
    if (argc == 3) {
        const auto ms = readMs(argv[2]);
        if (!ms) return usage();
        pollMs = *ms;
    }
    const std::string root = argv[1];
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    DiaryServer server(root);
    if (!readAnswerDelay(server)) return 2;

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    if (!server.start()) return 1;
    std::fprintf(stderr, "%s diary-server: serving %s, a look every %d ms and on each change\n",
                 nowStamp().c_str(), root.c_str(), pollMs);

    QFileSystemWatcher watcher;
    watchFolders(watcher, server);
    // Changes come in bursts (a temporary file, its rename, the ".OK"):
    // one poll answers all that came in meanwhile.
    QTimer soon;
    soon.setSingleShot(true);
    soon.setInterval(0);
    auto pollNow = [&] {
        server.poll();
        // What a new user wrote before its folder was watched is seen by
        // one more look.
        if (watchFolders(watcher, server)) soon.start();
    };
    QObject::connect(&soon, &QTimer::timeout, pollNow);
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &soon,
                     [&soon] { soon.start(); });
    QTimer poller;
    poller.setInterval(pollMs);
    QObject::connect(&poller, &QTimer::timeout, pollNow);
    // A stop signal only sets a flag; it is seen here within a moment.
    QTimer stopCheck;
    stopCheck.setInterval(50);
    QObject::connect(&stopCheck, &QTimer::timeout, &app, [&app] {
        if (stopRequested) app.quit();
    });

    pollNow();
    poller.start();
    stopCheck.start();
    if (!stopRequested) app.exec();
    std::fprintf(stderr, "%s diary-server: stopped\n", nowStamp().c_str());
    return 0;
}

}  // namespace daybrook
