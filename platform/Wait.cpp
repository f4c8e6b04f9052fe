#include "platform/Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <thread>

namespace daybrook {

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
    if (timer_.elapsed() < EveryMs) return;
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    timer_.restart();
}

}  // namespace daybrook
