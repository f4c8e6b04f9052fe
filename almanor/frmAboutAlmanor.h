#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace daybrook {

// Almanor's about box: version, where the program runs from and where its
// data lives. Part of the program, though no command opens it (the Help
// menu's About starts the version report instead).
class frmAboutAlmanor : public QDialog {
    Q_OBJECT
public:
    explicit frmAboutAlmanor(QWidget* parent = nullptr);

    void lblURL_Click();

    std::array<QLabel*, 3> lbl{};
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lblURL;
    QPushButton* Command1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The maker's web address the about box shows.
inline constexpr const char* MakerAddress = "https://www.corvane-software.example/";

}  // namespace daybrook
