#pragma once

#include <QMainWindow>
#include <array>
#include <string>

#include "addons/jotwell/modDiaryJotwell.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace daybrook::modDiaryJotwell {

// Jotwell's main window: the quick events on the left, the event about to be
// recorded on the right. Its end is the program's end. The constructor runs
// the load.
class frmJotwell : public QMainWindow {
    Q_OBJECT
public:
    explicit frmJotwell(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Resize();
    void cmdRecordEvent_Click();
    void lstEvents_Click();
    void lstEvents_DblClick();
    void mnuFileExit_Click();
    void mnuEditAdd_Click();
    void mnuEditModify_Click();
    void mnuEditDelete_Click();
    void mnuOptionsExitAfterAdd_Click();
    void mnuOptionsAllowBatch_Click();
    void mnuOptionsReference_Click();
    void mnuOptionsActions_Click();
    void mnuHelpAbout_Click();

    QLabel* Label1 = nullptr;
    QListWidget* lstEvents = nullptr;
    QLabel* Label2 = nullptr;
    // Labels 0, 2, 3, 4 and 7 stand; the others are not on this window.
    std::array<QLabel*, 8> lbl{};
    QComboBox* cmbReference = nullptr;
    QComboBox* cmbAction = nullptr;
    QLineEdit* txtLength = nullptr;
    QPlainTextEdit* txtDetails = nullptr;
    QPushButton* cmdRecordEvent = nullptr;
    QPushButton* cmdAddList = nullptr;
    QPushButton* cmdEditList = nullptr;
    QPushButton* cmdDeleteFromList = nullptr;
    QLabel* lblDataPath = nullptr;

    QAction* mnuFileExit = nullptr;
    QAction* mnuEditAdd = nullptr;
    QAction* mnuEditModify = nullptr;
    QAction* mnuEditDelete = nullptr;
    QAction* mnuOptionsExitAfterAdd = nullptr;
    QAction* mnuOptionsAllowBatch = nullptr;
    QAction* mnuOptionsDumm1 = nullptr;
    QAction* mnuOptionsReference = nullptr;
    QAction* mnuOptionsActions = nullptr;
    QAction* mnuHelpAbout = nullptr;

    QuickEventWindow fields() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    // The details of the selected list item; empty when none is selected.
    std::string selectedDetails() const;
    // Shows the quick-event dialog, then brings the list in line with the
    // file. False when it was left with Cancel.
    void reloadQuickEvents();
    void editPickList(const std::string& name);
};

// The About box's title and text.
std::string aboutTitle();
std::string aboutText();

}  // namespace daybrook::modDiaryJotwell
