#include "foundation/modControlHandling.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/Printer.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

// The role names are fixed to these Qt roles; the build stops if either value changes.
static_assert(ListItemTagRole == Qt::UserRole);
static_assert(ListItemBytesRole == Qt::UserRole + 1);

namespace {

// Where each character starts. Text typed by the user is UTF-8, and a line
// must never be cut inside a character; bytes that are not valid UTF-8 count
// one each.
std::vector<std::size_t> characterStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    // The text counts as UTF-8 only when decoding and re-encoding give back the same bytes;
    // otherwise every byte starts a character of its own.
    const bool utf8 = QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8() ==
                      QByteArray(text.data(), qsizetype(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!utf8 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

std::string cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    // A cell never filled has no item and reads as empty.
    return item ? fromTyped(item->text()) : std::string();
}

std::string itemText(const QTreeWidgetItem* item, int column)
{
    return fromTyped(item->text(column));
}

// The entries of one day column: "time:label<tab>entry" for every row whose
// cell is not empty, each followed by the given ending.
// A printer call of the list helpers: a refusal is shown here, once, as
// every refusal of the helpers is, so that their callers need not. A file
// choice the user cancelled is no fault to show.
bool shown(Printer& p, bool ok, const char* procedure)
{
    // lastError is read only after a failure; a success yields a default Error.
    const Printer::Error e = ok ? Printer::Error{} : p.lastError();
    if (!ok && !e.cancelled) {
        thePrompt().messageBox(std::string(" ") + procedure + ": Err#" + std::to_string(e.number) +
                                   " = " + e.description,
                               PromptButtons::OK, PromptIcon::None, "");
    }
    // ok is passed through unchanged, so the call can sit inside a chain of && and stop it.
    return ok;
}

bool printDayEntries(Printer& p, const QTableWidget* grid, int column, int width,
                     const std::string& ending)
{
    // Row 0 holds the day heading and is skipped; column 0 gives the time and column 1 the label.
    for (int r = 1; r < grid->rowCount(); ++r) {
        const std::string cell = cellText(grid, r, column);
        if (cell.empty()) continue;
        const std::string line =
            cellText(grid, r, 0) + ":" + trim(cellText(grid, r, 1)) + "\t" + cell + ending;
        // A failed line has already been shown by PrintLineWithWordWrap, so this only stops.
        if (!PrintLineWithWordWrap(p, line, width)) return false;
    }
    return true;
}

}  // namespace

QFont designFont(const char* family, double points, QFont::StyleHint kind)
{
    QFont f;
    setDesignFamily(f, QString::fromUtf8(family), kind);
    f.setPointSizeF(points);
    return f;
}

void setDesignFamily(QFont& font, const QString& family, QFont::StyleHint kind)
{
    // Qt takes a listed stand-in only when the family itself is missing, the
    // first of them the desktop has. fontconfig offers a narrow face for
    // some of these names itself, but Qt has been seen to pass its offer
    // over for the nearest sans serif, which is wide.
    static const bool standIns = [] {
        // The static initializer runs once per process, on the first call, so the substitutions
        // are registered before any family is set.
        QFont::insertSubstitutions("Arial Narrow", {"Liberation Sans Narrow", "Nimbus Sans Narrow",
                                                    "DejaVu Sans Condensed"});
        return true;
    }();
    (void)standIns;
    font.setFamily(family);
    font.setStyleHint(kind);
}

QFont dialogDesignFont()
{
    return designFont("MS Sans Serif", 8);
}

void widenToText(QWidget* control)
{
    // The widget's own size hint is the default need; the control only ever grows, never shrinks.
    int needs = control->sizeHint().width();
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(control)) {
        // The widest day and month names of its pattern, besides the arrows
        // and the frame.
        const QString widest = picker->locale().toString(
            QDateTime(QDate(2000, 9, 27), QTime(23, 59, 59)), picker->displayFormat());
        needs = QFontMetrics(picker->font()).horizontalAdvance(widest) + 30;
    } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        // A push button's own hint holds a minimum width besides the text.
        const QFontMetrics fm(button->font());
        // Ten pixels of padding replace the hint's minimum width; an icon adds its width plus
        // four.
        needs = fm.horizontalAdvance(button->text()) + 10;
        if (!button->icon().isNull()) needs += button->iconSize().width() + 4;
    }
    if (needs > control->width()) control->resize(needs, control->height());
}

QFont narrowedToFit(QFont font, const QStringList& words, int room, int narrowest)
{
    const auto widest = [&words](const QFont& f) {
        const QFontMetrics metrics(f);
        int w = 0;
        for (const QString& word : words) w = std::max(w, metrics.horizontalAdvance(word));
        return w;
    };
    const int needs = widest(font);
    // No room, or words that already fit, return the font unchanged.
    if (room <= 0 || needs <= room) return font;
    // The stretch that would fit were widths proportional, then narrower
    // while the face's rounding still leaves a word too wide.
    const int full = font.stretch() > 0 ? font.stretch() : int(QFont::Unstretched);
    // Example: stretch 100, room 80 and a widest word of 100 start at 80 and step down by one; if
    // no stretch fits, the font is left at narrowest.
    for (int stretch = std::max(full * room / needs, narrowest); stretch >= narrowest; --stretch) {
        font.setStretch(stretch);
        if (widest(font) <= room) break;
    }
    return font;
}

