#include "platform/Wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FolderWatch.h"
#include "platform/LogLine.h"
#include "platform/Signals.h"

namespace daybrook {

namespace {

// A watched folder is still looked at now and then: a watch ends without a
// word when its folder is removed and made again.
constexpr int SlowLookMs = 250;

// How often a wait for work on another thread looks, within the first
// moment, whether it has ended.
constexpr int ProcessLookMs = 10;

std::function<bool()>& windowsShown()
{
    static std::function<bool()> check;
    return check;
}

void sleepFor(qint64 ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The event loop holds input that comes during a run without it, and may
// then sleep until the next event of the window system: woken, it takes
// that input on its next turn.
void wakeEventLoop()
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

// The looks of one wait that lets the windows paint. A look lets the window
// system's events other than input run, the events posted to the program's
// objects and the timers of the windows themselves (a list laying out its
// rows); no other timer fires and no socket notifier is served (the event
// dispatcher built on glib serves them whatever the flags say). A timer that
// fell due meanwhile fires once when the wait is over, on the event loop's
// next turn; a notifier's descriptor stays ready, so it is served then too.
class HeldOffLooks : public QObject {
public:
    ~HeldOffLooks() override
    {
        for (const auto& [receiver, id] : timers_)
            if (receiver) QCoreApplication::postEvent(receiver, new QTimerEvent(id));
    }

    void look()
    {
        QCoreApplication* app = QCoreApplication::instance();
        app->installEventFilter(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
        app->removeEventFilter(this);
        wakeEventLoop();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct || event->type() == QEvent::SockClose) return true;
        if (event->type() != QEvent::Timer || receiver->isWidgetType() || receiver->isWindowType())
            return false;
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        const bool held = std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
            return t.first == receiver && t.second == id;
        });
        if (!held) timers_.emplace_back(receiver, id);
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, int>> timers_;
};

bool onApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Says once in the log that a signal to end the program waits for a step on
// the window thread: the program ends only once the step is done.
class SignalNote {
public:
    void look()
    {
        if (noted_ || !terminationSignalled() || !onApplicationThread()) return;
        noted_ = true;
        writeLogLine(
            "A signal to end the program waits for the step under way: the program "
            "ends once it is done");
    }

private:
    bool noted_ = false;
};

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
    if (!onApplicationThread()) return false;
    const std::function<bool()>& shown = windowsShown();
    return shown && shown();
}

void processEventsWithoutInput()
{
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    wakeEventLoop();
}

bool waitWithoutFreezing(qint64 windowMs, int stepMs, const std::function<bool()>& ready)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 step = std::max(stepMs, 1);
    SignalNote note;
    std::optional<HeldOffLooks> looks;
    // Most waits are over within the moment: asleep, as they always were.
    for (;;) {
        if (ready()) return true;
        note.look();
        const qint64 left = windowMs - elapsed.elapsed();
        if (left <= 0) return false;
        qint64 next = step;
        if (elapsed.elapsed() >= WindowWaitMomentMs && waitLetsWindowsPaint()) {
            if (!looks) looks.emplace();
            looks->look();
            next = std::max<qint64>(step, WindowWaitLookMs);
        }
        sleepFor(std::min(next, left));
    }
}

bool waitForProcessEnd(QProcess& process, int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const auto ended = [&process] { return process.state() == QProcess::NotRunning; };
    if (process.waitForFinished(std::min(ms, WindowWaitMomentMs)) || ended()) return true;
    SignalNote note;
    std::optional<HeldOffLooks> looks;
    for (;;) {
        note.look();
        const qint64 left = ms - elapsed.elapsed();
        if (left <= 0) return false;
        if (!waitLetsWindowsPaint()) {
            const bool done = process.waitForFinished(static_cast<int>(left)) || ended();
            note.look();
            return done;
        }
        if (!looks) looks.emplace();
        looks->look();
        // The process's own wait reads its output meanwhile, which the
        // notifiers held off would have read.
        if (process.waitForFinished(static_cast<int>(std::min<qint64>(WindowWaitLookMs, left))) ||
            ended())
            return true;
    }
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
