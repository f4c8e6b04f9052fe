#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

namespace daybrook::test {

// Acts on a modal window of type W once its loop shows it. A window the
// step left open is closed by its frame, so that a failing step cannot hang
// the test. A window that never opens leaves its watch to the application,
// which ends it with the test program, or with dropModalWatches.
inline constexpr const char* ModalWatchName = "daybrook-test-modal-watch";

template <class W>
void whenModalOpens(std::function<void(W&)> act)
{
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QLatin1String(ModalWatchName));
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)]() {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) return;
        timer->stop();
        timer->deleteLater();
        act(*w);
        if (w->isVisible()) {
            ADD_FAILURE() << "the modal window stayed open";
            w->close();
        }
    });
    timer->start();
}

// Ends the watches for modal windows that have not opened: a test's watch
// left waiting would act on a window of the next test run in the same
// program.
inline void dropModalWatches()
{
    for (QTimer* watch :
         qApp->findChildren<QTimer*>(QLatin1String(ModalWatchName), Qt::FindDirectChildrenOnly))
        delete watch;
}

}  // namespace daybrook::test
