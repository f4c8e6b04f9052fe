#pragma once

#include <QDialog>
#include <array>

#include "almanor/modDateGenerator.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace daybrook {

// Turns a start date, an interval and a finishing rule into a list of
// dates. OK calculates and hides the window, keeping its settings and list
// for the caller and the next showing; Cancel, Esc and the close box
// discard the kept generator (modDateGenerator), so the next use starts
// afresh.
class frmDateGenerator : public QDialog {
    Q_OBJECT
public:
    explicit frmDateGenerator(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QDateEdit* dtPickDate;
    QGroupBox* Frame2;
    QComboBox* cmbDays;
    QLabel* Label1;
    QTreeWidget* lvDays;
    QGroupBox* Frame3;
    std::array<QRadioButton*, 2> optFinish{};
    QDateEdit* dtPickEndDate;
    QLineEdit* txtNumDays;
    QComboBox* cmbLengthUnit;
    QTreeWidget* lvDateList;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* Command1;

    void Form_Load();
    // Empties the result list and fills it from the controls' values.
    void CalcDateRange();
    void cmdOk_Click();
    void Command1_Click();
    void cmdCancel_Click();

    // The controls' values as a calculation reads them.
    DateRangeSettings settings() const;

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFrames();

    bool calculating_ = false;
};

}  // namespace daybrook
