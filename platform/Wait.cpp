#include "platform/Wait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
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

BusyCursor::BusyCursor()
{
    active_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (active_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (active_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace daybrook
