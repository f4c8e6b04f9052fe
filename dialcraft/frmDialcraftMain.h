#pragma once

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace daybrook {

// Dialcraft's only window: the local and network data folders, the local-mode
// switch and the security level, and the doors to the option dialogs. The
// browse buttons and the dialogs write their keys as soon as they finish; OK
// writes the window's four keys and ends the program; Cancel and the close
// box end it writing nothing.
class frmDialcraftMain : public QDialog {
    Q_OBJECT
public:
    explicit frmDialcraftMain(QWidget* parent = nullptr);

    // Finds the settings file and makes sure it is there and complete, then
    // shows the window.
    void Form_Load();
    void chkRunLocal_Click();
    void cmdDataPath_Click(int index);
    void cmdSecurity_Click();
    void cmdTidewireOptions_Click();
    void cmdDiaryOptions_Click();
    void cmdAbout_Click();
    void cmdHelp_Click();
    void cmdDefault_Click();
    void cmdOK_Click();
    void cmdExit_Click();

    std::array<QLabel*, 4> lbl{};
    std::array<QLineEdit*, 2> Text1{};
    std::array<QPushButton*, 2> cmdDataPath{};
    QCheckBox* chkRunLocal;
    QPushButton* cmdSecurity;
    QLabel* Label1;
    QPushButton* cmdTidewireOptions;
    QLabel* Image1;
    QPushButton* cmdDiaryOptions;
    QLabel* Image2;
    QPushButton* cmdAbout;
    QPushButton* cmdHelp;
    QPushButton* cmdDefault;
    QPushButton* cmdOK;
    QPushButton* cmdExit;
    // The category list has no screen behind it: never shown.
    QPushButton* cmdDaybrookCategory;

    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LoadSettingsToForm();
    // The key last pressed on the window while it is down, and the key last
    // let go and when, by the window system's clock: what tells a key held
    // down from one pressed.
    int keyDown = 0;
    int keyLetGo = 0;
    quint64 keyLetGoAt = 0;
    // The Default flow with the paths to keep: the local one written over
    // the defaults, the network one only where they left it empty.
    void restoreDefaults(const std::string& localPath, const std::string& networkPath);
};

// The settings the window can start from: false when the local path is
// empty, when the network path is empty outside local mode, or when the
// file lacks [appointments] RowHeightMin.
bool settingsUsable(const std::string& localPath, const std::string& networkPath, bool runLocal);

}  // namespace daybrook
