#pragma once

#include <QObject>

class QAbstractButton;
class QComboBox;
class QRect;
class QWidget;

namespace daybrook::modDiaryJotwell {

// Enter in a field of a Jotwell window presses the window's default button,
// in the several-line details box too; Ctrl+Enter there starts a new line.
// Combo boxes are watched through their text field, which gets the keys.
class EnterPressesButton : public QObject {
public:
    EnterPressesButton(QAbstractButton* button, QObject* parent);
    // Watches the field (a combo box by its text field).
    void watch(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* button_;
};

// A pick list: a combo box with a free text field, which a typed text does
// not join.
QComboBox* pickBox(QWidget* parent, const QRect& place);

// The places of Jotwell's controls are laid out for a small window font.
void useSmallFont(QWidget* window);

}  // namespace daybrook::modDiaryJotwell
