/*
 * Runs the scrap-paper window: a tab strip over one text box, whose text is always the page file
 * of the tab counted by gintCurrentClipboardTab. Form_Load reads the tab list and the first page,
 * then registers a program-end step. A page is saved on leaving its tab, on removing a tab, on
 * closing the window, and at that end step, all through saveShownPage. saveShownPage writes only
 * when the box's text differs from what it showed as read, and lets writePageOver choose between
 * writing, keeping a copy on a new tab, or reporting. switching_ is raised around every change the
 * code makes to the strip, so that currentChanged runs tabClip_Click only for the user's own
 * picks.
 */
#include "almanor/scrappaper/frmClipboard.h"

#include <QCloseEvent>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>

#include "almanor/scrappaper/modClipBoard.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Files.h"
#include "platform/PointerMenu.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

constexpr int TxtLeft = 90;  // twips, as every margin below
// The text box's right and bottom gap in Form_Resize; TxtLeft is its left edge.
constexpr int TxtMargin = 90;
// The strip frame's left edge, and its right and bottom gap.
constexpr int StripLeft = 45;
constexpr int StripMargin = 45;

// Tabs count from 1 and the lists from 0, so tab must lie within 1..glbTotalClipboardTabs.
std::string tabFile(int tab)
{
    return glbClipboardTabFiles[static_cast<std::size_t>(tab - 1)];
}

std::string tabState(int tab)
{
    return glbClipboardTabStates[static_cast<std::size_t>(tab - 1)];
}

}  // namespace

frmClipboard::frmClipboard(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmClipboard");
    resize(twipsToPixels(7230), twipsToPixels(2940));
    stripFrame_ = new QFrame(this);
    stripFrame_->setFrameShape(QFrame::StyledPanel);
    tabClip = new QTabBar(this);
    tabClip->setObjectName("tabClip");
    tabClip->setExpanding(false);
    tabClip->setContextMenuPolicy(Qt::CustomContextMenu);
    // A first placing only: Form_Resize, run at the end of Form_Load, sets the real geometry.
    tabClip->setGeometry(twipsRect(45, 0, 3795, 2355));
    txtClip = new QTextEdit(this);
    txtClip->setObjectName("txtClip");
    txtClip->setGeometry(twipsRect(TxtLeft, 720, 1995, 1095));
    txtClip->setContextMenuPolicy(Qt::CustomContextMenu);
    txtClip->setAcceptDrops(true);
    // Drag and drop events reach the viewport, not the QTextEdit, so the filter sits there and
    // eventFilter decides what a drop does.
    txtClip->viewport()->installEventFilter(this);
    buildMenus();
    // currentChanged also fires for the code's own addTab, removeTab and setCurrentIndex;
    // switching_ lets through only a user's pick, which must save the old page first.
    connect(tabClip, &QTabBar::currentChanged, this, [this] {
        if (!switching_) tabClip_Click();
    });
    connect(tabClip, &QTabBar::customContextMenuRequested, this,
            [this](const QPoint& at) { popUpAtPointer(popupTabs, tabClip->mapToGlobal(at)); });
    connect(txtClip, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { popUpAtPointer(popupClip, txtClip->mapToGlobal(at)); });
    // Runs last because it fills the strip and the box, which must already exist and be connected.
    Form_Load();
}

frmClipboard::~frmClipboard()
{
    // The end step calls back into this window, so it is taken off here when the window goes
    // without Form_Unload having removed it.
    if (endStep_) removeProgramEndStep(endStep_);
}

void frmClipboard::buildMenus()
{
    // Both menus open only on a right click; neither stands on a menu bar.
    popupTabs = new QMenu(this);
    popupTabsAdd = popupTabs->addAction("Insert a Tab", this, &frmClipboard::popupTabsAdd_Click);
    popupTabsRemove =
        popupTabs->addAction("Remove this tab", this, &frmClipboard::popupTabsRemove_Click);
    mnuTabsRename =
        popupTabs->addAction("Rename this Tab", this, &frmClipboard::mnuTabsRename_Click);
    popupClip = new QMenu(this);
    mnuClipUndo = popupClip->addAction("Undo", this, &frmClipboard::mnuClipUndo_Click);
    popupClip->addSeparator();
    mnuClipCut = popupClip->addAction("Cut", this, &frmClipboard::mnuClipCut_Click);
    mnuClipCopy = popupClip->addAction("Copy", this, &frmClipboard::mnuClipCopy_Click);
    mnuClipPaste = popupClip->addAction("Paste", this, &frmClipboard::mnuClipPaste_Click);
    popupClip->addSeparator();
    mnuClipSelectAll =
        popupClip->addAction("Select All", this, &frmClipboard::mnuClipSelectAll_Click);
    mnuClipSelectAndCopy = popupClip->addAction("Select All and Copy", this,
                                                &frmClipboard::mnuClipSelectAndCopy_Click);
    popupClip->addSeparator();
    mnuClipClear =
        popupClip->addAction("Clear this Clipboard", this, &frmClipboard::mnuClipClear_Click);
}

