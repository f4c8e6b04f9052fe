#pragma once

#include <QFont>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "addons/talliant/modTimesheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace daybrook {

// Talliant's only window: a year and a month are picked, TimeSheet builds
// that month into the list and writes the list to the report file. Closing
// it ends the program. The constructor runs the load.
class frmTimesheet : public QWidget {
    Q_OBJECT
public:
    explicit frmTimesheet(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Resize();
    void cmbYear_Click();
    void cmbMonth_Click();
    void cmdManual_Click();
    void cmdAbout_Click();
    void cmdEnd_Click();

    // Replaces the list's rows; the net time of a total row stands out.
    void showTimesheet(const std::vector<TimesheetRow>& rows);
    // The cells of the rows the list shows, in order, as they were built:
    // the report holds exactly those bytes whatever the window shows of them.
    std::vector<std::vector<std::string>> listedRows() const;

    QToolButton* cmdManual = nullptr;
    QToolButton* cmdAbout = nullptr;
    QToolButton* cmdEnd = nullptr;
    QComboBox* cmbMonth = nullptr;
    QComboBox* cmbYear = nullptr;
    std::array<QLabel*, 4> Label2{};
    QLineEdit* txtSearch = nullptr;
    QLineEdit* txtBreak = nullptr;
    QLineEdit* txtDatapath = nullptr;
    QLineEdit* txtOpFname = nullptr;
    QTreeWidget* lvStat = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    // The report file after a pick: rep-<year><Mon>.csv in the program folder.
    void nameReportForPick();
    // Widens each column of the list that is narrower than the texts of the rows.
    void growColumnsToTexts(const std::vector<TimesheetRow>& rows);

    std::vector<TimesheetRow> shownRows_;
    // The widths the column sizing measures, for the list's font.
    struct LetterWidths {
        QFont font;
        std::array<std::array<qreal, 128>, 2> advance{};  // plain, bold
        int margin = 0;                                   // around a cell's text
    };
    std::unique_ptr<LetterWidths> letterWidths_;
};

// The About box's title and text.
std::string timesheetAboutTitle();
std::string timesheetAboutText();

}  // namespace daybrook
