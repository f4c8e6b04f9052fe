#include "platform/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/FolderWatch.h"

namespace daybrook {

namespace {

// A watched folder is still looked at now and then: a watch ends without a
// word when its folder is removed and made again.
constexpr int SlowLookMs = 250;

}  // namespace

void processEventsFor(int ms)
{
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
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

}  // namespace daybrook
