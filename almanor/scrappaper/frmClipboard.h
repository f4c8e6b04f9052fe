#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "almanor/scrappaper/modClipBoard.h"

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
// Almanor and Tidewire show this window on the same files, so it writes back
// only what was changed in it: a page only when its text was, and the tab
// list as the file stands then with this window's own changes. A page the
// other program's window saved meanwhile is read again when this window is
// activated; where both changed it, this window's text goes to a new tab.
class frmClipboard : public QWidget {
    Q_OBJECT
public:
    explicit frmClipboard(QWidget* parent = nullptr);
    ~frmClipboard() override;

    void Form_Load();
    void Form_Resize();
    // Shows again the page the other program's window saved since this one
    // read it, unless it was changed here too.
    void Form_Activate();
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
    // False when the shown page could not be kept; at the program's end no
    // box can wait for an answer, so its text goes to the rescue file then.
    bool saveShownPage(bool atProgramEnd = false);
    bool keepAsCopy(const std::string& text, bool atProgramEnd);
    void notePageRead(const std::optional<std::string>& bytes);
    bool pageChanged() const;
    bool welcomeUntouched() const;
    void showPage(int tab);
    void showNoPage();
    void applyStateColour(int tab);
    void saveAtProgramEnd();
    void saveTabList();
    void dropFiles(const QStringList& paths);
    void appendText(const std::string& bytes);

    QFrame* stripFrame_ = nullptr;
    bool switching_ = false;
    int endStep_ = 0;
    // The tab list as this window read or last wrote it, and the pages it
    // wrote since: what tells its own tab changes from the other window's.
    std::vector<ClipboardTab> tabsAsRead_;
    std::vector<std::string> pagesWritten_;
    // The shown page's file as this window last read or wrote it (nothing
    // when missing or unreadable), and the text box's text then: nothing
    // while the box holds text no file has (the welcome on first use).
    std::optional<std::string> pageAsRead_;
    std::optional<std::string> pageShownAsRead_;
};

// Shows the program's one scrap-paper window, opening it when it is not open
// and bringing it forward when it is.
frmClipboard* showScrapPaper();

}  // namespace daybrook