void frmClipboard::Form_Load()
{
    // Set before any tab is known; showNoPage puts 0 back when the list has no tabs.
    gintCurrentClipboardTab = 1;
    std::string name = programName();
    setWindowTitle(toDisplay("Scrap Paper for " + MakeProperCase(name)));
    glbScratchIniFile = resolveFileNoCase(joinPath(programFolder(), "scratch.ini"));
    // An existing scratch.ini marks an earlier use: the window's place is restored. On first use
    // the welcome goes in the box instead, and stays there when the first page file cannot be
    // read.
    if (fileExists(glbScratchIniFile))
        LoadFormPosition(this, glbIniFile, false);
    else
        setPageText(welcomeText());
    LoadTabDefinitions(glbScratchIniFile);
    // Filling the strip moves its current index; without switching_ that would save and show pages
    // before any page is read.
    switching_ = true;
    ShowTabs(tabClip);
    if (tabClip->count() > 0) tabClip->setCurrentIndex(0);
    switching_ = false;
    // The baseline that mergeTabLists later uses to tell this window's tab changes from the other
    // window's.
    tabsAsRead_ = tabsInLists();
    if (glbTotalClipboardTabs > 0) {
        const auto page = readPage(tabFile(1));
        if (page) setPageText(*page);
        // Called even when the read failed, so a missing file with the welcome shown leaves
        // pageShownAsRead_ empty and the welcome counts as not yet stored.
        notePageRead(page);
        applyStateColour(1);
    } else {
        showNoPage();
    }
    Form_Resize();
    // Registered last, once a page is shown, so the step has a page and a tab list to save.
    endStep_ = addProgramEndStep([this] { saveAtProgramEnd(); });
}

std::string frmClipboard::pageText() const
{
    // The box works in line feeds; each one gains a CR before it, e.g. "a\nb" gives "a\r\nb". The
    // reserve allows one CR per sixteen bytes before growing.
    std::string text = fromTyped(txtClip->toPlainText());
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void frmClipboard::setPageText(const std::string& bytes)
{
    // The box works in line feeds; CR LF and lone CRs are line ends alike.
    std::string text;
    text.reserve(bytes.size());
    // Example: "a\rb\r\nc" gives "a\nb\nc"; CR LF counts as one line end, not two.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += bytes[i];
        }
    }
    txtClip->setPlainText(toDisplay(text));
}

void frmClipboard::notePageRead(const std::optional<std::string>& bytes)
{
    // pageAsRead_ holds the file's bytes, or nothing when there was no file. pageShownAsRead_
    // holds the box's text as pageText gives it. It is left empty only when no file was read and
    // the box is not empty, which is the welcome case. A missing file with an empty box records
    // "", so an untouched empty page is never written.
    pageAsRead_ = bytes;
    if (bytes || txtClip->document()->isEmpty())
        pageShownAsRead_ = pageText();
    else
        pageShownAsRead_.reset();
}

// With no recorded text the page always counts as changed, so the welcome reaches the page file at
// the first save.
bool frmClipboard::pageChanged() const
{
    // Compared with the text as the box showed it, not with the file's bytes:
    // line ends and bytes that are no UTF-8 read into the box differently,
    // and a page merely looked at must keep its file as it is.
    return !pageShownAsRead_ || pageText() != *pageShownAsRead_;
}

bool frmClipboard::welcomeUntouched() const
{
    // True only while the box holds the welcome that no file had, unedited.
    return !pageShownAsRead_ && pageText() == welcomeText();
}

bool frmClipboard::saveShownPage(bool atProgramEnd)
{
    // With no tab shown there is no file to write, which counts as saved.
    if (gintCurrentClipboardTab < 1 || gintCurrentClipboardTab > glbTotalClipboardTabs) return true;
    if (!pageChanged()) return true;
    const std::string file = tabFile(gintCurrentClipboardTab);
    const std::string text = pageText();
    // writePageOver makes its choice under the page file's lock, by comparing the file as it is
    // now with pageAsRead_.
    switch (writePageOver(file, text, pageAsRead_)) {
        // Also reached when the file already held this same text; the new baseline is recorded
        // either way.
        case PageWrite::Written:
            pageAsRead_ = text;
            pageShownAsRead_ = text;
            // Lets mergeTabLists keep this tab even if the other window removed it from the list.
            pagesWritten_.push_back(file);
            return true;
        case PageWrite::SavedElsewhere:
            // The welcome is no one's note: the page the other window saved
            // simply stands.
            if (welcomeUntouched()) return true;
            return keepAsCopy(text, atProgramEnd);
        case PageWrite::Failed:
            break;
    }
    // Only a failed write gets here.
    if (atProgramEnd) {
        rescuePage(file, text);
        return true;
    }
    reportPageNotSaved(file);
    // An empty page that could not be written loses nothing typed: leaving it
    // must stay possible, or a page file that can never be written would
    // hold the window on that page for good.
    return text.empty();
}

