#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace daybrook {

// Which drives the list build walks: "C:" (the home folder) ticked at
// start, "D:" (the root file system) not; each box names its folder in a
// tooltip. OK only hides the dialog, which keeps its ticks for the next
// opening; closed through its frame it is discarded.
class frmChooseDrives : public QDialog {
    Q_OBJECT
public:
    explicit frmChooseDrives(QWidget* parent = nullptr);

    void cmdOK_Click();
    // Closed through its frame (or Escape) rather than by OK.
    bool discarded() const { return discarded_; }

    QLabel* Label1;
    std::array<QCheckBox*, 2> chkDisks{};
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool discarded_ = false;
};

}  // namespace daybrook
