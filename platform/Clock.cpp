/*
 * Keeps the program's clock in one shared slot that starts as the system clock, and times a
 * running FixedClock against a monotonic timer started on first use, so a change of the wall clock
 * never moves it.
 */
#include "platform/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace daybrook {

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

std::shared_ptr<Clock>& current()
{
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

FixedClock::FixedClock(const QDateTime& start, bool running)
    : start_(start), running_(running), startedMs_(monotonicMs())
{
}

QDateTime FixedClock::now() const
{
    if (!running_) return start_;
    // The monotonic milliseconds since construction or the last set are added to the start, so
    // advance shifts the start while the elapsed part keeps counting.
    return start_.addMSecs(monotonicMs() - startedMs_);
}

void FixedClock::set(const QDateTime& moment)
{
    start_ = moment;
    startedMs_ = monotonicMs();
}

void FixedClock::advance(qint64 seconds)
{
    start_ = start_.addSecs(seconds);
}

Clock& theClock()
{
    return *current();
}

void setClock(std::shared_ptr<Clock> clock)
{
    current() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

QDateTime clockNow()
{
    return theClock().now();
}

QDateTime parseTestNow(const std::string& text)
{
    return QDateTime::fromString(QString::fromStdString(text), QStringLiteral("yyyyMMdd HH:mm:ss"));
}

}  // namespace daybrook
