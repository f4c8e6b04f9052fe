#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <type_traits>

#include <gtest/gtest.h>

#include "almanor/frmEditEvent.h"

namespace daybrook::test {

// Acts on a modal dialog (the event dialog unless named) once its modal loop
// shows it. A dialog the step left open is closed by its frame, so that a
// failing step cannot hang the test.
template <class Dialog = frmEditEvent>
inline void whenDialogOpens(std::type_identity_t<std::function<void(Dialog&)>> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)]() {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        act(*d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            d->close();
        }
    });
    timer->start();
}

}  // namespace daybrook::test
