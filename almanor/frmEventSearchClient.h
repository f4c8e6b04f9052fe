#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "server_exchange/frmSearchResults.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace daybrook {

class MonthView;

// Almanor's power search: a text, the months to look in (the current one,
// every month file, or a date range), the kind of events and whether letter
// case matters. Each search lists what it found in a new results window.
// One per program: loaded on first touch, unloaded by Cancel; its settings
// stay while it is loaded.
class frmEventSearchClient : public QDialog {
    Q_OBJECT
public:
    explicit frmEventSearchClient(QWidget* parent = nullptr);

    QGroupBox* frameWhere;
    std::array<QRadioButton*, 3> optDate;
    std::array<QDateEdit*, 2> dtpickSearch;
    QGroupBox* Frame2;
    QLineEdit* txtSearch;
    QCheckBox* chkCase;
    QLabel* lblEventType;
    QComboBox* cmbEventType;
    QPushButton* cmdSearch;
    QPushButton* cmbCancel;
    QPushButton* cmdUpcoming;
    QProgressBar* ProgressBar1;
    // Hidden: its date is the "current month".
    MonthView* MonthView1;

    void Form_Load();
    // Runs a search with the window's settings; the window may be hidden.
    void cmdSearch_Click();
    void cmdUpcoming_Click();
    void cmbCancel_Click();

    // The results window of the last search, while it is open.
    frmSearchResults* lastResults() const { return results_; }
    bool searching() const { return busy_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    // The files and bounds of the chosen option; false when a range has no
    // month file (the box has been shown).
    bool chooseFiles(std::vector<std::string>& files, std::string& sd, std::string& ed);

    QPointer<frmSearchResults> results_;
    bool busy_ = false;
    // Cancel or closing during a search: stop before the next file, then
    // close.
    bool stop_ = false;
    bool closeWhenDone_ = false;
};

// The program's power search window, loaded (with its defaults) when it is
// not; and the same shown without blocking.
frmEventSearchClient& theEventSearchClient();
void showEventSearchClient();

}  // namespace daybrook
