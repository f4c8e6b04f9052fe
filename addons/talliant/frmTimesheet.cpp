#include "addons/talliant/frmTimesheet.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "addons/jotwell/JotwellControls.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

constexpr int FirstYear = 1999;

// The window's first size: the list's nine columns side by side with the
// totals' averages, and a month's rows.
constexpr int StartWidth = 15300;
constexpr int StartHeight = 10800;

// The list's columns and their widths in twips. A heading wider than its
// column takes a narrower font (fitHeading).
const struct {
    const char* heading;
    int width;
} Columns[] = {{"Date", 1440},      {"Day", 740},         {"Actual Hours Worked", 2440},
               {"Num Events", 840}, {"Total Time", 1440}, {"Time in hour format", 1440},
               {"Start ", 740},     {"Stop ", 740},       {"Time off (breaks)", 2440}};

// A heading shows whole in its column: narrowed where the list's font is
// too wide for it, at that font again once its column holds it.
void fitHeading(QTreeWidget* list, int column)
{
    const QHeaderView* header = list->header();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QString heading = list->headerItem()->text(column).trimmed();
    const QFont font =
        narrowedToFit(header->font(), {heading}, header->sectionSize(column) - 2 * margin);
    if (font == header->font())
        list->headerItem()->setData(column, Qt::FontRole, QVariant());
    else
        list->headerItem()->setFont(column, font);
}

// A button showing a picture above its caption; the caption's letter after
// '&' presses it with Alt.
QToolButton* pictureButton(QWidget* parent, const char* caption, QStyle::StandardPixmap picture,
                           const QRect& place)
{
    auto* button = new QToolButton(parent);
    button->setGeometry(place);
    button->setText(caption);
    button->setIcon(button->style()->standardIcon(picture));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setShortcut(QKeySequence::mnemonic(caption));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QLabel* label(QWidget* parent, const char* caption, const QRect& place)
{
    auto* l = new QLabel(caption, parent);
    l->setGeometry(place);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* textBox(QWidget* parent, const char* text, const QRect& place, bool yellow)
{
    auto* box = new QLineEdit(text, parent);
    box->setGeometry(place);
    if (yellow) box->setStyleSheet("QLineEdit { background-color: rgb(255, 255, 216); }");
    return box;
}

QComboBox* pickOnlyList(QWidget* parent, int left, int top, int width)
{
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                      list->sizeHint().height());
    return list;
}

}  // namespace

std::string timesheetAboutTitle()
{
    return "Timesheet Generator" + GetVersionText();
}

std::string timesheetAboutText()
{
    return "This program reads the diary events that have been recorded and makes a daily, "
           "weekly and monthly summary of them." +
           CRLF + CRLF +
           "Tidewire, the toolbar program, records every minute what you are doing on the PC, "
           "so the summary shows which programs you used and your start and stop times." +
           CRLF + CRLF +
           "If no events are listed, make sure that Tidewire has been running and recording "
           "diary events to the folder shown as 'Diary Datapath'.";
}

frmTimesheet::frmTimesheet(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmTimesheet");
    setWindowTitle("Timesheet Generator Program");
    modDiaryJotwell::useSmallFont(this);
    buildControls();
    resize(twipsToPixels(StartWidth), twipsToPixels(StartHeight));
    centreOnScreen(this);
    Form_Load();
    // Picks by the user from here on; the load makes its own two.
    for (QComboBox* list : {cmbYear, cmbMonth}) {
        const auto pick =
            list == cmbYear ? &frmTimesheet::cmbYear_Click : &frmTimesheet::cmbMonth_Click;
        connect(list, &QComboBox::activated, this, pick);
        connect(list, &QComboBox::currentIndexChanged, this, pick);
    }
    connect(cmdManual, &QToolButton::clicked, this, &frmTimesheet::cmdManual_Click);
    connect(cmdAbout, &QToolButton::clicked, this, &frmTimesheet::cmdAbout_Click);
    connect(cmdEnd, &QToolButton::clicked, this, &frmTimesheet::cmdEnd_Click);
}

