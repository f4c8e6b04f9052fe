#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

namespace daybrook {

class frmQuickAdd;

// The pop-up note of a reminder that has fallen due: centred, above all
// other windows, closed by "OK" or a double click in the note, or turned
// into a new reminder for tomorrow. Each note is a window of its own and
// deletes itself when it closes.
class frmStickyNote : public QWidget {
    Q_OBJECT
public:
    explicit frmStickyNote(QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();
    void cmdRemindLater_Click();

    QPushButton* Command1 = nullptr;
    QPushButton* cmdRemindLater = nullptr;
    QTextEdit* txtNote = nullptr;

    // Runs the prepared quick add modally; tests answer it in its place.
    using ShowQuickAdd = void (*)(frmQuickAdd& dialog);
    static void setShowQuickAdd(ShowQuickAdd show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace daybrook
