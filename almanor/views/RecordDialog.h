#pragma once

#include <QDialog>
#include <QLocale>
#include <QTime>
#include <string>

class QDateTimeEdit;
class QLabel;
class QPushButton;
class QLineEdit;
class QTextEdit;

namespace daybrook {

// What the modal dialogs that edit one record share: Enter in the details
// box is OK, Esc is Cancel, closing by the window frame runs neither, and
// the dialog opens in the middle of the screen.
class RecordDialog : public QDialog {
    Q_OBJECT
public:
    explicit RecordDialog(QWidget* parent = nullptr);

    virtual void cmdOK_Click() = 0;
    virtual void cmdCancel_Click() = 0;
    // Key code 13 (Enter) runs OK at once.
    void txtDetails_KeyDown(int keyCode);

protected:
    // Enter in this box is the details box's key.
    void watchDetails(QTextEdit* details);
    // "Remind Me" ticked proposes a quarter of an hour before the record's
    // date and time, never before its day's midnight; the two reminder
    // pickers show only while it is ticked.
    static void proposeReminder(bool ticked, const QDateTimeEdit* date, const QDateTimeEdit* time,
                                QDateTimeEdit* remindDate, QDateTimeEdit* remindTime);
    // "Details >>" widens the dialog to show the rest of the record, "Details
    // <<" narrows it again; sizes in twips.
    void toggleDetails(QPushButton* button, int narrowWidth, int wideWidth, int height);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTextEdit* details_ = nullptr;
};

// Controls placed in twips.
void placeTwips(QWidget* control, int left, int top, int width, int height);
QLabel* twipsLabel(QWidget* parent, const char* caption, int left, int top);
QLineEdit* twipsTextBox(QWidget* parent, int left, int top, int width, int height);

// The day and month names of the date pickers are English whatever the
// system's language.
const QLocale& pickerLocale();

// The time of an "hhmm" text: hours from its first two characters, minutes
// from its last two; an invalid time when they form none.
QTime timeOfHHMM(const std::string& text);

}  // namespace daybrook
