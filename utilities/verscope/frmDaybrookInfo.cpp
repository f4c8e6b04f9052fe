/*
 * Builds and runs Verscope's window: a title, then the configuration settings and the program
 * files, each in its own list. The constructor places every control in twips and wires the buttons
 * and the list's events. Form_Load shows the window, then fills lvIni with the program path and
 * each Verscope setting, and lvPrograms with one row per program through GetDaybrookDetails.
 * Clicking a heading sorts the rows without regard to case, a double click starts the row's
 * program, and Save writes lvPrograms as a comma-separated report. Close and the close box end the
 * program, Escape does nothing, and resizing stretches the lists.
 */
#include "utilities/verscope/frmDaybrookInfo.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <algorithm>

#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/WindowControls.h"
#include "server_exchange/clsListView.h"
#include "utilities/verscope/modVerscope.h"

namespace daybrook {

namespace {

// The window's size in twips; every place and width here is in twips and is turned into pixels
// where it is used.
constexpr int FormWidth = 8865, FormHeight = 6150;
constexpr int ListLeft = 120;
// The gap kept between the lists' right and bottom edges and the window's edges.
constexpr int Margin = 50;
// Where the program list starts: it takes whatever the window has below.
constexpr int ProgramsTop = 3240;

// The full path of a program row, the sixth column.
constexpr int PathColumn = 5;

// The button never becomes the default just by taking focus, so Enter stays with cmdOK, which the
// constructor makes the default.
QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& twips)
{
    auto* b = placeControl(new QPushButton(QString::fromLatin1(caption), parent), name, twips);
    b->setAutoDefault(false);
    return b;
}

// A row that sorts by its texts alone, without regard to case: a cell the
// row lacks counts as an empty text, so a short row sorts as one with blank
// cells.
class TextRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Texts compare character by character: "size" sorts before "Version" whatever the case, and
    // "10" sorts before "9".
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // A row that is in no tree yet compares by column 0.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

QTreeWidget* listView(QWidget* parent, const char* name, const QRect& twips,
                      const QStringList& columns, const QList<int>& widths)
{
    auto* lv = placeControl(new QTreeWidget(parent), name, twips);
    // The lists are flat: no root decoration, whole rows selected, and every row the same height.
    lv->setRootIsDecorated(false);
    lv->setUniformRowHeights(true);
    lv->setAllColumnsShowFocus(true);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setHeaderLabels(columns);
    // A column is never narrower than its heading ("Default"); the list
    // scrolls sideways to what runs past its edge.
    for (int c = 0; c < widths.size(); ++c)
        lv->setColumnWidth(c, std::max(twipsToPixels(widths[c]), lv->header()->sectionSizeHint(c)));
    return lv;
}

}  // namespace

