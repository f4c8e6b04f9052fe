#pragma once

#include <array>

#include "almanor/views/RecordDialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimeEdit;

namespace daybrook {

// The modal dialog for one task. The caller puts the task into glbTaskRecord
// and sets gBoolEditExisting; OK writes every field back into glbTaskRecord
// and sets gBoolEditChanged (Cancel: gBoolEditCancelled). It writes no file.
// It opens narrow with the main fields and widens on "Details >>".
class frmEditTask : public RecordDialog {
    Q_OBJECT
public:
    explicit frmEditTask(QWidget* parent = nullptr);

    QDateEdit* dtPickDate;
    QTimeEdit* dtPickTime;
    QTextEdit* txtDetails;
    QLineEdit* txtStatus;
    QComboBox* cmbPriority;
    QComboBox* cmbAction;
    QCheckBox* chkRemind;
    QLineEdit* txtLength;
    QDateEdit* DTPicker1;  // completion date
    QTimeEdit* DTPicker2;  // completion time
    QPushButton* cmdCancel;
    QPushButton* cmdOK;
    QPushButton* cmdDetails;
    QPlainTextEdit* txtURL;
    QLineEdit* txtContact;
    QLineEdit* txtJobToDo;
    QLineEdit* txtReference;
    QLineEdit* txtActionToPerform;
    QLabel* lblID;
    std::array<QLabel*, 10> lbl{};

    void Form_Load();
    void chkRemind_Click();
    void cmdDetails_Click();
    void cmdOK_Click() override;
    void cmdCancel_Click() override;

private:
    void fitNarrowPart();
    // The narrow dialog's width in twips: the design's, or more where the
    // desktop's font needs it.
    int narrowWidth_;
};

}  // namespace daybrook
