#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "addons/jotwell/modDiaryJotwell.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace daybrook::modDiaryJotwell {

// Set when the quick-event dialog was left with Cancel; cleared as it opens.
extern bool gBoolQuickEditCancelled;

// The quick-event dialog: the four fields of one quick event, saved to
// quickadd.dat by OK. Opened on the quick event the main window's Add has
// just appended (glbQuickEventIndex), or on the main window's selected list
// item (Modify); the constructor runs the load.
class frmDiaryQuickEventEdit : public QDialog {
    Q_OBJECT
public:
    enum class OpenedBy { Add, Modify };
    // selectedDetails: the text of the main window's selected item, as the
    // quick event's details (Modify only).
    frmDiaryQuickEventEdit(OpenedBy openedBy, const std::string& selectedDetails,
                           QWidget* parent = nullptr);

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void lbl_DblClick(int index);

    // Labels 0, 2, 4, 5 and 7 stand; the others are not on this window.
    std::array<QLabel*, 8> lbl{};
    QLineEdit* txtLength = nullptr;
    QComboBox* cmbReference = nullptr;
    QComboBox* cmbAction = nullptr;
    QPlainTextEdit* txtDetails = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    QuickEventWindow fields() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OpenedBy openedBy_;
    std::string selectedDetails_;
};

// Opens the list editor on a list file of the program folder ("actions.txt"
// or "references.txt") and refills the window's pick lists once it closes.
void EditPickList(QWidget* parent, const QuickEventWindow& window, const std::string& name);

}  // namespace daybrook::modDiaryJotwell
