#pragma once

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace daybrook {

class frmClientDiaryMain;

// Almanor's print dialog: what to print and how many characters go on a
// line; OK prints on the default printer and closes. Everything printed is
// taken from the main window as it is at that moment. Nothing is kept
// between showings.
class frmPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmPrint(frmClientDiaryMain& mainWindow, QWidget* parent = nullptr);

    void optPrintWhat_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();

    // One document each; false when the printer refused or no file was
    // named. Each reads the characters per line from Combo1.
    bool PrintAppointmentsDisplayed();
    bool PrintTasksDisplayed();
    bool PrintSmallListofTasksAndAppointments();
    bool PrintFormAsIs();

    // The number in Combo1, rounded; 0 when there is none.
    int charactersPerLine() const;
    // The option selected, 0 to 3.
    int printWhat() const;

    QGroupBox* Frame1;
    std::array<QRadioButton*, 4> optPrintWhat{};
    QCheckBox* chkBlackAndWhite;
    QLabel* Label1;
    QComboBox* Combo1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    frmClientDiaryMain& main_;
};

// What OK leaves in Combo1: above 200 characters "200", below 20 (no number
// at all included) "20", else the text as typed.
std::string LimitCharactersPerLine(const std::string& text);

// Black text and lines on white in the timed grid, for a printout of the
// window's image; SetupDiaryDisplay gives the cells their colours back.
void MakeGridBlackAndWhite(QTableWidget* grid);

// File > "Print ...": the print dialog, modal over the main window.
void ShowPrintDialog(frmClientDiaryMain& mainWindow);

}  // namespace daybrook
