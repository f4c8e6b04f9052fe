#pragma once

#include <QWidget>

namespace daybrook {

// A narrow strip the user drags to move a splitter: it draws nothing, shows
// the size pointer it was given and reports the mouse's place within it, in
// twips. Moves are reported with or without a button held, as the window's
// drag flags decide what they mean.
class SplitterStrip : public QWidget {
    Q_OBJECT
public:
    SplitterStrip(Qt::CursorShape pointer, QWidget* parent);

signals:
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace daybrook
