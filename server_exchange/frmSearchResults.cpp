/*
 * Builds and drives the search results window: a report list filling the central area, a status
 * bar of three wrapping label panels, and a Results menu. Searches fill it through clearColumns,
 * addColumn and addRow, and set the panels by number; each panel change refits the status bar
 * height. A resize of the central area reaches Form_Resize through the event filter, which sizes
 * the list and then one column. A ResultsDiary given at construction hands loading and double
 * clicks to the diary's own handling and changes sorting and column fitting; without one the
 * window is the toolbar's.
 */
#include "server_exchange/frmSearchResults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>

#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"

namespace daybrook {

namespace {

struct SaveFormat {
    const char* fileName;
    const char* delimiter;
};

// Indexed by the Save Results submenu entry: 0 is the CSV action with a comma, 1 the text action
// with a tab.
const SaveFormat SaveFormats[2] = {{"search.csv", ","}, {"search.txt", "\t"}};

}  // namespace

frmSearchResults::frmSearchResults(QWidget* parent) : QMainWindow(parent)
{
    buildWindow();
}

frmSearchResults::frmSearchResults(ResultsDiary& diary, QWidget* parent)
    : QMainWindow(parent), diary_(&diary)
{
    buildWindow();
}

void frmSearchResults::buildWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Search Results");

    auto* area = new QWidget(this);
    setCentralWidget(area);
    // The area's resize events come to eventFilter, which calls Form_Resize.
    area->installEventFilter(this);
    lvResults = new QTreeWidget(area);
    lvResults->setObjectName("lvResults");
    lvResults->setRootIsDecorated(false);
    lvResults->setAllColumnsShowFocus(true);
    lvResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line: the list need not measure each one as it paints.
    lvResults->setUniformRowHeights(true);
    lvResults->header()->setStretchLastSection(false);
    lvResults->header()->setMinimumSectionSize(0);
    lvResults->header()->setSectionsClickable(true);
    lvResults->move(0, 0);
    connect(lvResults->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvResults_ColumnClick(column); });
    connect(lvResults, &QTreeWidget::itemDoubleClicked, this, [this] { lvResults_DblClick(); });

    status = statusBar();
    status->setObjectName("status");
    status->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(status);
        panels_[i]->setTextFormat(Qt::PlainText);
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        // A long text takes a line more rather than being cut.
        panels_[i]->setWordWrap(true);
        // The first panel takes twice the stretch of the other two.
        status->addWidget(panels_[i], i == 0 ? 2 : 1);
    }
    // Starting texts, replaced by whatever the searches set.
    setPanelText(1, "Results for Orlan in October 1999");
    setPanelText(2, "0 found");
    setPanelText(3, "data_type");
    panels_[2]->setToolTip("Shows what type of data is display - eg Events, Files, Contacts");

    mnuResults = menuBar()->addMenu("&Results");
    mnuResultsClear = mnuResults->addAction("Clear");
    connect(mnuResultsClear, &QAction::triggered, this, [this] { mnuResultsClear_Click(); });
    mnuResultsSave = mnuResults->addMenu("Save Results");
    mnuResultsSaveAs[0] = mnuResultsSave->addAction("in CSV Format (for importing to Spreadsheet)");
    mnuResultsSaveAs[1] = mnuResultsSave->addAction("in Text Format");
    for (int i = 0; i < 2; ++i)
        connect(mnuResultsSaveAs[static_cast<std::size_t>(i)], &QAction::triggered, this,
                [this, i] { mnuResultsSaveAs_Click(i); });
    mnuResultsExit = mnuResults->addAction("&Close this window");
    connect(mnuResultsExit, &QAction::triggered, this, [this] { mnuResultsExit_Click(); });
    // The diary's own version of this window fills these; the toolbar's hides them.
    mnuDiary = menuBar()->addMenu("&Diary");
    mnuContacts = menuBar()->addMenu("&Contacts");
    mnuFilelist = menuBar()->addMenu("&Filelist");
    mnuOptions = menuBar()->addMenu("&Options");
    // The Options menu is never shown by this window.
    mnuOptions->menuAction()->setVisible(false);

    resize(twipsToPixels(7875), twipsToPixels(3315));
}

std::string frmSearchResults::panelText(int panel) const
{
    // A panel number outside 1 to 3 reads as empty text, and setting one is ignored.
    if (panel < 1 || panel > 3) return {};
    return fromTyped(panels_[static_cast<std::size_t>(panel - 1)]->text());
}

void frmSearchResults::setPanelText(int panel, const std::string& text)
{
    if (panel < 1 || panel > 3) return;
    panels_[static_cast<std::size_t>(panel - 1)]->setText(toDisplay(text));
    fitPanels();
}

void frmSearchResults::fitPanels()
{
    // The status bar is as high as its most wrapped panel needs.
    int needs = 0;
    for (const QLabel* p : panels_) needs = std::max(needs, p->heightForWidth(p->width()));
    // A need of zero or less leaves the bar as it is; otherwise the bar gets 4 pixels more than
    // the tallest panel.
    if (needs > 0 && status->minimumHeight() != needs + 4) status->setMinimumHeight(needs + 4);
}

void frmSearchResults::clearColumns()
{
    lvResults->clear();
    // Dropping the columns as well as the rows makes the next addColumn start again at column 0.
    lvResults->setColumnCount(0);
}

void frmSearchResults::addColumn(const std::string& title, int widthTwips)
{
    const int column = lvResults->columnCount();
    lvResults->setColumnCount(column + 1);
    lvResults->headerItem()->setText(column, toDisplay(title));
    // A shown column is at least as wide as its heading; a hidden one (no
    // width) stays hidden.
    int width = twipsToPixels(widthTwips);
    // A width of 0 twips stays 0 pixels, so that column is not shown.
    if (width > 0) width = std::max(width, lvResults->header()->sectionSizeHint(column));
    lvResults->header()->resizeSection(column, width);
}

