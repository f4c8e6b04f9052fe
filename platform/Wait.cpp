#include "platform/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "platform/FolderWatch.h"

namespace daybrook {

namespace {

// A watched folder is still looked at now and then: a watch ends without a
// word when its folder is removed and made again.
constexpr int SlowLookMs = 250;

// How often a wait for a process or for work on another thread looks whether
// it has ended.
constexpr int ProcessLookMs = 10;

std::function<bool()>& windowsShown()
{
    static std::function<bool()> check;
    return check;
}

std::atomic<int> windowWaits{0};

// Marks a wait that lets the windows paint for as long as it lasts.
class WindowWaitMark {
public:
    WindowWaitMark() { ++windowWaits; }
    ~WindowWaitMark() { --windowWaits; }
    WindowWaitMark(const WindowWaitMark&) = delete;
    WindowWaitMark& operator=(const WindowWaitMark&) = delete;
};

void sleepFor(qint64 ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The part of a wait that lets the windows paint: a local event loop for
// each look, without user input.
bool loopUntil(const QElapsedTimer& elapsed, qint64 windowMs, int stepMs,
               const std::function<bool()>& ready)
{
    const WindowWaitMark mark;
    for (;;) {
        if (ready()) return true;
        const qint64 left = windowMs - elapsed.elapsed();
        if (left <= 0) return false;
        const int ms = static_cast<int>(std::min<qint64>(std::max(stepMs, 1), left));
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        // A program that is quitting refuses new event loops: the look is
        // slept instead.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0) sleepFor(ms);
    }
}

}  // namespace

void processEventsFor(int ms)
{
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        sleepFor(ms);
    }
}

void EventPump::maybeRun()
{
    if (!due()) return;
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    timer_.restart();
}

bool waitForFolderChange(const std::string& folder, qint64 windowMs, int stepMs,
                         const std::function<bool()>& ready)
{
    QElapsedTimer elapsed;
    elapsed.start();
    std::unique_ptr<QFileSystemWatcher> watcher;
    if (QCoreApplication::instance() && changesSeenHere(folder)) {
        watcher = std::make_unique<QFileSystemWatcher>();
        if (!watcher->addPath(QString::fromStdString(folder))) watcher.reset();
    }
    const int lookMs = watcher ? SlowLookMs : std::max(stepMs, 1);
    // Checked only once the watch stands, so a change just before it is not
    // missed.
    for (;;) {
        if (ready()) return true;
        const qint64 left = windowMs - elapsed.elapsed();
        if (left <= 0) return false;
        const int ms = static_cast<int>(std::min<qint64>(lookMs, left));
        if (!watcher) {
            processEventsFor(ms);
            continue;
        }
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        QObject::connect(watcher.get(), &QFileSystemWatcher::directoryChanged, &loop,
                         &QEventLoop::quit);
        loop.exec();
    }
}

void setWindowsShownCheck(std::function<bool()> shown)
{
    windowsShown() = std::move(shown);
}

bool waitLetsWindowsPaint()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return false;
    const std::function<bool()>& shown = windowsShown();
    return shown && shown();
}

bool windowWaitRunning()
{
    return windowWaits > 0;
}

bool waitWithoutFreezing(qint64 windowMs, int stepMs, const std::function<bool()>& ready)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 step = std::max(stepMs, 1);
    // Most waits are over within the moment: asleep, as they always were.
    for (;;) {
        if (ready()) return true;
        const qint64 left = windowMs - elapsed.elapsed();
        if (left <= 0) return false;
        if (elapsed.elapsed() >= WindowWaitMomentMs && waitLetsWindowsPaint()) break;
        sleepFor(std::min(step, left));
    }
    return loopUntil(elapsed, windowMs, stepMs, ready);
}

bool waitForProcessEnd(QProcess& process, int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const auto ended = [&process] { return process.state() == QProcess::NotRunning; };
    if (process.waitForFinished(std::min(ms, WindowWaitMomentMs)) || ended()) return true;
    const qint64 left = ms - elapsed.elapsed();
    if (left <= 0) return false;
    if (!waitLetsWindowsPaint()) return process.waitForFinished(static_cast<int>(left)) || ended();
    return loopUntil(elapsed, ms, ProcessLookMs, ended);
}

void runWithoutFreezing(const std::function<void()>& work)
{
    if (!waitLetsWindowsPaint()) {
        work();
        return;
    }
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    waitWithoutFreezing(std::numeric_limits<qint64>::max(), ProcessLookMs,
                        [&done] { return done.load(); });
    worker.join();
}

}  // namespace daybrook
