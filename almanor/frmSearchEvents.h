#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace daybrook {

class DiaryMainWindow;

// The month search: a small tool window kept on top of the main window. In
// list mode "List all" lists every event of the calendar's month whose
// details hold the text in a new results window; in browse mode the arrows
// step from the start date to the next (or previous) matching event of its
// month and show its period in the main window.
class frmSearchEvents : public QWidget {
    Q_OBJECT
public:
    explicit frmSearchEvents(DiaryMainWindow& main, QWidget* parent = nullptr);

    std::array<QLabel*, 2> Label1;
    QLineEdit* txtSearch;
    QCheckBox* chkListAll;
    QPushButton* cmdListAll;
    QDateEdit* dtpickStart;
    std::array<QPushButton*, 2> cmdFind;

    void Form_Load();
    void chkListAll_Click();
    void cmdListAll_Click();
    // 0 steps backwards, 1 forwards.
    void cmdFind_Click(int index);
    void dtpickStart_Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QDate calendarDate() const;

    DiaryMainWindow& main_;
};

// The program's month search window, loaded when it is not; and the same
// shown without blocking. Nothing while Almanor's main window is not up.
frmSearchEvents* theSearchEvents();
void showSearchEvents();

}  // namespace daybrook
