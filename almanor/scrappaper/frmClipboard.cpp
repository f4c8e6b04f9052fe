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
constexpr int TxtMargin = 90;
constexpr int StripLeft = 45;
constexpr int StripMargin = 45;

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
    tabClip->setGeometry(twipsRect(45, 0, 3795, 2355));
    txtClip = new QTextEdit(this);
    txtClip->setObjectName("txtClip");
    txtClip->setGeometry(twipsRect(TxtLeft, 720, 1995, 1095));
    txtClip->setContextMenuPolicy(Qt::CustomContextMenu);
    txtClip->setAcceptDrops(true);
    txtClip->viewport()->installEventFilter(this);
    buildMenus();
    connect(tabClip, &QTabBar::currentChanged, this, [this] {
        if (!switching_) tabClip_Click();
    });
    connect(tabClip, &QTabBar::customContextMenuRequested, this,
            [this](const QPoint& at) { popUpAtPointer(popupTabs, tabClip->mapToGlobal(at)); });
    connect(txtClip, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { popUpAtPointer(popupClip, txtClip->mapToGlobal(at)); });
    Form_Load();
}

frmClipboard::~frmClipboard()
{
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
    gintCurrentClipboardTab = 1;
    std::string name = programName();
    setWindowTitle(toDisplay("Scrap Paper for " + MakeProperCase(name)));
    glbScratchIniFile = resolveFileNoCase(joinPath(programFolder(), "scratch.ini"));
    if (fileExists(glbScratchIniFile))
        LoadFormPosition(this, glbIniFile, false);
    else
        setPageText(welcomeText());
    LoadTabDefinitions(glbScratchIniFile);
    switching_ = true;
    ShowTabs(tabClip);
    if (tabClip->count() > 0) tabClip->setCurrentIndex(0);
    switching_ = false;
    if (glbTotalClipboardTabs > 0) {
        if (const auto page = readPage(tabFile(1))) setPageText(*page);
        applyStateColour(1);
    } else {
        showNoPage();
    }
    Form_Resize();
    endStep_ = addProgramEndStep([this] { saveAtProgramEnd(); });
}

std::string frmClipboard::pageText() const
{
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

bool frmClipboard::saveShownPage()
{
    if (gintCurrentClipboardTab < 1 || gintCurrentClipboardTab > glbTotalClipboardTabs) return true;
    const std::string text = pageText();
    // An empty page that could not be written loses nothing typed: leaving it
    // must stay possible, or a page file that can never be written would
    // hold the window on that page for good.
    return savePage(tabFile(gintCurrentClipboardTab), text) || text.empty();
}

void frmClipboard::applyStateColour(int tab)
{
    QColor colour;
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
    txtClip->setReadOnly(false);
    txtClip->clear();
    if (const auto page = readPage(tabFile(tab))) setPageText(*page);
    applyStateColour(tab);
    gintCurrentClipboardTab = static_cast<std::int16_t>(tab);
}

void frmClipboard::showNoPage()
{
    // With no tab there is no file for typed text to go to.
    txtClip->clear();
    txtClip->setReadOnly(true);
    gintCurrentClipboardTab = 0;
}

void frmClipboard::tabClip_Click()
{
    const int picked = tabClip->currentIndex() + 1;
    if (picked < 1 || picked > glbTotalClipboardTabs) return;
    if (!saveShownPage()) {
        switching_ = true;
        tabClip->setCurrentIndex(gintCurrentClipboardTab - 1);
        switching_ = false;
        return;
    }
    showPage(picked);
}

bool frmClipboard::Form_Unload()
{
    if (!saveShownPage()) return false;
    SaveFormPosition(this, glbIniFile);
    SaveTabDefinitions(glbScratchIniFile, tabClip);
    if (endStep_) removeProgramEndStep(endStep_);
    endStep_ = 0;
    return true;
}

void frmClipboard::saveAtProgramEnd()
{
    // The program ends at once and cannot wait for an answer: a page that
    // cannot be written goes to the rescue file instead of being lost.
    if (gintCurrentClipboardTab >= 1 && gintCurrentClipboardTab <= glbTotalClipboardTabs) {
        const std::string file = tabFile(gintCurrentClipboardTab);
        const std::string text = pageText();
        if (!writeFileAtomic(file, text)) rescuePage(file, text);
    }
    SaveTabDefinitions(glbScratchIniFile, tabClip);
}

void frmClipboard::closeEvent(QCloseEvent* event)
{
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

void frmClipboard::Form_Resize()
{
    const int innerWidth = pixelsToTwips(width());
    const int innerHeight = pixelsToTwips(height());
    const int stripWidth = std::max(0, innerWidth - StripLeft - StripMargin);
    const int stripHeight = std::max(0, innerHeight - StripMargin);
    const int tabsHeight = tabClip->sizeHint().height();
    tabClip->setGeometry(twipsToPixels(StripLeft), 0, twipsToPixels(stripWidth), tabsHeight);
    const int clientTop = tabsHeight - 1;
    stripFrame_->setGeometry(twipsToPixels(StripLeft), clientTop, twipsToPixels(stripWidth),
                             std::max(0, twipsToPixels(stripHeight) - clientTop));
    const int top = clientTop + 3;
    const int left = twipsToPixels(TxtLeft);
    txtClip->setGeometry(left, top, std::max(0, width() - left - twipsToPixels(TxtMargin)),
                         std::max(0, height() - top - twipsToPixels(TxtMargin)));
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
}

void frmClipboard::popupTabsAdd_Click()
{
    const auto answer = thePrompt().inputBox("Enter the name of the Tab", "Rename Tab", "");
    if (!answer || answer->empty()) return;
    const std::string caption = captionForStrip(*answer);
    if (!addTabEntry(caption)) return;
    switching_ = true;
    tabClip->addTab(toDisplay(caption));
    switching_ = false;
    // The first tab of an empty strip is picked at once, so its page shows.
    if (gintCurrentClipboardTab == 0) showPage(tabClip->currentIndex() + 1);
}

void frmClipboard::popupTabsRemove_Click()
{
    const int selected = tabClip->currentIndex() + 1;
    if (selected < 1 || selected > glbTotalClipboardTabs) return;
    if (!saveShownPage()) return;
    switching_ = true;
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
    tabClip->setTabText(selected, toDisplay(captionForStrip(*answer)));
}

frmClipboard* showScrapPaper()
{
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
