#include "platform/QtDesktopOpen.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <QCoreApplication>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/LogLine.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

extern char** environ;

namespace daybrook {

namespace {

// What the opener runs while it looks for a program for the target: the
// desktop's scripts, the tools a shell script runs, and the desktops' own
// openers, which start the program apart from themselves and end with word
// of how it went. Any other program in its tree is the one it handed the
// target to (without a desktop environment xdg-open runs the browser itself
// and ends only with it). Names as the system keeps them, cut to 15 bytes.
constexpr auto OpenerOwnPrograms = std::to_array<std::string_view>(
    {"xdg-open",  "xdg-mime",    "xdg-settings", "sh",
     "dash",      "bash",        "awk",          "mawk",
     "gawk",      "basename",    "cat",          "cut",
     "dirname",   "egrep",       "grep",         "head",
     "tail",      "tr",          "sort",         "sed",
     "printf",    "readlink",    "realpath",     "uname",
     "which",     "env",         "sleep",        "expr",
     "file",      "mimetype",    "xprop",        "gdbus",
     "dbus-send", "run-mailcap", "mimeopen",     "gio",
     "gvfs-open", "gnome-open",  "mate-open",    "kde-open",
     "kde-open5", "kfmclient",   "exo-open",     "enlightenment_o"});

// How long the Open waits for an opener that is still looking. Looking has
// taken ten seconds on a machine loaded four times over; one that looks for
// a minute is stuck somewhere and is left to run, its failure logged when it
// ends.
constexpr int LookingMs = 60000;
constexpr int LookMs = 25;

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

struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    std::string name;
};

// The processes running now, each with its parent and its name; those that
// have ended and wait to be collected are left out.
std::vector<ProcessEntry> runningProcesses()
{
    std::vector<ProcessEntry> found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string_view id = entry->d_name;
        if (id.empty() || id.find_first_not_of("0123456789") != std::string_view::npos) continue;
        // "pid (name) state parent ...": the name may hold anything.
        const auto stat = readFileBytes("/proc/" + std::string(id) + "/stat");
        if (!stat) continue;
        const std::size_t open = stat->find('(');
        const std::size_t close = stat->rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat->c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        if (state == 'Z') continue;
        found.push_back({static_cast<pid_t>(std::stoi(std::string(id))), parent,
                         stat->substr(open + 1, close - open - 1)});
    }
    ::closedir(proc);
    return found;
}

// Whether the opener has started a program of its own: one of the processes
// in its tree is none of what it runs while it looks.
bool openerHandedOver(pid_t opener)
{
    const std::vector<ProcessEntry> processes = runningProcesses();
    std::vector<pid_t> tree = {opener};
    for (std::size_t next = 0; next < tree.size(); ++next) {
        for (const ProcessEntry& p : processes) {
            if (p.pid == tree[next]) {
                if (std::find(OpenerOwnPrograms.begin(), OpenerOwnPrograms.end(), p.name) ==
                    OpenerOwnPrograms.end())
                    return true;
            } else if (p.parent == tree[next]) {
                tree.push_back(p.pid);
            }
        }
    }
    return false;
}

// How an opener that did not succeed ended, for the log.
std::string failureOf(int status)
{
    return WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                             : "ended by signal " + std::to_string(WTERMSIG(status));
}

bool succeeded(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An opener that has handed over runs on, for as long as what it started:
// it is never killed, and its end is collected whenever it comes, by a
// thread that waits for nothing else. A failure then (the program it ran
// failed, and so did every other it tried) is logged from the application's
// thread, where the program's log is written.
void reapWhenEnded(pid_t pid, const std::string& target)
{
    std::thread([pid, target] {
        int status = 0;
        pid_t reaped = 0;
        do {
            reaped = ::waitpid(pid, &status, 0);
        } while (reaped < 0 && errno == EINTR);
        if (reaped != pid || succeeded(status)) return;
        const std::string line = "desktop open: xdg-open could not open '" + target + "' - " +
                                 failureOf(status) + ", after it had been left to run";
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            writeLogLine(line);
            return;
        }
        QMetaObject::invokeMethod(
            app, [line] { writeLogLine(line); }, Qt::QueuedConnection);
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

    // Its end tells how the Open went, however long the looking took on a
    // busy machine; a program it started has the target, and runs on.
    int status = 0;
    pid_t reaped = 0;
    bool handedOver = false;
    const bool ended = waitWithoutFreezing(LookingMs, LookMs, [&] {
        do {
            reaped = ::waitpid(pid, &status, WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        if (reaped != 0) return true;
        handedOver = openerHandedOver(pid);
        return handedOver;
    });
    if (!ended || handedOver) {
        if (!ended)
            writeLogLine("desktop open: xdg-open still looks for a program for '" + target +
                         "' after " + std::to_string(LookingMs / 1000) + " s; left to run");
        reapWhenEnded(pid, target);
        return true;
    }
    // Collected elsewhere: how it ended is not known, and it did start.
    if (reaped < 0) return true;
    if (succeeded(status)) return true;
    writeLogLine("desktop open: xdg-open could not open '" + target + "' - " + failureOf(status));
    return false;
}

}  // namespace daybrook
