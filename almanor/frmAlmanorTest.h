#pragma once

#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace daybrook {

// A load-test front end acting as one user of a diary server: its buttons
// write request files into the user's network folder and log the server's
// answers, by hand or, for Save Data, on a timer. Nothing in Almanor opens
// it; the almanor-loadtest program does.
class frmAlmanorTest : public QMainWindow {
    Q_OBJECT
public:
    explicit frmAlmanorTest(QWidget* parent = nullptr);
    ~frmAlmanorTest() override;

    // anotherCopyRunning: the second copy plays the second test user.
    void Form_Load(bool anotherCopyRunning);
    // A row "yyyymmdd hh:mm:ss" + text in the log list, and the text in the
    // window's message log.
    void lLog(const std::string& text);

    void cmdToolbar_Click(int index);
    void chkAuto_Click();
    void Command1_Click();
    void txtMSecIntervals_Change();
    void timerAuto_Timer();
    void mnuFileExit_Click();
    void mnuHelpAbout_Click();
    void mnuScreensSearchNetwork_Click();

    QLineEdit* txtUser;
    QLineEdit* txtNetworkPath;
    std::array<QPushButton*, 5> cmdToolbar{};
    QLineEdit* txtNumRecords;
    QGroupBox* Frame1;
    QCheckBox* chkAuto;
    QLineEdit* txtMSecIntervals;
    QTimer* timerAuto;
    QTreeWidget* lvLog;
    QPushButton* Command1;
    QLabel* Label1;
    QAction* mnuFileExit;
    QAction* mnuScreensNormal;
    QAction* mnuScreensPlan;
    QAction* mnuScreensSearchNetwork;
    QAction* mnuHelpAbout;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The network folder of the box, which gains its missing '/' first.
    std::string networkFolder();
    // Save Data's month file must not be the user's own diary.
    bool isProtectedFolder(const std::string& folder) const;
    // Each returns the description of a failure, empty when none.
    std::string appendRequest(const std::string& folder, const std::string& name,
                              const std::vector<std::string>& lines);
    std::string saveData(const std::string& folder);
    std::string findEvents(const std::string& folder);
    void runTimer();

    int intervalMs_ = 2000;
};

}  // namespace daybrook
