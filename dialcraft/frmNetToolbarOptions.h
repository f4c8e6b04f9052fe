#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace daybrook {

// Tidewire's options: how the toolbar shows itself, the reminders, the PC
// usage logging and the low-disk-space warning. OK writes every key; Cancel
// and the close box write nothing, but a folder confirmed for the usage
// logging is written at once.
class frmNetToolbarOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmNetToolbarOptions(QWidget* parent = nullptr);

    void Form_Load();
    void TabStrip1_Click();
    void chkLogUsage_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QTabBar* TabStrip1;
    std::array<QGroupBox*, 4> frameOpt{};
    std::array<QRadioButton*, 3> optDisplay{};
    QCheckBox* chkAlwaysOnTop;
    QCheckBox* chkReminders;
    QCheckBox* chkScrollMessage;
    QCheckBox* chkRemindSound;
    QCheckBox* chkRemindWindow;
    QCheckBox* chkLogUsage;
    QCheckBox* chkDiskSpace;
    // 0 the usage logging, 1 the reminders, 2 the disk-space check.
    std::array<QComboBox*, 3> cmbInterval{};
    QComboBox* cmbMinEventTime;
    QComboBox* cmbDisk;
    std::array<QLineEdit*, 2> txtDisk{};
    QLineEdit* txtDataPath;
    std::array<QLabel*, 10> lbl{};
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    // Kept from the first design, never shown.
    QLabel* lblDataPath;
    QPushButton* cmdSoundFile;
    QPushButton* cmdAbout;

    void reject() override;
};

// Loads the dialog afresh from the settings file and shows it modally over
// the owner; returns when it has closed.
void showNetToolbarOptions(QWidget* owner);

}  // namespace daybrook
