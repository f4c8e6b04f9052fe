#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <atomic>

namespace daybrook::test {

// Counts the paintings of a widget while it lives; another thread may read
// the count.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    std::atomic<int> paints_{0};
};

}  // namespace daybrook::test