frmDaybrookInfo::frmDaybrookInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDaybrookInfo");
    setWindowTitle("Daybrook Client Info");
    // The dialog becomes a plain top-level window rather than a dialog-type one.
    setWindowFlags(Qt::Window);
    setFont(dialogDesignFont());
    resize(twipsToPixels(FormWidth), twipsToPixels(FormHeight));
    centreOnScreen(this);

    lblCallingProgram = borderedLabel(this, "lblCallingProgram", "Corvane Softwares Daybrook",
                                      twipsRect(120, 120, 5175, 495));
    lblCallingProgram->setAlignment(Qt::AlignCenter);
    // The label must fill its background, or the palette's Window colour set next would not show
    // behind the text.
    lblCallingProgram->setAutoFillBackground(true);
    QPalette colours = lblCallingProgram->palette();
    colours.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    colours.setColor(QPalette::WindowText, QColor(0xC0, 0xFF, 0xFF));
    lblCallingProgram->setPalette(colours);
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setStyleHint(QFont::SansSerif);
    title.setPointSizeF(13.5);
    title.setBold(true);
    title.setItalic(true);
    lblCallingProgram->setFont(title);

    cmdSave = button(this, "cmdSave", "Save Report", twipsRect(5400, 120, 1095, 375));
    cmdOK = button(this, "cmdOK", "Close", twipsRect(7800, 120, 975, 375));
    // Being the default, cmdOK is what Enter presses.
    cmdOK->setDefault(true);

    // lblHeading(1) heads the settings list; Form_Load gives it its full text, with the ini file's
    // path.
    lblHeading[1] = borderedLabel(this, "lblHeading(1)", "   Current Configuration Settings",
                                  twipsRect(ListLeft, 1080, 8655, 255));
    lvIni = listView(this, "lvIni", twipsRect(ListLeft, 1320, 8655, 1455),
                     {"Configuration Name", "Current Value", "Default"}, {4800, 3400, 400});
    lblHeading[0] = borderedLabel(this, "lblHeading(0)", "   Program File Details",
                                  twipsRect(ListLeft, 3000, 8655, 255));
    lvPrograms =
        listView(this, "lvPrograms", twipsRect(ListLeft, ProgramsTop, 8655, 3135),
                 {"Program", "Version", "Description", "Date", "Size", "Full Path and Filename"},
                 {1000, 900, 2900, 2250, 1250, 3000});
    // The program list's headings are made clickable, and each click sorts through
    // lvPrograms_ColumnClick.
    lvPrograms->header()->setSectionsClickable(true);

    connect(cmdSave, &QPushButton::clicked, this, &frmDaybrookInfo::cmdSave_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmDaybrookInfo::cmdOK_Click);
    connect(lvPrograms->header(), &QHeaderView::sectionClicked, this,
            &frmDaybrookInfo::lvPrograms_ColumnClick);
    // The lambda drops the item and the column, because lvPrograms_DblClick works from the
    // selection instead.
    connect(lvPrograms, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { lvPrograms_DblClick(); });
}

void frmDaybrookInfo::Form_Load()
{
    // The user sees the window while it fills.
    QCoreApplication::processEvents();
    // The busy cursor lasts until Form_Load returns, so it covers the whole fill.
    BusyCursor busy;
    show();
    // The window is shown before any row is added, and this second processEvents lets it paint
    // empty before the reads start.
    QCoreApplication::processEvents();
    lblHeading[1]->setText(
        toDisplay("   Current Configuration Settings from " + programFolder() + "/daybrook.ini"));
    // The program folder row comes first, ahead of the settings that GetDaybrookDetails adds.
    auto* row = new TextRow(lvIni);
    row->setText(0, QStringLiteral("Program Path"));
    row->setText(1, toDisplay(programFolder()));
    GetDaybrookDetails(lvPrograms);
    // Every name and setting shows whole; the paths, last, may run on past
    // the window's edge.
    lvIni->resizeColumnToContents(0);
    // Columns 0 to 4 fit their contents; column 5, the path, keeps the width the constructor gave
    // it.
    for (int c = 0; c < PathColumn; ++c) lvPrograms->resizeColumnToContents(c);
}

void frmDaybrookInfo::GetDaybrookDetails(QTreeWidget* listView)
{
    // Settings always go into lvIni whatever list the caller passes; only the program rows use
    // listView.
    for (const VerscopeSetting& s : verscopeSettings())
        GetIniSettingToListView(lvIni, s.section, s.key, s.title);
    // Lets the settings rows paint before the program files are read.
    QCoreApplication::processEvents();
    for (const VerscopeProgram& p : verscopePrograms())
        GetProgramDetails(listView, verscopeProgramFile(p), p.description);
}

void frmDaybrookInfo::GetIniSettingToListView(QTreeWidget* listView, const std::string& section,
                                              const std::string& key, const std::string& title)
{
    auto* row = new TextRow(listView);
    row->setText(0, toDisplay(title));
    // The value is read from verscopeIniFile under the setting's section and key, and the
    // setting's title is the row's first cell.
    row->setText(1, toDisplay(ReadINI(verscopeIniFile(), section, key)));
}