bool frmClipboard::keepAsCopy(const std::string& text, bool atProgramEnd)
{
    // The page file of the tab being left; the copy goes to a new page file that addTabEntry
    // creates.
    const std::string file = tabFile(gintCurrentClipboardTab);
    const std::string caption =
        captionForCopy(fromTyped(tabClip->tabText(gintCurrentClipboardTab - 1)));
    if (addTabEntry(caption)) {
        // addTabEntry appends, so the new entry's file is the last one.
        const std::string copy = glbClipboardTabFiles.back();
        if (writeFileAtomic(copy, text)) {
            // The window goes on with the copy, so the text is kept once.
            switching_ = true;
            tabClip->addTab(toDisplay(caption));
            tabClip->setCurrentIndex(tabClip->count() - 1);
            switching_ = false;
            // The copy's tab was appended, so its number is the tab count.
            gintCurrentClipboardTab = glbTotalClipboardTabs;
            pageAsRead_ = text;
            pageShownAsRead_ = text;
            applyStateColour(gintCurrentClipboardTab);
            pagesWritten_.push_back(copy);
            WriteLog("Scrap-paper page " + file +
                         " was saved by another program meanwhile; this window's text went to "
                         "the new tab '" +
                         caption + "' (" + copy + ")",
                     0);
            return true;
        }
        // The copy could not be written: its entry is taken off again. The strip never got the
        // tab, so strip and lists stay in step.
        removeTabEntry(glbTotalClipboardTabs);
    }
    if (atProgramEnd) {
        rescuePage(file, text);
        return true;
    }
    reportPageNotSaved(file);
    return false;
}

void frmClipboard::applyStateColour(int tab)
{
    QColor colour;
    // The state comes from the tab list; an unknown state maps to Keep and leaves the box's colour
    // as it was.
    switch (pageBackgroundFor(tabState(tab))) {
        case PageBackground::PaleYellow:
            colour = QColor(0xFF, 0xFF, 0xD8);
            break;
        case PageBackground::ButtonFace:
            colour = palette().color(QPalette::Button);
            break;
        case PageBackground::White:
            colour = QColor(0xFF, 0xFF, 0xFF);
            break;
        case PageBackground::Keep:
            return;
    }
    QPalette pal = txtClip->palette();
    pal.setColor(QPalette::Base, colour);
    txtClip->setPalette(pal);
}

void frmClipboard::showPage(int tab)
{
    // Lifts the read-only that showNoPage sets. The box is emptied first, so a missing file shows
    // an empty page.
    txtClip->setReadOnly(false);
    txtClip->clear();
    const auto page = readPage(tabFile(tab));
    if (page) setPageText(*page);
    notePageRead(page);
    applyStateColour(tab);
    // The page becomes current only once it is read and noted, so a save in between still goes to
    // the old tab's file.
    gintCurrentClipboardTab = static_cast<std::int16_t>(tab);
}

void frmClipboard::showNoPage()
{
    // With no tab there is no file for typed text to go to.
    txtClip->clear();
    txtClip->setReadOnly(true);
    notePageRead(std::nullopt);
    gintCurrentClipboardTab = 0;
}

void frmClipboard::tabClip_Click()
{
    // By the time currentChanged fires the strip already shows the new tab, but the box still
    // holds the old page.
    const int picked = tabClip->currentIndex() + 1;
    if (picked < 1 || picked > glbTotalClipboardTabs) return;
    const bool saved = saveShownPage();
    // The strip stays on the page that could not be saved; a page kept on
    // a new tab has moved the strip there.
    switching_ = true;
    // Example: on tab 2 the user picks tab 4. If the save succeeds the strip stays on index 3 and
    // page 4 is shown; if not, it goes back to index 1.
    tabClip->setCurrentIndex(saved ? picked - 1 : gintCurrentClipboardTab - 1);
    switching_ = false;
    if (saved) showPage(picked);
}

bool frmClipboard::Form_Unload()
{
    // On failure nothing else is saved and the window stays open with its text.
    if (!saveShownPage()) return false;
    SaveFormPosition(this, glbIniFile);
    saveTabList();
    // The program's end must not save a window that has already closed and saved.
    if (endStep_) removeProgramEndStep(endStep_);
    endStep_ = 0;
    return true;
}

void frmClipboard::saveAtProgramEnd()
{
    // The program ends at once and cannot wait for an answer: a page that
    // cannot be written goes to the rescue file instead of being lost.
    saveShownPage(true);
    saveTabList();
}

