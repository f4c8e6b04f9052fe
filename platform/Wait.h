#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>
#include <string>

class QProcess;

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

// ---- Waits that hold a step until something else is done -------------------
// A lock another program holds, a helper program that runs. Such a wait on
// the window thread of a program that shows a window lets the windows
// repaint once it has lasted a moment: it runs a local event loop that
// holds user input off (the window takes none meanwhile, as a sleeping one
// took none). Elsewhere (another thread, the server, a batch run that shows
// no window) the wait sleeps.

// How long such a wait holds the windows still before it lets them paint.
constexpr int WindowWaitMomentMs = 50;

// The window layer tells whether the program shows a window now
// (installGuiSeams); without it, no wait runs an event loop.
void setWindowsShownCheck(std::function<bool()> shown);

// Whether a wait made here lets the windows paint: on the application's
// thread, with a window shown.
bool waitLetsWindowsPaint();

// True while such a wait lets the windows paint. Timers still fire in its
// event loop, and the waiting step may hold a month's lock, which this
// process would take again as its own: a timer whose handler reads or writes
// diary, settings or network files skips its turn while this says so.
bool windowWaitRunning();

// Waits up to windowMs until ready() holds, looking every stepMs, as such a
// wait does. True when ready() held.
bool waitWithoutFreezing(qint64 windowMs, int stepMs, const std::function<bool()>& ready);

// Waits up to ms for a started process to end, as such a wait does. True
// when it has ended.
bool waitForProcessEnd(QProcess& process, int ms);

// Runs work that touches no window and may block for a while (a call into a
// network library) to its end: where a wait lets the windows paint, on a
// thread of its own while the window thread waits as such a wait does; in
// place elsewhere.
void runWithoutFreezing(const std::function<void()>& work);

}  // namespace daybrook