void frmDaybrookInfo::GetProgramDetails(QTreeWidget* listView, const std::string& fullFileName,
                                        const std::string& comment)
{
    const ProgramDetails details = programDetails(fullFileName, comment);
    auto* row = new TextRow(listView);
    row->setText(0, toDisplay(details.program));
    row->setText(1, toDisplay(details.version));
    row->setText(2, toDisplay(details.description));
    // A program whose file was not found keeps only its name, version and description. Its empty
    // path cell then makes a double click show the failure message instead of starting anything.
    if (!details.found) return;
    row->setText(3, toDisplay(details.date));
    row->setText(4, toDisplay(details.size));
    row->setText(PathColumn, toDisplay(details.path));
    // Every cell of a found program shows the program's description as a tooltip.
    for (int c = 0; c <= PathColumn; ++c) row->setToolTip(c, toDisplay(details.description));
}

void frmDaybrookInfo::lvPrograms_ColumnClick(int column)
{
    // The order flips on each click, whichever heading is clicked: clicking two different headings
    // in turn sorts the second column in the order opposite to the first.
    const Qt::SortOrder order = sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortDescending_ = !sortDescending_;
    lvPrograms->header()->setSortIndicatorShown(true);
    lvPrograms->sortItems(column, order);
}

void frmDaybrookInfo::lvPrograms_DblClick()
{
    const QList<QTreeWidgetItem*> selected = lvPrograms->selectedItems();
    // With nothing selected, a double click does nothing.
    if (selected.isEmpty()) return;
    const QTreeWidgetItem* row = selected.front();
    // The path comes from column 5; the failure message names the program from column 0.
    const std::string path = fromTyped(row->text(PathColumn));
    // A row with no path and a launch that fails both fall through to the message box.
    if (!path.empty() && StartProgram(path, 0)) return;
    thePrompt().messageBox(launchFailureText(fromTyped(row->text(0))), PromptButtons::OK,
                           PromptIcon::None, "Problem Launching Program");
}

void frmDaybrookInfo::cmdSave_Click()
{
    const auto answer =
        thePrompt().inputBox("Enter filename to save report", "Saving Details of Daybrook Versions",
                             proposedReportFile(clockNow()));
    // A cancelled prompt or an empty file name saves nothing.
    if (!answer || answer->empty()) return;
    bool saved = false;
    {
        // The busy cursor and the report object end with this block, before any message box
        // appears.
        BusyCursor busy;
        clsListView report;
        report.init(lvPrograms, *answer);
        saved = report.SaveAsDatabase(",", "");
    }
    // A report that could not be written has been logged; saying it was
    // saved would send the user looking for a file that is not there.
    if (!saved) return;
    thePrompt().messageBox("Report has been saved to " + CRLF + *answer, PromptButtons::OK,
                           PromptIcon::None, "Report Saved");
}

void frmDaybrookInfo::cmdOK_Click()
{
    // The window is hidden first, then endProgram ends Verscope with code 0.
    hide();
    endProgram(0);
}

void frmDaybrookInfo::reject()
{
    // The close box comes here and goes the same way as Close. Escape never arrives, because
    // keyPressEvent stops it before QDialog would call reject.
    cmdOK_Click();
}

void frmDaybrookInfo::keyPressEvent(QKeyEvent* event)
{
    // Escape is no way out: only Close and the close box end Verscope.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void frmDaybrookInfo::Form_Resize()
{
    // Nothing is moved while lvPrograms is null.
    if (!lvPrograms) return;
    // Width and height run from the program list's corner to the window's edge, less Margin. For
    // example, a window 600 pixels wide with the list at x 8 and a 3-pixel margin gives 589.
    const int width = this->width() - lvPrograms->x() - twipsToPixels(Margin);
    const int height = this->height() - lvPrograms->y() - twipsToPixels(Margin);
    // A window too small for the lists leaves them as they were.
    if (width > 0) {
        // All four controls take one width, so the headings and the lists share a right edge; only
        // the program list also grows downward.
        for (QWidget* w :
             {static_cast<QWidget*>(lvPrograms), static_cast<QWidget*>(lvIni),
              static_cast<QWidget*>(lblHeading[0]), static_cast<QWidget*>(lblHeading[1])})
            w->resize(width, w->height());
    }
    if (height > 0) lvPrograms->resize(lvPrograms->width(), height);
}

void frmDaybrookInfo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Every resize the window receives lays the lists out again.
    Form_Resize();
}

}  // namespace daybrook