void frmClipboard::saveTabList()
{
    // On failure the old baseline and the list of written pages stay, so a later save merges the
    // same changes again.
    if (!SaveTabDefinitions(glbScratchIniFile, tabClip, tabsAsRead_, pagesWritten_)) return;
    tabsAsRead_ = tabsInLists();
    pagesWritten_.clear();
}

void frmClipboard::Form_Activate()
{
    // Nothing to reread when no tab is shown.
    if (gintCurrentClipboardTab < 1 || gintCurrentClipboardTab > glbTotalClipboardTabs) return;
    // Text typed here stays in the box; should the other window have saved
    // the page too, the next save keeps both.
    if (pageChanged() && !welcomeUntouched()) return;
    const auto page = readPage(tabFile(gintCurrentClipboardTab));
    // The box stays as it is when the file is unreadable now, or holds the same bytes it held when
    // last read.
    if (!page || page == pageAsRead_) return;
    setPageText(*page);
    notePageRead(page);
}

void frmClipboard::closeEvent(QCloseEvent* event)
{
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

// Sizes are kept in twips and converted to pixels; the strip's height comes from the tab bar's
// size hint.
void frmClipboard::Form_Resize()
{
    const int innerWidth = pixelsToTwips(width());
    const int innerHeight = pixelsToTwips(height());
    const int stripWidth = std::max(0, innerWidth - StripLeft - StripMargin);
    const int stripHeight = std::max(0, innerHeight - StripMargin);
    const int tabsHeight = tabClip->sizeHint().height();
    tabClip->setGeometry(twipsToPixels(StripLeft), 0, twipsToPixels(stripWidth), tabsHeight);
    // The frame starts one pixel above the tabs' bottom edge, so the two overlap.
    const int clientTop = tabsHeight - 1;
    stripFrame_->setGeometry(twipsToPixels(StripLeft), clientTop, twipsToPixels(stripWidth),
                             std::max(0, twipsToPixels(stripHeight) - clientTop));
    const int top = clientTop + 3;
    const int left = twipsToPixels(TxtLeft);
    txtClip->setGeometry(left, top, std::max(0, width() - left - twipsToPixels(TxtMargin)),
                         std::max(0, height() - top - twipsToPixels(TxtMargin)));
    // A maximized window that is set to stay on top is released from staying on top.
    if (isMaximized() && (windowFlags() & Qt::WindowStaysOnTopHint)) SetAlwaysOnTop(this, false);
}

void frmClipboard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmClipboard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) Form_Resize();
    // Activation is the moment to pick up a page that the other program's window saved meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmClipboard::popupTabsAdd_Click()
{
    const auto answer = thePrompt().inputBox("Enter the name of the Tab", "Rename Tab", "");
    // Cancel or an empty name adds nothing.
    if (!answer || answer->empty()) return;
    const std::string caption = captionForStrip(*answer);
    // Fails when the list is full or no page file can be made; the strip then gets no tab, which
    // keeps the strip and the lists in step.
    if (!addTabEntry(caption)) return;
    switching_ = true;
    tabClip->addTab(toDisplay(caption));
    switching_ = false;
    // The first tab of an empty strip is picked at once, so its page shows.
    if (gintCurrentClipboardTab == 0) showPage(tabClip->currentIndex() + 1);
}

void frmClipboard::popupTabsRemove_Click()
{
    // Counted from 1, as the lists are; -1 + 1 = 0 when the strip is empty, which the next line
    // rejects.
    const int selected = tabClip->currentIndex() + 1;
    if (selected < 1 || selected > glbTotalClipboardTabs) return;
    // The page is saved before its tab goes. Removing the tab leaves its file on disk.
    if (!saveShownPage()) return;
    switching_ = true;
    // The strip loses the tab first, then the lists at the same place; QTabBar then picks a
    // neighbouring tab, and that tab's page is shown.
    tabClip->removeTab(selected - 1);
    switching_ = false;
    removeTabEntry(selected);
    if (tabClip->count() == 0)
        showNoPage();
    else
        showPage(tabClip->currentIndex() + 1);
}

void frmClipboard::mnuTabsRename_Click()
{
    const int selected = tabClip->currentIndex();
    if (selected < 0) return;
    const auto answer = thePrompt().inputBox("Enter the name of the Tab", "Rename Tab", "");
    if (!answer || answer->empty()) return;
    // Only the strip changes here; SaveTabDefinitions takes the captions from the strip when it
    // saves.
    tabClip->setTabText(selected, toDisplay(captionForStrip(*answer)));
}

frmClipboard* showScrapPaper()
{
    // The QPointer turns null once the window deletes itself on close (WA_DeleteOnClose), so the
    // next call builds a fresh window and Form_Load runs again.
    static QPointer<frmClipboard> window;
    if (!window) {
        window = new frmClipboard;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace daybrook
