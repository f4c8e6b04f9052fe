#pragma once

#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;

namespace daybrook {

// The toolbar's window of search hits: a report list above a status bar of
// three panels, and the menu "&Results" (Clear, Save Results in CSV or text
// format, Close). The searches fill it; the window shows, sizes and saves
// what they put in. Several may be open at once; each goes when closed.
class frmSearchResults : public QMainWindow {
    Q_OBJECT
public:
    explicit frmSearchResults(QWidget* parent = nullptr);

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

    // Writes the list: five header lines, then every row's text and sub items,
    // each followed by the delimiter. Writing replaces the file whole; a
    // failure is logged and the old file stays.
    void SaveResults(const std::string& fileName, const std::string& delimiter);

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
    std::array<QLabel*, 3> panels_;
};

}  // namespace daybrook
