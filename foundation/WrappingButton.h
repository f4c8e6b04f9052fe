#pragma once

#include <QFont>
#include <QPushButton>

namespace daybrook {

// A push button whose caption is laid out on as many lines as it takes,
// broken between words and after a path's separator ('/' or '\'), never
// inside a name: a name wider than the button narrows the caption's font
// (down to a condensed face), and one too wide even then is shown elided in
// its middle, the whole caption then the button's tooltip. The caption text
// stays as set.
class WrappingButton : public QPushButton {
    Q_OBJECT
    // What the shot programs' caption check asks: the room kept at either
    // side, the font the caption is drawn in, and whether a name is elided.
    Q_PROPERTY(int captionMargin READ captionMargin CONSTANT)
    Q_PROPERTY(QFont captionFont READ captionFont)
    Q_PROPERTY(bool captionElided READ captionElided)
public:
    explicit WrappingButton(const QString& text, QWidget* parent = nullptr);

    // The height the caption's lines take at a width, with the frame.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    int captionMargin() const;
    QFont captionFont() const;
    bool captionElided() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace daybrook
