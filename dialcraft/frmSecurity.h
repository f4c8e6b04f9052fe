#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace daybrook {

// The five security levels in list order: what the list shows and what the
// dialog explains for each. A level is stored as its position, [Network]
// security "0" to "4".
extern const std::array<const char*, 5> SecurityLevelEntries;
extern const std::array<const char*, 5> SecurityLevelDetails;

// How much of the user's diary goes to the diary server. OK writes the
// chosen level; Cancel and the close box write nothing.
class frmSecurity : public QDialog {
    Q_OBJECT
public:
    explicit frmSecurity(QWidget* parent = nullptr);

    void Form_Load();
    void cmbSecurity_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QComboBox* cmbSecurity;
    QLabel* lblDetails;
    QFrame* Line1;
    QLabel* Label1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void reject() override;
};

// Loads the dialog afresh from the settings file and shows it modally over
// the owner; returns when it has closed.
void showSecurity(QWidget* owner);

}  // namespace daybrook
