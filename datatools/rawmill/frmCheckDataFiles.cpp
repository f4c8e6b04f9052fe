#include "datatools/rawmill/frmCheckDataFiles.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "datatools/rawmill/DataFileCheck.h"
#include "datatools/rawmill/RecordListModel.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/BusyCursor.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

namespace {

// A file's full path rides with its item as bytes: the item's text is only
// how it shows.
constexpr int PathRole = Qt::UserRole;

// Lets the window show what changed so far, without taking the user's
// clicks in the middle of a display.
void repaintNow()
{
    processEventsWithoutInput();
}

// A push button whose caption wraps over its lines, as the tall button was
// drawn for: the caption is a label inside it that lets the clicks through.
QPushButton* wrappedButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setAccessibleName(caption);
    auto* text = new QLabel(caption, button);
    text->setObjectName("caption");
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(text);
    return button;
}

QLabel* plainLabel(const char* name, const QString& text, const QRect& place, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

}  // namespace

frmCheckDataFiles::frmCheckDataFiles(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmCheckDataFiles");
    setWindowTitle("Check Datafiles");
    setFont(dialogDesignFont());
    resize(twipsToPixels(7320), twipsToPixels(5370));

    lblFilenameHeading =
        plainLabel("lblFilenameHeading", "List of DataFiles", twipsRect(0, 0, 4065, 285), this);

    lstDataFiles = new QListWidget(this);
    lstDataFiles->setObjectName("lstDataFiles");
    lstDataFiles->setGeometry(twipsRect(0, 270, 4065, 2400));

    lstStats = new QListWidget(this);
    lstStats->setObjectName("lstStats");
    lstStats->setFont(designFont("Courier New", 9, QFont::TypeWriter));
    lstStats->setGeometry(twipsRect(4230, 270, 2895, 735));
    lstStats->setSelectionMode(QAbstractItemView::NoSelection);
    // The three lines fill the box: a long path is shortened in its middle
    // (the whole line is its tip) rather than pushed under a scroll bar.
    lstStats->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstStats->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstStats->setTextElideMode(Qt::ElideMiddle);

    lstRecordSummary = new QTreeWidget(this);
    lstRecordSummary->setObjectName("lstRecordSummary");
    lstRecordSummary->setGeometry(twipsRect(4230, 1080, 2985, 1635));
    lstRecordSummary->setRootIsDecorated(false);
    lstRecordSummary->setHeaderLabels(
        {"Record Type", "Num Records", "( % )", "Total Time", "( % )"});

    lblRecords = plainLabel("lblRecords", "", twipsRect(1260, 2790, 5955, 285), this);
    lblRecords->setAutoFillBackground(true);
    QPalette silver = lblRecords->palette();
    silver.setColor(QPalette::Window, colourFromBgr(0x00C0C0C0));
    lblRecords->setPalette(silver);

    cmdDeleteCheckedRecords = wrappedButton("Delete All Checked Records", this);
    cmdDeleteCheckedRecords->setObjectName("cmdDeleteCheckedRecords");
    cmdDeleteCheckedRecords->setGeometry(twipsRect(0, 3060, 1275, 915));
    // Nothing may be written before the list holds records of a file.
    cmdDeleteCheckedRecords->setEnabled(false);
    connect(cmdDeleteCheckedRecords, &QPushButton::clicked, this,
            [this] { cmdDeleteCheckedRecords_Click(); });

    records = new RecordListModel(this);
    lstRecords = new QTreeView(this);
    lstRecords->setObjectName("lstRecords");
    lstRecords->setGeometry(twipsRect(1350, 3150, 5955, 2265));
    lstRecords->setModel(records);
    lstRecords->setHeaderHidden(true);
    lstRecords->setRootIsDecorated(false);
    lstRecords->setUniformRowHeights(true);
    lstRecords->setTextElideMode(Qt::ElideNone);
    lstRecords->header()->setStretchLastSection(false);

    Form_Load();

    // A file is chosen by a click, or by moving through the list with the
    // keys; a press of the mouse waits for its click. The row the list makes
    // current when it takes the focus is not chosen: it is not selected.
    connect(lstDataFiles, &QListWidget::itemClicked, this, [this] { lstDataFiles_Click(); });
    connect(lstDataFiles, &QListWidget::currentRowChanged, this, [this](int row) {
        const QListWidgetItem* item = lstDataFiles->item(row);
        if (item && item->isSelected() && QGuiApplication::mouseButtons() == Qt::NoButton)
            lstDataFiles_Click();
    });
}