void frmSearchResults::addRow(const std::string& text, const std::vector<std::string>& subItems)
{
    // Each row is appended after the existing ones at the top level.
    auto* row = new QTreeWidgetItem(lvResults);
    row->setText(0, toDisplay(text));
    for (std::size_t i = 0; i < subItems.size(); ++i)
        row->setText(static_cast<int>(i) + 1, toDisplay(subItems[i]));
}

void frmSearchResults::Form_Load()
{
    // The diary's window does its own loading and skips everything below.
    if (diary_) {
        diaryLoad();
        return;
    }
    mnuDiary->menuAction()->setVisible(false);
    mnuContacts->menuAction()->setVisible(false);
    mnuFilelist->menuAction()->setVisible(false);
    QCoreApplication::processEvents();
    setPanelText(3, "");
    theToolbar().PlaceFormBesideToolbar(this);
}

bool frmSearchResults::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize) Form_Resize();
    return QMainWindow::eventFilter(watched, event);
}

void frmSearchResults::Form_Resize()
{
    // The list fills the area between the menu bar and the status bar.
    QWidget* area = centralWidget();
    if (!area) return;
    fitPanels();
    const int innerWidth = pixelsToTwips(area->width());
    const int left = pixelsToTwips(lvResults->x());
    // The list keeps its left offset and reaches the right edge.
    const int listWidth = innerWidth - left;
    const int listHeight = pixelsToTwips(area->height()) - pixelsToTwips(lvResults->y());
    if (listWidth >= 0) lvResults->resize(twipsToPixels(listWidth), lvResults->height());
    if (listHeight >= 0) lvResults->resize(lvResults->width(), twipsToPixels(listHeight));
    if (diary_ || lastColumnTakesRest_) {
        widenLastColumn();
        return;
    }

    // The column before the hidden last one ("Details") takes the rest of the
    // width, less 351 twips.
    const int columns = lvResults->columnCount();
    // Example: with 4 columns, column 2 is "Details"; if columns 0 and 1 are 1000 and 1500 twips
    // wide, left is 0 and the area is 7875 twips wide, then Details becomes 7875 − 2851 = 5024
    // twips.
    if (columns < 2) return;
    const int details = columns - 2;
    int columnLeft = 0;
    for (int c = 0; c < details; ++c)
        columnLeft += pixelsToTwips(lvResults->header()->sectionSize(c));
    const int width = innerWidth - (left + columnLeft + 351);
    if (width >= 0) lvResults->header()->resizeSection(details, twipsToPixels(width));
}

void frmSearchResults::lvResults_DblClick()
{
    if (diary_) {
        diaryDblClick();
        return;
    }
    QTreeWidgetItem* row = lvResults->currentItem();
    if (!row || !row->isSelected()) return;
    // The shown text is the row's last column, the one the row itself carries.
    const int subItems = row->columnCount() - 1;
    if (subItems < 1) return;
    // The title counts from 1, e.g. the third of ten rows gives "Search Result 3 of 10".
    const int position = lvResults->indexOfTopLevelItem(row) + 1;
    thePrompt().messageBox(
        fromTyped(row->text(subItems)), PromptButtons::OK, PromptIcon::Information,
        "Search Result " + Str(position) + " of " + std::to_string(lvResults->topLevelItemCount()));
}

void frmSearchResults::lvResults_ColumnClick(int column)
{
    // Only the diary's window can sort descending; the toolbar's always sorts ascending.
    const Qt::SortOrder order =
        diary_ && diary_->shiftKeyDown() ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (!diary_) {
        lvResults->sortItems(column, order);
        return;
    }
    // The diary's list stays sorted by the column until the next click.
    lvResults->header()->setSortIndicator(column, order);
    lvResults->setSortingEnabled(true);
    lvResults->sortItems(column, order);
}

void frmSearchResults::mnuResultsClear_Click()
{
    // Only the rows go; the columns and panel texts stay.
    lvResults->clear();
}

void frmSearchResults::mnuResultsExit_Click()
{
    lvResults->clear();
    // The window deletes itself on close.
    close();
}

void frmSearchResults::mnuResultsSaveAs_Click(int index)
{
    if (index < 0 || index > 1) return;
    const SaveFormat& format = SaveFormats[index];
    const auto answer =
        thePrompt().inputBox("Enter the filename to save this list to", "Saving List",
                             joinPath(programFolder(), format.fileName));
    // A cancelled prompt or an empty name saves nothing.
    if (!answer || answer->empty()) return;
    SaveResults(nativePath(*answer), format.delimiter);
}

void frmSearchResults::SaveResults(const std::string& fileName, const std::string& delimiter)
{
    const std::string rule(76, '-');
    std::string text = "Search Results from " + panelText(3) + " created " +
                       FormatDate(clockNow(), "d-MMM-yyyy hh:mm:ss") + CRLF;
    text += rule + CRLF;
    text += "Status Caption#1 :  " + panelText(1) + CRLF;
    text += "Status Caption#2 :  " + panelText(2) + CRLF;
    text += rule + CRLF;
    const int columns = lvResults->columnCount();
    // Rows are written in the order the list shows them, so a sort done by column clicks carries
    // into the file.
    for (int i = 0; i < lvResults->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvResults->topLevelItem(i);
        text += fromTyped(row->text(0));
        // A sub item the row does not carry is an empty field.
        for (int c = 1; c < columns; ++c) text += delimiter + fromTyped(row->text(c));
        text += CRLF;
    }
    if (!writeFileAtomic(fileName, text))
        WriteLog("Could not save the search results to " + fileName, 0);
}

}  // namespace daybrook
