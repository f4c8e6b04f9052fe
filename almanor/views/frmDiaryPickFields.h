#pragma once

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace daybrook {

// The settings section the heading dialog edits: "ListViewHeadings" for the
// event list, "TaskHeadings" for the task list. The caller sets it before it
// shows the dialog.
extern std::string glbHeadingSection;

// One row per record field: the key is both the check box's caption and the
// key its heading is stored under.
constexpr int PickFieldCount = 15;
extern const std::array<const char*, PickFieldCount> PickFieldKeys;

// A row as the settings file gives it: shown with its heading, or hidden.
struct PickFieldRow {
    bool shown = true;
    std::string heading;
};

// The rows of a section of glbIniFile. Only the exact text "<hide>" hides a
// row; a missing key is a shown row with an empty heading.
std::array<PickFieldRow, PickFieldCount> ReadPickFields(const std::string& section);
// Writes all fifteen texts under their keys, changed or not; the first key
// not written is shown in a box and ends the write (false).
[[nodiscard]] bool WritePickFields(const std::string& section,
                                   const std::array<std::string, PickFieldCount>& texts);

// "Select Fields to display in List": which record fields the list shows as
// columns, and under which heading. Shown modally; OK writes the section,
// Cancel writes nothing.
class frmDiaryPickFields : public QDialog {
    Q_OBJECT
public:
    explicit frmDiaryPickFields(QWidget* parent = nullptr);

    std::array<QCheckBox*, PickFieldCount> chkField{};
    // Each text box's "Tag" property is the key its heading is written under.
    std::array<QLineEdit*, PickFieldCount> txtField{};
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdDefaultView;
    // 1 "All On", 0 "All Off".
    std::array<QPushButton*, 2> cmdChooseAll{};

    void Form_Load();
    void chkField_Click(int index);
    void cmdChooseAll_Click(int index);
    void cmdDefaultView_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // Keeps the text box in step with the check box.
    void setRow(int index, bool shown, const std::string& heading);
};

}  // namespace daybrook
