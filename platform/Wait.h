#pragma once

#include <QElapsedTimer>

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

private:
    QElapsedTimer timer_;
};

}  // namespace daybrook
