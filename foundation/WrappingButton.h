#pragma once

#include <QPushButton>

namespace daybrook {

// A push button whose caption is laid out on as many lines as it takes,
// broken between words and after a '/' where it can, anywhere where it
// must. The caption text stays as set.
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrappingButton(const QString& text, QWidget* parent = nullptr);

    // The height the caption's lines take at a width, with the frame.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace daybrook