void frmTimesheet::buildControls()
{
    cmdManual = pictureButton(this, "&TimeSheet", QStyle::SP_FileDialogDetailedView,
                              twipsRect(0, 0, 1095, 825));
    cmdAbout = pictureButton(this, "&About", QStyle::SP_MessageBoxInformation,
                             twipsRect(1080, 0, 915, 825));
    cmdEnd =
        pictureButton(this, "E&xit", QStyle::SP_DialogCloseButton, twipsRect(1980, 0, 915, 825));
    cmbMonth = pickOnlyList(this, 3060, 90, 1185);
    cmbYear = pickOnlyList(this, 3060, 450, 1185);
    // The labels stand right against their boxes, wide enough for their
    // captions at the desktop's font.
    Label2[0] = label(this, "Filter Text", twipsRect(4290, 90, 885, 285));
    txtSearch = textBox(this, "", twipsRect(5220, 90, 1455, 285), true);
    Label2[3] = label(this, "Break time", twipsRect(4290, 450, 885, 285));
    txtBreak = textBox(this, "Screen Saver", twipsRect(5220, 450, 1455, 285), true);
    Label2[2] = label(this, "Diary Datapath", twipsRect(6675, 90, 1320, 285));
    txtDatapath = textBox(this, "", twipsRect(8010, 90, 1905, 285), false);
    Label2[1] = label(this, "CSV Output File", twipsRect(6675, 450, 1320, 285));
    txtOpFname = textBox(this, "", twipsRect(8010, 450, 1905, 285), false);

    lvStat = new QTreeWidget(this);
    lvStat->setGeometry(twipsRect(0, 900, 9555, 4695));
    lvStat->setRootIsDecorated(false);
    lvStat->setUniformRowHeights(true);
    lvStat->setAllColumnsShowFocus(true);
    QStringList headings;
    for (const auto& c : Columns) headings << c.heading;
    lvStat->setHeaderLabels(headings);
    // The last column keeps its width too; the list scrolls sideways.
    lvStat->header()->setStretchLastSection(false);
    connect(lvStat->header(), &QHeaderView::sectionResized, this,
            [this](int column) { fitHeading(lvStat, column); });
    for (int i = 0; i < headings.size(); ++i) {
        lvStat->setColumnWidth(i, twipsToPixels(Columns[i].width));
        fitHeading(lvStat, i);
    }

    const std::pair<QWidget*, const char*> names[] = {
        {cmdManual, "cmdManual"},   {cmdAbout, "cmdAbout"},  {cmdEnd, "cmdEnd"},
        {cmbMonth, "cmbMonth"},     {cmbYear, "cmbYear"},    {Label2[0], "Label2_0"},
        {Label2[1], "Label2_1"},    {Label2[2], "Label2_2"}, {Label2[3], "Label2_3"},
        {txtSearch, "txtSearch"},   {txtBreak, "txtBreak"},  {txtDatapath, "txtDatapath"},
        {txtOpFname, "txtOpFname"}, {lvStat, "lvStat"}};
    for (const auto& [widget, name] : names) widget->setObjectName(name);

    QWidget* const order[] = {cmbMonth,   cmdEnd,      cmdAbout, cmdManual, txtSearch,
                              txtOpFname, txtDatapath, cmbYear,  lvStat,    txtBreak};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    cmbMonth->setFocus();
}

void frmTimesheet::Form_Load()
{
    txtOpFname->setText(toDisplay(joinPath(programFolder(), "report.txt")));
    txtDatapath->setText(toDisplay(glbDataPath));
    const QDate today = clockNow().date();
    // From the first year of the diary to next year, so this month's
    // timesheet can always be built.
    cmbYear->clear();
    for (int year = FirstYear; year <= std::max(today.year() + 1, FirstYear); ++year)
        cmbYear->addItem(QString::number(year));
    cmbMonth->clear();
    for (int month = 1; month <= 12; ++month)
        cmbMonth->addItem(QString::fromStdString(englishMonthAbbrev(month)));
    cmbMonth->setCurrentIndex(today.month() - 1);
    cmbMonth_Click();
    cmbYear->setCurrentIndex(today.year() - FirstYear);
    cmbYear_Click();
}

void frmTimesheet::nameReportForPick()
{
    txtOpFname->setText(
        toDisplay(joinPath(programFolder(), "rep-" + fromTyped(cmbYear->currentText()) +
                                                fromTyped(cmbMonth->currentText()) + ".csv")));
}

void frmTimesheet::cmbYear_Click()
{
    nameReportForPick();
}

void frmTimesheet::cmbMonth_Click()
{
    nameReportForPick();
}

void frmTimesheet::cmdManual_Click()
{
    const std::int16_t year = valInt16(fromTyped(cmbYear->currentText())).value_or(0);
    const auto month = static_cast<std::int16_t>(cmbMonth->currentIndex() + 1);
    // A failed build has shown its box; the report of the month is not
    // replaced by rows of another month or by none.
    if (!BuildTimesheet(*this, fromTyped(txtDatapath->text()), year, month)) return;

    const std::string file = nativePath(fromTyped(txtOpFname->text()));
    errno = 0;
    // The report is made again from the month file by another click: it needs
    // no sync to the disk, only never to be left half written.
    if (!file.empty() &&
        writeFileAtomic(file, timesheetReport(listedRows()), Durability::Disposable))
        return;
    const std::string why =
        file.empty() ? "no file name was given" : std::strerror(errno ? errno : EIO);
    WriteLog("cmdManual_Click - The timesheet could not be written to '" + file + "': " + why, 0);
    thePrompt().messageBox("The timesheet could not be written to '" + file + "'" + CRLF + why,
                           PromptButtons::OK, PromptIcon::Warning, "");
}

