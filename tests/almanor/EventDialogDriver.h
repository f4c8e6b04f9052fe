#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "almanor/frmEditEvent.h"

namespace daybrook::test {

// Acts on the event dialog once its modal loop shows it. A dialog the step
// left open is closed by its frame, so that a failing step cannot hang the
// test.
inline void whenDialogOpens(std::function<void(frmEditEvent&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)]() {
        auto* d = qobject_cast<frmEditEvent*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        act(*d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the event dialog stayed open";
            d->close();
        }
    });
    timer->start();
}

}  // namespace daybrook::test
