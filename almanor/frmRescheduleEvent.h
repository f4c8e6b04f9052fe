#pragma once

#include <QDate>
#include <QDialog>
#include <array>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimeEdit;
class QToolButton;

namespace daybrook {

class DiaryMainWindow;

// The modal dialog that moves glbRescheduleRecord to a new date and time.
// While the user picks the date, the main window shows the diary around it,
// loading that date's month when needed; a load leaves no current event
// (gintcur -1), which tells RescheduleEvent to move the event between month
// files. OK writes the new date, time and text into glbRescheduleRecord and
// sets gBoolEditChanged; Cancel (also Esc) sets gBoolEditCancelled; closing
// by the window frame runs neither. It writes no diary file.
class frmRescheduleEvent : public QDialog {
    Q_OBJECT
public:
    // mainWindow is redrawn for the chosen dates; the dialog opens at the
    // left and top edges of sitOn, when given.
    frmRescheduleEvent(DiaryMainWindow& mainWindow, QWidget* sitOn);

    QTextEdit* txtDetails;
    std::array<QLabel*, 3> Label1{};  // (1) and (2)
    QDateEdit* dtPickDate;
    QTimeEdit* dtPickTime;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QDateEdit* dpFinalDate;
    QTimeEdit* dpFinalTime;
    std::array<QToolButton*, 2> cmbBrowse{};
    QGroupBox* Frame1;
    std::array<QRadioButton*, 5> optMoveAhead{};  // (0), (1), (2) and (4)
    std::array<QRadioButton*, 4> optWhen{};

    void Form_Load();
    void optMoveAhead_Click(int index);
    void optWhen_Click(int index);
    void cmbBrowse_Click(int index);
    void dpFinalDate_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Shows the period of the date in the main window, loading the date's
    // month first when needed.
    void ShowDiaryAppointments(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildChoices();
    // Sets the new date without running its Change handling.
    void setFinalDate(const QDate& date);

    DiaryMainWindow& main_;
};

}  // namespace daybrook