int labelTextRoom(const QLabel* label, int width)
{
    const QMargins m = label->contentsMargins();
    // A negative width means the label's present width; margins, the frame on both sides and a
    // positive indent are taken off.
    return (width < 0 ? label->width() : width) - m.left() - m.right() - 2 * label->frameWidth() -
           std::max(label->indent(), 0);
}

void setTextElided(QLabel* label, const QString& text, int width)
{
    const int room = labelTextRoom(label, width);
    const QString shown = QFontMetrics(label->font()).elidedText(text, Qt::ElideMiddle, room);
    label->setText(shown);
    // The full text goes to the tooltip only when the middle was cut; otherwise the tooltip is
    // cleared.
    label->setToolTip(shown == text ? QString() : text);
}

int GetGridRowFromY(QTableWidget* grid, int y)
{
    if (!grid) return -1;
    const int rows = grid->rowCount();
    // With only the heading row or none there is no data row to find, so the current row is
    // returned.
    if (rows <= 1) return grid->currentRow();
    // y counts from the grid's own top edge; rows are placed in its viewport.
    const int inViewport = twipsToPixels(y) - grid->viewport()->y();
    // Above the viewport gives the first data row, below the last row gives the last one, and the
    // heading row 0 also maps to 1.
    if (inViewport < 0) return 1;
    const int row = grid->rowAt(inViewport);
    if (row < 0) return rows - 1;
    return row < 1 ? 1 : row;
}

void LoadFileToListBox(QWidget* ctl, const std::string& path, std::int16_t mode)
{
    if (path.empty() || !ctl) return;
    // The path is made native and resolved through resolveFileNoCase before the existence check.
    const std::string file = resolveFileNoCase(nativePath(path));
    if (!fileExists(file)) {
        WriteLog("LoadFileToListBox : cant find " + path, 3);
        return;
    }
    // Read before touching the control: an unreadable file leaves it as it was.
    const auto bytes = readFileBytes(file);
    if (!bytes) return;
    const std::vector<std::string_view> lines = splitLines(*bytes);

    // Mode 1 appends to what the control holds; any other mode replaces it. Empty lines are
    // skipped, and a control of any other kind is left unchanged even though the file was read.
    if (auto* list = qobject_cast<QListWidget*>(ctl)) {
        if (mode != 1) list->clear();
        for (std::string_view line : lines)
            if (!line.empty()) list->addItem(toDisplay(std::string(line)));
    } else if (auto* combo = qobject_cast<QComboBox*>(ctl)) {
        if (mode != 1) combo->clear();
        for (std::string_view line : lines)
            if (!line.empty()) combo->addItem(toDisplay(std::string(line)));
    } else if (auto* view = qobject_cast<QTreeWidget*>(ctl)) {
        if (mode != 1) view->clear();
        for (std::string_view line : lines) {
            if (line.empty()) continue;
            // One trailing comma is dropped from a tree line, and every new item is checkable and
            // starts checked.
            if (line.back() == ',') line.remove_suffix(1);
            auto* item = new QTreeWidgetItem(view);
            item->setText(0, toDisplay(std::string(line)));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
        }
    }
}

namespace {

std::string itemBytes(const QVariant& bytes, const QString& text)
{
    // Bytes stored with the item are written back as they are; only an item without them falls
    // back to its displayed text.
    if (bytes.typeId() == QMetaType::QByteArray) return bytes.toByteArray().toStdString();
    return fromTyped(text);
}

}  // namespace

void SaveListboxToFile(QWidget* control, const std::string& path, std::int64_t& count)
{
    // count stays 0 on every failure and becomes the number of lines only after the file was
    // written.
    count = 0;
    if (path.empty()) {
        WriteLog("Cant save listbox because a filename wasnt specified", 3);
        return;
    }
    std::string bytes;
    std::int64_t lines = 0;
    auto addLine = [&](const std::string& line) {
        bytes += line;
        // Every line, the last included, ends in CRLF.
        bytes += CRLF;
        ++lines;
    };
    // Controls other than a list or combo box give an empty file.
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        for (int i = 0; i < list->count(); ++i)
            addLine(itemBytes(list->item(i)->data(ListItemBytesRole), list->item(i)->text()));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        for (int i = 0; i < combo->count(); ++i)
            addLine(itemBytes(combo->itemData(i, ListItemBytesRole), combo->itemText(i)));
    }
    if (writeFileAtomic(path, bytes)) {
        count = lines;
        return;
    }
    // errno is taken at once, before strerror, the prompt or the log can change it.
    const int error = errno;
    const std::string description = std::strerror(error);
    thePrompt().messageBox("An Error occurred in SaveListboxToFile: " + std::to_string(error) +
                               " = " + description + " while saving '" + path + "'",
                           PromptButtons::OK, PromptIcon::None, "");
    WriteLog(
        "ErrorSaveListboxToFile: " + Str(static_cast<std::int64_t>(error)) + " = " + description,
        0);
}

