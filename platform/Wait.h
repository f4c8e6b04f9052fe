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
// repaint once it has lasted a moment, and runs nothing of the program's
// own meanwhile, as a sleeping wait ran nothing: every look it lets the
// window system's events other than input run (the windows' painting with
// them, and the windows' own timers, such as a list's that lays out its
// rows), but no other timer fires, no socket notifier is served (the end on
// a termination signal is one, platform/Signals.h) and no click, key or
// close is taken. Those come on the event loop's first turn after the wait
// (a timer that fell due meanwhile fires once), and the loop is woken for
// them: input held meanwhile is taken at once. Events posted to the
// program's objects (a repaint, a queued call) still run. Elsewhere
// (another thread, the server, a batch run that shows no window) the wait
// sleeps.

// How long such a wait holds the windows still before it lets them paint.
constexpr int WindowWaitMomentMs = 50;

// How often, once past that moment, it looks whether its wait is over and
// lets the windows paint.
constexpr int WindowWaitLookMs = 25;

// The window layer tells whether the program shows a window now
// (installGuiSeams); without it, no wait lets the windows paint.
void setWindowsShownCheck(std::function<bool()> shown);

// Whether a wait made here lets the windows paint: on the application's
// thread, with a window shown.
bool waitLetsWindowsPaint();

// The program's own short runs of window events (a redisplay half done that
// must not take the user's next command): every event but input, timers
// too. Input that comes meanwhile is taken on the event loop's next turn:
// the loop is woken for it, which a run that leaves input held does not do.
void processEventsWithoutInput();

// Waits up to windowMs until ready() holds, looking every stepMs (once the
// windows paint, every WindowWaitLookMs at the most), as such a wait does.
// A termination signal that comes meanwhile is written to the log once.
// True when ready() held.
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
