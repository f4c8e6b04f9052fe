#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>
#include <string>

namespace daybrook {

// Lets the program's windows and timers work for a moment without spinning
// a core: a local event loop when there is an application, a sleep otherwise.
void processEventsFor(int ms);

// Keeps the windows alive during a long loop (a month read line by line):
// maybeRun() at every step lets window events run, but no more often than
// every 25 ms, since looking for them on every line would cost more than
// the work itself. Without an application it does nothing.
class EventPump {
public:
    static constexpr qint64 EveryMs = 25;
    EventPump() { timer_.start(); }
    void maybeRun();
    // Whether maybeRun() would let events run now: a caller may bring its
    // windows up to date first.
    bool due() const { return timer_.elapsed() >= EveryMs; }

private:
    QElapsedTimer timer_;
};

// Waits until ready() holds or windowMs (on a monotonic timer) have passed,
// letting window events run meanwhile. Where the folder's changes are seen
// on this machine (changesSeenHere) it wakes on each change in the folder,
// with a look every SlowLookMs besides; elsewhere, and without an
// application or a watch, it looks every stepMs. True when ready() held.
bool waitForFolderChange(const std::string& folder, qint64 windowMs, int stepMs,
                         const std::function<bool()>& ready);

}  // namespace daybrook