void frmTimesheet::cmdAbout_Click()
{
    thePrompt().messageBox(timesheetAboutText(), PromptButtons::OK, PromptIcon::None,
                           timesheetAboutTitle());
}

void frmTimesheet::cmdEnd_Click()
{
    endProgram(0);
}

void frmTimesheet::Form_Resize()
{
    // A size the window is too small for is left as it was.
    const int listWidth = width() - lvStat->x();
    const int listHeight = height() - lvStat->y();
    if (listWidth > 0 && listHeight > 0) lvStat->resize(listWidth, listHeight);
    for (QLineEdit* box : {txtDatapath, txtOpFname}) {
        const int boxWidth = width() - box->x();
        if (boxWidth > 0) box->resize(boxWidth, box->height());
    }
}

void frmTimesheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmTimesheet::showTimesheet(const std::vector<TimesheetRow>& rows)
{
    lvStat->clear();
    shownRows_ = rows;
    QFont bold = lvStat->font();
    bold.setBold(true);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    QStringList texts;
    for (const TimesheetRow& row : rows) {
        texts.clear();
        for (const std::string& cell : row.cells) texts.append(toDisplay(cell));
        auto* item = new QTreeWidgetItem(texts);
        if (row.kind != TimesheetRowKind::Day) {
            // The net time of a total: red for a week, blue for the month.
            item->setForeground(
                2, row.kind == TimesheetRowKind::WeekTotal ? QColor(255, 0, 0) : QColor(0, 0, 255));
            item->setFont(2, bold);
        }
        items.append(item);
    }
    lvStat->addTopLevelItems(items);
    growColumnsToTexts(rows);
}

void frmTimesheet::growColumnsToTexts(const std::vector<TimesheetRow>& rows)
{
    // The totals' averages are longer than their columns were made for: a
    // column grows to its widest text, as the list would size it, so every
    // text can be read. The cells are plain ASCII: a text's width is the sum
    // of its letters' advances, each measured once for the list's font and
    // kept while the font stays (kerning only narrows a text). The list's own
    // sizing laid every cell out again. A column is never narrower than it
    // was designed.
    if (!letterWidths_ || letterWidths_->font != lvStat->font()) {
        letterWidths_ = std::make_unique<LetterWidths>();
        letterWidths_->font = lvStat->font();
        QFont boldFont = lvStat->font();
        boldFont.setBold(true);
        const QFontMetricsF metrics[2] = {QFontMetricsF(lvStat->font()), QFontMetricsF(boldFont)};
        for (int font = 0; font < 2; ++font)
            for (int code = 0; code < 128; ++code)
                letterWidths_->advance[std::size_t(font)][std::size_t(code)] =
                    metrics[font].horizontalAdvance(QLatin1Char(char(code)));
        letterWidths_->margin =
            2 * (lvStat->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvStat) + 1);
    }
    const LetterWidths& known = *letterWidths_;
    const auto widthOf = [&](const std::string& text, int font) {
        qreal width = 0;
        for (const char ch : text) {
            const auto code = static_cast<unsigned char>(ch);
            if (code >= 128) {
                QFont measured = lvStat->font();
                measured.setBold(font == 1);
                width = QFontMetricsF(measured).horizontalAdvance(toDisplay(text));
                break;
            }
            width += known.advance[std::size_t(font)][code];
        }
        return static_cast<int>(std::ceil(width));
    };
    std::vector<int> widths;
    for (const auto& c : Columns) widths.push_back(twipsToPixels(c.width));
    for (const TimesheetRow& row : rows) {
        for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c) {
            const int font = row.kind != TimesheetRowKind::Day && c == 2 ? 1 : 0;
            widths[c] = std::max(widths[c], widthOf(row.cells[c], font) + known.margin);
        }
    }
    for (int c = 0; c < int(widths.size()); ++c)
        if (widths[std::size_t(c)] > lvStat->columnWidth(c))
            lvStat->setColumnWidth(c, widths[std::size_t(c)]);
}

std::vector<std::vector<std::string>> frmTimesheet::listedRows() const
{
    std::vector<std::vector<std::string>> rows;
    rows.reserve(shownRows_.size());
    for (const TimesheetRow& row : shownRows_) rows.push_back(row.cells);
    return rows;
}

}  // namespace daybrook