void CopyListView(QTreeWidget* source, QTreeWidget* destination)
{
    if (!source || !destination) return;
    destination->clear();
    const int columns = source->columnCount();
    const QTreeWidgetItem* first = source->topLevelItem(0);
    // Sub-item columns and headers are copied only when the first source item has text past column
    // 0; an empty source copies none.
    bool withSubItems = false;
    for (int c = 1; first && c < columns && !withSubItems; ++c)
        withSubItems = !first->text(c).isEmpty();
    if (withSubItems) {
        QStringList headers;
        for (int c = 0; c < columns; ++c) headers << source->headerItem()->text(c);
        destination->setColumnCount(columns);
        destination->setHeaderLabels(headers);
    }
    for (int i = 0; i < source->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* from = source->topLevelItem(i);
        auto* to = new QTreeWidgetItem(destination);
        to->setText(0, from->text(0));
        to->setData(0, ListItemTagRole, from->data(0, ListItemTagRole));
        const QVariant check = from->data(0, Qt::CheckStateRole);
        // A check box is given only to items that had a check state in the source.
        if (check.isValid()) {
            to->setFlags(to->flags() | Qt::ItemIsUserCheckable);
            to->setCheckState(0, from->checkState(0));
        }
        if (withSubItems)
            for (int c = 1; c < columns; ++c)
                if (!from->text(c).isEmpty()) to->setText(c, from->text(c));
    }
}

std::string GetListViewRowText(QTreeWidget* lv, const std::string& sep)
{
    QTreeWidgetItem* item = lv ? lv->currentItem() : nullptr;
    if (!item) {
        WriteLog("GetListViewRowText : no item selected", 0);
        return {};
    }
    // Column 0 comes first; each further column is followed by sep.
    std::string text = itemText(item, 0);
    if (lv->columnCount() > 1)
        for (int c = 1; c < lv->columnCount(); ++c) text += itemText(item, c) + sep;
    return text;
}

bool PrintLineWithWordWrap(Printer& target, const std::string& text, int width)
{
    // A width under 1 would never end; it prints one character a line.
    const std::size_t w = width < 1 ? 1 : static_cast<std::size_t>(width);
    const std::vector<std::size_t> starts = characterStarts(text);
    const std::size_t n = starts.size();
    bool ok = true;
    // A text shorter than the width prints as one line after a blank. Otherwise it is cut every
    // width characters, so 25 characters at width 10 give pieces of 10, 10 and 5, the later ones
    // indented with a tab and two blanks.
    if (n < w) {
        ok = target.printLine(" " + text);
    } else {
        // Cutting at character starts keeps each multi-byte character whole; printing stops at the
        // first failed line.
        for (std::size_t first = 0; ok && first < n; first += w) {
            const std::size_t from = starts[first];
            const std::size_t to = first + w < n ? starts[first + w] : text.size();
            ok = target.printLine((first == 0 ? " " : "\t  ") + text.substr(from, to - from));
        }
    }
    // The result goes through shown, so a printer failure is reported here once.
    return shown(target, ok, "PrintLineWithWordWrap");
}

bool PrintListView(QTreeWidget* lv, int width)
{
    if (!lv) return false;
    Printer& p = thePrinter();
    // A blank line and 8-point type come first; each row's columns are joined with tabs, and a
    // blank line ends the list.
    if (!shown(p, p.printLine("") && p.setFontSize(8), "PrintListView")) return false;
    const int columns = lv->columnCount();
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lv->topLevelItem(i);
        std::string line = itemText(item, 0);
        for (int c = 1; c < columns; ++c) line += itemText(item, c) + "\t";
        if (!PrintLineWithWordWrap(p, line, width)) return false;
    }
    return shown(p, p.printLine(""), "PrintListView");
}

bool PrintAppointmentGrid(QTableWidget* grid, int width)
{
    if (!grid) return false;
    Printer& p = thePrinter();
    // Each column from 2 on is one day: a blank line, its row-0 heading at 11 points, then its
    // entries at 8 points. The first failure ends the whole print.
    for (int c = 2; c < grid->columnCount(); ++c) {
        const std::string heading = cellText(grid, 0, c);
        if (!shown(p, p.printLine("") && p.setFontSize(11), "PrintAppointmentGrid") ||
            !PrintLineWithWordWrap(p, heading, width) ||
            !shown(p, p.setFontSize(8), "PrintAppointmentGrid") ||
            !printDayEntries(p, grid, c, width, ""))
            return false;
    }
    return true;
}

bool PrintTodayColumn(QTableWidget* grid, int column, int width)
{
    if (!grid) return false;
    // A column outside the day columns prints nothing and counts as success; each entry here ends
    // in CRLF.
    if (column < 2 || column >= grid->columnCount()) return true;
    return printDayEntries(thePrinter(), grid, column, width, "\r\n");
}

}  // namespace daybrook
