#include "platform/QtDesktopOpen.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/LogLine.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

extern char** environ;

namespace daybrook {

namespace {

// How long the Open waits to learn whether the desktop took the target. An
// opener that finds no program for it ends at once, with a failure; one
// still running then has handed it over (without a desktop environment
// xdg-open runs the browser itself and ends only with it).
constexpr int HandOverMs = 2000;
constexpr int LookMs = 10;

// Starts xdg-open on the argument from the user's home folder, with no
// input and our standard output and error; 0 when it could not be started.
pid_t startOpener(const std::string& argument)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string home = homeFolder();
    posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
    // What the program blocks or ignores is not the opener's business.
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = "xdg-open";
    std::string target = argument;
    std::vector<char*> argv = {program.data(), target.data(), nullptr};
    pid_t pid = 0;
    const int error =
        ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) return pid;
    writeLogLine("desktop open: xdg-open cannot be started - " + std::string(std::strerror(error)));
    return 0;
}

// An opener that has handed over runs on, for as long as what it started:
// it is never killed, and its end is collected whenever it comes, by a
// thread that waits for nothing else.
void reapWhenEnded(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

bool QtDesktopOpen::open(const std::string& target)
{
    const QString text = toDisplay(target);
    const bool local = text.startsWith(QLatin1Char('/'));
    const QUrl url = local ? QUrl::fromLocalFile(text) : QUrl(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    // A path goes as its bytes stand; a URL in its encoded form.
    const pid_t pid = startOpener(local ? target : url.toEncoded().toStdString());
    if (pid == 0) return false;

    int status = 0;
    pid_t reaped = 0;
    const bool ended = waitWithoutFreezing(HandOverMs, LookMs, [&] {
        do {
            reaped = ::waitpid(pid, &status, WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        return reaped != 0;
    });
    if (!ended) {
        reapWhenEnded(pid);
        return true;
    }
    // Collected elsewhere: how it ended is not known, and it did start.
    if (reaped < 0) return true;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    writeLogLine("desktop open: xdg-open could not open '" + target + "' - " +
                 (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                    : "ended by signal " + std::to_string(WTERMSIG(status))));
    return false;
}

}  // namespace daybrook
