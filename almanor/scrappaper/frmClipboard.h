#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <string>

class QAction;
class QFrame;
class QMenu;
class QMimeData;
class QTabBar;
class QTextEdit;

namespace daybrook {

// Scrap paper: tabbed pages of notes, each kept in its own file of the
// program folder, with no file names to choose and nothing to save by hand.
// A page reaches its file when the user leaves it, removes its tab or closes
// the window, and when the program ends while the window is open.
class frmClipboard : public QWidget {
    Q_OBJECT
public:
    explicit frmClipboard(QWidget* parent = nullptr);
    ~frmClipboard() override;

    void Form_Load();
    void Form_Resize();
    // False when the shown page could not be saved: the window stays open.
    bool Form_Unload();
    void tabClip_Click();
    void popupTabsAdd_Click();
    void popupTabsRemove_Click();
    void mnuTabsRename_Click();
    void mnuClipUndo_Click();
    void mnuClipCut_Click();
    void mnuClipCopy_Click();
    void mnuClipPaste_Click();
    void mnuClipSelectAll_Click();
    void mnuClipSelectAndCopy_Click();
    void mnuClipClear_Click();
    // A drop on the text box: a row of the main window's task or
    // appointment list (known by its source), files, or text.
    void txtClip_OLEDragDrop(const QMimeData* data, QObject* source);

    // The shown page as stored: lines end in CR LF.
    std::string pageText() const;
    void setPageText(const std::string& bytes);

    QTabBar* tabClip = nullptr;
    QTextEdit* txtClip = nullptr;
    QMenu* popupTabs = nullptr;
    QMenu* popupClip = nullptr;
    QAction* popupTabsAdd = nullptr;
    QAction* popupTabsRemove = nullptr;
    QAction* mnuTabsRename = nullptr;
    QAction* mnuClipUndo = nullptr;
    QAction* mnuClipCut = nullptr;
    QAction* mnuClipCopy = nullptr;
    QAction* mnuClipPaste = nullptr;
    QAction* mnuClipSelectAll = nullptr;
    QAction* mnuClipSelectAndCopy = nullptr;
    QAction* mnuClipClear = nullptr;

    // The tab (from 1) whose page the text box holds; 0 while there is none.
    std::int16_t gintCurrentClipboardTab = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    bool saveShownPage();
    void showPage(int tab);
    void showNoPage();
    void applyStateColour(int tab);
    void saveAtProgramEnd();
    void dropFiles(const QStringList& paths);
    void appendText(const std::string& bytes);

    QFrame* stripFrame_ = nullptr;
    bool switching_ = false;
    int endStep_ = 0;
};

// Shows the program's one scrap-paper window, opening it when it is not open
// and bringing it forward when it is.
frmClipboard* showScrapPaper();

}  // namespace daybrook