void frmCheckDataFiles::Form_Load()
{
    const std::vector<std::string> paths = listDataFiles();
    for (const std::string& path : paths) {
        auto* item = new QListWidgetItem(toDisplay(path), lstDataFiles);
        item->setData(PathRole, QByteArray::fromStdString(path));
    }
    lblFilenameHeading->setText(toDisplay(dataFilesFoundText(paths.size())));
}

void frmCheckDataFiles::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmCheckDataFiles::Form_Resize()
{
    // A window too small for a list leaves that list as it was.
    for (QWidget* list : {static_cast<QWidget*>(lstStats), static_cast<QWidget*>(lstRecordSummary),
                          static_cast<QWidget*>(lstRecords)}) {
        const int wide = width() - list->x();
        if (wide > 0) list->resize(wide, list->height());
    }
    const int high = height() - lstRecords->y();
    if (high > 0) lstRecords->resize(lstRecords->width(), high);
}

std::string frmCheckDataFiles::FormatMinutesAsString(std::int64_t minuteCount)
{
    return daybrook::FormatMinutesAsString(minuteCount);
}

void frmCheckDataFiles::ShowStatsForDataFile(const std::string& dataFile, QListWidget* statsList)
{
    statsList->clear();
    for (const std::string& line : dataFileStats(dataFile)) {
        auto* item = new QListWidgetItem(toDisplay(line), statsList);
        item->setToolTip(item->text());
    }
}

void frmCheckDataFiles::lstDataFiles_Click()
{
    const QListWidgetItem* item = lstDataFiles->currentItem();
    if (!item) return;
    const std::string path = item->data(PathRole).toByteArray().toStdString();
    BusyCursor busy;
    lstDataFiles->setEnabled(false);
    showRecordsOf(path);
    lstDataFiles->setEnabled(true);
    lstDataFiles->setFocus();
}

void frmCheckDataFiles::showRecordsOf(const std::string& path)
{
    // Until this display has succeeded the list holds no records of the
    // file: nothing may be deleted.
    displayedFile_.clear();
    cmdDeleteCheckedRecords->setEnabled(false);
    setTextElided(lblRecords, toDisplay("Displaying contents of " + path));
    repaintNow();
    lstRecordSummary->clear();
    ShowStatsForDataFile(path, lstStats);
    repaintNow();

    DataFileRecords read = readDataFileRecords(path);
    if (read.status == DataFileRecords::Status::Missing) {
        WriteLog("cant find " + path, 3);
        thePrompt().messageBox("Cant find " + path, PromptButtons::OK, PromptIcon::None, "");
        return;
    }
    if (read.status != DataFileRecords::Status::Ok) {
        records->clear();
        return;
    }

    records->setRecords(std::move(read.lines), read.kinds);
    // One column as wide as the longest line, besides its check box; the
    // list scrolls sideways to it.
    const int longest = records->longestRow();
    const QString widest = longest < 0
                               ? QString()
                               : records->data(records->index(longest), Qt::DisplayRole).toString();
    lstRecords->header()->resizeSection(
        0, lstRecords->fontMetrics().horizontalAdvance(widest) + twipsToPixels(900));

    showSummary(read);

    displayedFile_ = path;
    cmdDeleteCheckedRecords->setEnabled(true);
}

void frmCheckDataFiles::showSummary(const DataFileRecords& read)
{
    lstRecordSummary->clear();
    for (const SummaryRow& row : summaryRows(read)) {
        auto* item = new QTreeWidgetItem(lstRecordSummary);
        item->setText(0, toDisplay(row.title));
        for (int c = 0; c < 4; ++c) item->setText(c + 1, toDisplay(row.cells[c]));
        for (int c = 0; c < 5; ++c) {
            item->setForeground(c, colourFromBgr(row.colour));
            if (row.bold) {
                QFont bold = lstRecordSummary->font();
                bold.setBold(true);
                item->setFont(c, bold);
            }
        }
    }
    for (int c = 0; c < 5; ++c) lstRecordSummary->resizeColumnToContents(c);
}

void frmCheckDataFiles::cmdDeleteCheckedRecords_Click()
{
    if (displayedFile_.empty()) return;
    BusyCursor busy;
    std::string reason;
    DataFileRecords left;
    if (!deleteRecordLines(displayedFile_, records->lines(), records->ticked(), reason, &left)) {
        thePrompt().messageBox("The checked records could not be deleted from " + displayedFile_ +
                                   " - " + reason + ". The file has been left as it is.",
                               PromptButtons::OK, PromptIcon::Critical, "");
        return;
    }
    records->removeTicked();
    // The statistics and the summary tell of the file as it now is.
    ShowStatsForDataFile(displayedFile_, lstStats);
    showSummary(left);
}

}  // namespace daybrook
