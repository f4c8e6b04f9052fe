#pragma once

#include <QDate>
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QCalendarWidget;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;
class QTimeEdit;

namespace daybrook {

// The small dialog that puts one note, task, reminder or phone call into the
// user's own diary. Shown modally and made afresh for every showing: the
// constructor runs Form_Load, so a caller may change the details, the date,
// "Remind Me" and the caption before exec().
class frmQuickAdd : public QDialog {
    Q_OBJECT
public:
    explicit frmQuickAdd(QWidget* parent = nullptr);

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void chkRemind_Click();
    void dtPickDate_DateClick(const QDate& date);

    QLabel* lbl2 = nullptr;
    QTextEdit* txtDetails = nullptr;
    QCalendarWidget* dtPickDate = nullptr;
    QTimeEdit* dtTime = nullptr;
    QCheckBox* chkRemind = nullptr;
    QCheckBox* chkPrivate = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* Label1_1 = nullptr;
    QListWidget* lstType = nullptr;
    QLabel* Label1_0 = nullptr;
    QListWidget* lstLocation = nullptr;

    // Where "OK" sends the seven values; AddQuickNote unless a test listens.
    // False keeps the dialog open with its values.
    using AddNote = std::function<bool(const QDate&, const std::string&, bool, const std::string&,
                                       const std::string&, const std::string&, std::int16_t)>;
    static void setAddNote(AddNote addNote);

    // Modal until a note is added or the user cancels.
    int exec() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCaptionFor(bool reminder, const QDate& date);

    bool execRunning_ = false;
    bool showAgain_ = false;
};

}  // namespace daybrook
