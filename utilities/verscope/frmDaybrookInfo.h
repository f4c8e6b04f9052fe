#pragma once

#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace daybrook {

// Verscope's one window: the main settings of daybrook.ini and the suite's
// programs in the program folder with their versions, dates and sizes. It
// fills itself once as it opens; a double click starts the row's program,
// Save Report writes the program list as a comma-separated file. Its end is
// the program's end.
class frmDaybrookInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmDaybrookInfo(QWidget* parent = nullptr);

    // Shows the window, then fills both lists.
    void Form_Load();
    // The three settings rows, then one row per program of the suite.
    void GetDaybrookDetails(QTreeWidget* listView);
    // One row of a setting of the program folder's daybrook.ini: the title,
    // then the value (empty when the file or the key is missing).
    void GetIniSettingToListView(QTreeWidget* listView, const std::string& section,
                                 const std::string& key, const std::string& title);
    // One program's row; a program that is not there gets a short row.
    void GetProgramDetails(QTreeWidget* listView, const std::string& fullFileName,
                           const std::string& comment);
    // Sorts by the column as text, the direction turning with every click.
    void lvPrograms_ColumnClick(int column);
    // Starts the selected row's program.
    void lvPrograms_DblClick();
    void cmdSave_Click();
    void cmdOK_Click();
    void Form_Resize();

    QLabel* lblCallingProgram = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdOK = nullptr;
    // lblHeading(0) heads the programs, lblHeading(1) the settings.
    std::array<QLabel*, 2> lblHeading{};
    QTreeWidget* lvIni = nullptr;
    QTreeWidget* lvPrograms = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The close box ends the program as Close does.
    void reject() override;

private:
    // The direction the next column click sorts in.
    bool sortDescending_ = true;
};

}  // namespace daybrook
