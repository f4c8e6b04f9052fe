#pragma once

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace daybrook {

class DriveListBox;
class FolderListBox;
class WrappingButton;

// Mountel's only window: walks the network when it opens, offers the diary
// server's shares (or every share), maps a drive letter to the one chosen
// if the user wishes, and hands the chosen path back through mountel.ini.
// Its end is the program's end: Ok writes the path, Cancel and the close
// box write nothing.
class frmMapServerPath : public QDialog {
    Q_OBJECT
public:
    explicit frmMapServerPath(QWidget* parent = nullptr);

    // Shows the window, then walks the network (the window does not answer
    // meanwhile).
    void Form_Load();
    void cmdRefresh_Click();
    void chkDaybrook_Click();
    void lstSharedFolders_Click();
    void lstNetworkPaths_Click();
    void ShowLabelDriveToMap();
    void cmbDrive_Click();
    void cmbDrive_Change();
    void Drive1_Change();
    void dirNetworkPath_Change();
    void dirNetworkPath_Click();
    void cmdMap_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAbout_Click();

    QLabel* Label3;
    QListWidget* lstPCS;
    QCheckBox* chkDaybrook;
    QGroupBox* frameNetworkPath;
    QLabel* lblPath;
    DriveListBox* Drive1;
    FolderListBox* dirNetworkPath;
    // Label1(0) heads the list of all shares, Label1(1) the server's shares.
    std::array<QLabel*, 2> Label1;
    QListWidget* lstSharedFolders;
    QListWidget* lstNetworkPaths;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* cmdRefresh;
    QPushButton* cmdAbout;
    QLabel* Label2;
    QComboBox* cmbDrive;
    WrappingButton* cmdMap;

    // Esc and the close box cancel.
    void reject() override;

private:
    // The list the user picks from now: the server's shares while they
    // show, else every share.
    QListWidget* visibleList() const;
    std::string selectedEntry() const;
    void showMapControls(bool show);
    // lblPath's caption, kept as bytes: a folder name that is not UTF-8
    // goes back as the file system holds it.
    void setPathCaption(const std::string& path);
    std::string path_;
    // Hides the window and ends the program.
    void unload();
};

}  // namespace daybrook
