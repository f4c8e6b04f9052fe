#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QPushButton;

namespace daybrook {

// Rawmill's utility window, shown when it starts without a command line:
// what the program does, its version, the data folder, and the way to the
// data-file check.
class frmAboutUtil : public QWidget {
    Q_OBJECT
public:
    explicit frmAboutUtil(QWidget* parent = nullptr);

    void Form_Load();
    void cmdCheckDataFiles_Click();
    void cmdExit_Click();

    QLabel* Label1 = nullptr;
    QLabel* lbl = nullptr;
    QLabel* lblDataPath = nullptr;
    QPushButton* cmdCheckDataFiles = nullptr;
    QPushButton* cmdExit = nullptr;
};

// "rawmill  version 1.2  Build (3)": the program's name and the suite's
// version.
std::string rawmillVersionLine();

}  // namespace daybrook
