#pragma once

#include <QDateTime>
#include <memory>

namespace daybrook {

// Where "now" comes from. Everything that reads the date or the time of day
// asks clockNow(); tests put a fixed or stepped clock in its place. Waits and
// time-outs never use it: they measure elapsed time with a monotonic timer.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

// A clock that starts at a given moment. Standing still, it only moves when
// told (set, advance); running, it moves on with real elapsed time.
class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime& start, bool running = false);
    QDateTime now() const override;
    void set(const QDateTime& moment);
    void advance(qint64 seconds);

private:
    QDateTime start_;
    bool running_;
    qint64 startedMs_;
};

// The program's clock; setClock(nullptr) goes back to the system clock.
Clock& theClock();
void setClock(std::shared_ptr<Clock> clock);
QDateTime clockNow();

// Parses "yyyymmdd hh:mm:ss" (the form of DAYBROOK_TEST_NOW); invalid on error.
QDateTime parseTestNow(const std::string& text);

}  // namespace daybrook
