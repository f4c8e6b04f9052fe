#pragma once

#include <QFont>
#include <QLabel>
#include <QPointer>

namespace daybrook {

// The caption bar of a pane of the main window, its close button drawn over
// its right end. Its text shows whole in the room left of the button: at
// its own type where that fits, else in a narrower cut of the same face, as
// far as that still reads well, and where even that is too wide, elided in
// its middle with the whole text as its tooltip. The text is set as any
// caption's (setCaption fits it); the window fits it again each time it
// lays the pane out.
class PaneCaption : public QLabel {
    Q_OBJECT
public:
    PaneCaption(const QFont& font, QWidget* parent);

    // The control drawn over the caption's right end.
    void setCover(QWidget* cover) { cover_ = cover; }
    // The text as set, however much of it shows.
    QString wholeText() const;
    // Shows the text as set in the room the caption has now.
    void fit();

private:
    QFont own_;
    QPointer<QWidget> cover_;
    QString whole_;
    QString shown_;
};

}  // namespace daybrook
