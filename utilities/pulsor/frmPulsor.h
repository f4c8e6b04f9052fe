#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace daybrook {

// Pulsor's one window: a button that checks whether the diary server
// answers, and the list of what each check found, newest last.
class frmPulsor : public QWidget {
    Q_OBJECT
public:
    explicit frmPulsor(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdPing = nullptr;
    QPushButton* Command2 = nullptr;
    QListWidget* lstStatus = nullptr;

    // The caption, the settings file and the network folder. False when the
    // settings name no network folder: the configuration program is started
    // then, and the window is not to be shown.
    bool Form_Load();
    // One presence check, its steps listed with time stamps.
    void cmdPing_Click();
    // Ends the program at once.
    void Command2_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void addStatus(const std::string& line);
};

// The program: the window loaded and shown, or the configuration program
// started and Pulsor ended when no network folder is set (false then).
bool StartPulsor();

}  // namespace daybrook
