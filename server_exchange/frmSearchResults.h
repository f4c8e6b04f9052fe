#pragma once

#include <QDate>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;

namespace daybrook {

// The data type of the next results window's list ("Diary" for the diary
// program's searches); the diary program's window shows it in panel 3.
extern std::string glbResultsDataType;

// What the diary program's results window needs of the program around it:
// the state of the keyboard and the way to its main window. The diary
// program gives its own when it creates the window.
class ResultsDiary {
public:
    virtual ~ResultsDiary() = default;
    // Shift, Ctrl or Alt is held: a column click sorts descending.
    virtual bool shiftKeyDown() = 0;
    // Makes the event at the index of the loaded month the current one and
    // opens it in the event dialog.
    virtual void openEvent(std::int32_t index) = 0;
    // Moves the main window's calendar to the date and shows its period.
    virtual void showPeriodOf(const QDate& date) = 0;
};

// The window of search hits: a report list above a status bar of three
// panels, and the menu "&Results" (Clear, Save Results in CSV or text
// format, Close). The searches fill it; the window shows, sizes and saves
// what they put in. Several may be open at once; each goes when closed.
//
// Made without a ResultsDiary it is the toolbar's window; made with one it
// is the diary program's, whose rows are events it can open.
class frmSearchResults : public QMainWindow {
    Q_OBJECT
public:
    explicit frmSearchResults(QWidget* parent = nullptr);
    explicit frmSearchResults(ResultsDiary& diary, QWidget* parent = nullptr);

    QTreeWidget* lvResults;
    QStatusBar* status;
    QMenu* mnuResults;
    QAction* mnuResultsClear;
    QMenu* mnuResultsSave;
    std::array<QAction*, 2> mnuResultsSaveAs;
    QAction* mnuResultsExit;
    QMenu* mnuDiary;
    QMenu* mnuContacts;
    QMenu* mnuFilelist;
    QMenu* mnuOptions;

    // Status panels numbered 1 to 3.
    std::string panelText(int panel) const;
    void setPanelText(int panel, const std::string& text);

    // What the searches use to fill the list.
    void clearColumns();
    void addColumn(const std::string& title, int widthTwips);
    // One row: its text, then the sub items from column 1 on.
    void addRow(const std::string& text, const std::vector<std::string>& subItems);

    // Writes the list: five header lines, then one line per row of its text
    // and sub items joined by the delimiter. Writing replaces the file whole;
    // a failure is logged and the old file stays.
    void SaveResults(const std::string& fileName, const std::string& delimiter);

    // The diary program's window: opens the selected event after loading its
    // month, when the user agrees. The list given is not used.
    void ViewRecordInSearchResults(QTreeWidget* lv = nullptr);
    // The last column reaches to 351 twips short of the window's right edge;
    // a width that would be negative leaves it as it is.
    void widenLastColumn();
    // The toolbar's window sizes the column before its hidden last one
    // ("Details") to the window; with this on it sizes the last column, as
    // the diary program's does, and "Details" keeps the width it was given.
    void setLastColumnTakesRest(bool on) { lastColumnTakesRest_ = on; }

    void Form_Load();
    void Form_Resize();
    void lvResults_DblClick();
    void lvResults_ColumnClick(int column);
    void mnuResultsClear_Click();
    void mnuResultsExit_Click();
    void mnuResultsSaveAs_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the status bar the height its panels' wrapped texts need.
    void fitPanels();
    void buildWindow();
    void diaryLoad();
    void diaryDblClick();

    ResultsDiary* diary_ = nullptr;
    bool lastColumnTakesRest_ = false;
    std::array<QLabel*, 3> panels_;
};

}  // namespace daybrook
