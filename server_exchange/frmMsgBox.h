#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace daybrook {

// A notice that does not stop its caller: a small resizable window, one per
// notice, shown without waiting and gone when closed.
class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBox(QWidget* parent = nullptr);

    QTextEdit* box;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape answers through the hidden cancel button.
    void reject() override;
};

}  // namespace daybrook
