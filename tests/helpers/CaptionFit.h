#pragma once

// Captions a window cuts: a label, check box, option button, push button or
// status panel narrower or lower than its own text needs at the window's
// font, the text of a date, time or number box wider than its text area,
// and a calendar narrower than its seven days. The shot programs check every window they
// draw, so that a window laid out for a smaller font than the desktop's shows up as a failure. A
// grid's heading cells and a list's headings are checked where a shot
// program asks for them (headingsWhole).

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace daybrook::shots {

inline std::string nameOf(const QWidget* w)
{
    const QString name = w->objectName();
    return (name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name)
        .toStdString();
}

// The text's own room: one line per line of text, at the widget's font. A
// blank at the end shows nothing that could be cut.
inline QSize textRoom(const QWidget* w, QString text)
{
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    const QFontMetrics fm(w->font());
    const QRect r =
        fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::TextShowMnemonic, text);
    return r.size();
}

// The words of a grid's cell wider than the room its cell leaves for text
// (less than the cell where the grid's viewport shows only part of it), cut
// at the cell's edge, since a word never wraps. One line for each:
// "<grid> cell (r, c) '<word>' needs W, has W".
inline std::vector<std::string> clippedCellWords(const QTableWidget* grid, int r, int c,
                                                 bool onlyShownPart)
{
    std::vector<std::string> out;
    const QTableWidgetItem* cell = grid->item(r, c);
    if (!cell || grid->isColumnHidden(c) || grid->columnWidth(c) <= 0 || grid->isRowHidden(r) ||
        grid->rowHeight(r) <= 0)
        return out;
    const int margins =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    QRect place = grid->visualRect(grid->model()->index(r, c));
    if (onlyShownPart) {
        // A cell scrolled out of sight shows nothing cut; one the viewport's
        // side edge crosses shows only its part inside.
        const QRect shown = grid->viewport()->rect();
        if (!place.intersects(shown)) return out;
        place.setLeft(std::max(place.left(), shown.left()));
        place.setRight(std::min(place.right(), shown.right()));
    }
    const int room = place.width() - margins;
    const QFontMetrics fm(cell->font());
    const QStringList words =
        grid->wordWrap() ? cell->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)
                         : QStringList{cell->text().trimmed()};
    for (const QString& word : words) {
        const int needs = fm.horizontalAdvance(word);
        if (!word.isEmpty() && needs > room)
            out.push_back(nameOf(grid) + " cell (" + std::to_string(r) + ", " + std::to_string(c) +
                          ") '" + word.toStdString() + "' needs " + std::to_string(needs) +
                          ", has " + std::to_string(room));
    }
    return out;
}

// The grid's headings: its heading row (row 0), and its fixed column
// (column 0, the hours of a timed grid), which stays whole however far the
// grid is scrolled sideways.
inline std::vector<std::string> clippedHeadings(const QTableWidget* grid)
{
    std::vector<std::string> out;
    const auto add = [&out](std::vector<std::string> more) {
        out.insert(out.end(), more.begin(), more.end());
    };
    if (grid->rowCount() >= 1 && !grid->isRowHidden(0) && grid->rowHeight(0) > 0)
        for (int c = 0; c < grid->columnCount(); ++c) add(clippedCellWords(grid, 0, c, false));
    // A merged cell once, not once for each row it covers.
    const auto place = [grid](int r) { return grid->visualRect(grid->model()->index(r, 0)); };
    if (grid->columnCount() >= 1)
        for (int r = 1; r < grid->rowCount(); ++r)
            if (r == 1 || place(r) != place(r - 1)) add(clippedCellWords(grid, r, 0, true));
    return out;
}

// A list's headings: the style draws each inside its section's margins,
// and cuts what is wider. One line for each: "<list> heading '<text>' needs
// W, has W".
inline std::vector<std::string> clippedListHeadings(const QHeaderView* header)
{
    std::vector<std::string> out;
    if (header->orientation() != Qt::Horizontal || !header->model()) return out;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i) || header->sectionSize(i) <= 0) continue;
        const QString heading = header->model()->headerData(i, Qt::Horizontal).toString().trimmed();
        if (heading.isEmpty()) continue;
        const QVariant own = header->model()->headerData(i, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics fm(own.isValid() ? own.value<QFont>() : header->font());
        const int needs = fm.horizontalAdvance(heading) + 2 * margin;
        if (needs > header->sectionSize(i))
            out.push_back(nameOf(header->parentWidget() ? header->parentWidget() : header) +
                          " heading '" + heading.toStdString() + "' needs " +
                          std::to_string(needs) + ", has " +
                          std::to_string(header->sectionSize(i)));
    }
    return out;
}

// How much of a control, from its left edge, its parents up to the window
// show, where they show it at its whole height: one placed across the
// window's side edge shows only the part inside. One they hide, or show only
// a strip of, stands apart from the window's design (a part shown on demand)
// and counts whole.
inline int shownWidth(const QWidget* w, const QWidget* window)
{
    QRect shown = w->rect();
    QPoint offset;
    for (const QWidget* p = w; p != window && p->parentWidget(); p = p->parentWidget()) {
        offset += p->pos();
        shown &= p->parentWidget()->rect().translated(-offset);
    }
    if (shown.left() != 0 || shown.height() != w->height()) return w->width();
    return shown.right() + 1;
}

// One line for each caption shown cut: "<control> '<text>' needs WxH, has WxH".
inline std::vector<std::string> clippedCaptions(const QWidget* window)
{
    std::vector<std::string> out;
    const auto report = [&out](const QWidget* w, const QString& text, QSize needs) {
        out.push_back(nameOf(w) + " '" + text.toStdString() + "' needs " +
                      std::to_string(needs.width()) + "x" + std::to_string(needs.height()) +
                      ", has " + std::to_string(w->width()) + "x" + std::to_string(w->height()));
    };
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0) continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            const QString text = label->text();
            if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText) continue;
            if (label->wordWrap()) {
                const int needs = label->heightForWidth(label->width());
                if (needs > label->height() + 1) report(w, text, {label->width(), needs});
                continue;
            }
            // A control drawn over the label's end (a close button on a
            // caption bar) leaves it only the room before it.
            int room = shownWidth(label, window);
            if (const QWidget* parent = label->parentWidget()) {
                const QObjectList& siblings = parent->children();
                for (qsizetype i = siblings.indexOf(const_cast<QLabel*>(label)) + 1;
                     i < siblings.size(); ++i) {
                    const auto* over = qobject_cast<const QWidget*>(siblings[i]);
                    const int middle = label->geometry().center().y();
                    if (over && over->isVisible() && over->x() > label->x() &&
                        over->x() < label->geometry().right() && over->y() <= middle &&
                        over->geometry().bottom() >= middle)
                        room = std::min(room, over->x() - label->x());
                }
            }
            const QMargins m = label->contentsMargins();
            const int frame = 2 * label->frameWidth();
            const QSize needs = textRoom(label, text) +
                                QSize(m.left() + m.right() + std::max(label->indent(), 0) + frame,
                                      m.top() + m.bottom() + frame);
            if (needs.width() > room + 1 || needs.height() > label->height() + 2)
                report(w, text, needs);
            continue;
        }
        // A date or time box shows its whole text inside its text area, which
        // leaves out its arrows or its drop-down button.
        if (const auto* box = qobject_cast<const QAbstractSpinBox*>(w)) {
            const auto* edit = box->findChild<const QLineEdit*>();
            const QString text = box->text();
            if (!edit || text.trimmed().isEmpty()) continue;
            const QMargins m = edit->textMargins();
            // The line edit keeps 2 pixels clear at either side of its text.
            const int room = edit->contentsRect().width() - m.left() - m.right() - 4;
            const int needs = QFontMetrics(edit->font()).horizontalAdvance(text);
            if (needs > room)
                out.push_back(nameOf(w) + " '" + text.toStdString() + "' needs " +
                              std::to_string(needs) + ", has " + std::to_string(room));
            continue;
        }
        // A calendar shows each day of the week whole.
        if (const auto* calendar = qobject_cast<const QCalendarWidget*>(w)) {
            const auto* days = calendar->findChild<QTableView*>("qt_calendar_calendarview");
            if (!days || !days->model()) continue;
            const int shown = days->viewport()->width();
            const int last = days->model()->columnCount() - 1;
            const int right =
                last < 0 ? 0 : days->visualRect(days->model()->index(1, last)).right();
            if (right >= shown)
                out.push_back(nameOf(w) + " days need " + std::to_string(right + 1) + ", has " +
                              std::to_string(shown));
            continue;
        }
        if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            const int needs = textRoom(box, box->title()).width() + 16;
            if (!box->title().isEmpty() && needs > box->width())
                report(w, box->title(), {needs, 0});
            continue;
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            const QString text = button->text();
            if (text.trimmed().isEmpty()) continue;
            // A button that lays its caption on several lines (it says so)
            // needs the height of those lines.
            if (button->property("wrapsCaption").toBool()) {
                const int needs = button->heightForWidth(button->width());
                if (needs > button->height()) report(w, text, {button->width(), needs});
                // Nor is a name broken inside: each word, and each name of a
                // path after its separators, fits a line at the font the
                // caption is drawn in, unless the button shows it elided
                // and the whole caption as its tooltip.
                if (button->property("captionElided").toBool()) continue;
                const QVariant drawn = button->property("captionFont");
                const QFontMetrics fm(drawn.isValid() ? drawn.value<QFont>() : button->font());
                // The room it keeps at either side: 4 where it does not say.
                const QVariant margin = button->property("captionMargin");
                const int room = button->width() - 2 * (margin.isValid() ? margin.toInt() : 4);
                QString shown = text;
                shown.replace(QRegularExpression("&(.)"), "\\1");
                for (const QString& word :
                     shown.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    for (const QString& name : word.split(
                             QRegularExpression("(?<=[/\\\\])(?![/\\\\])"), Qt::SkipEmptyParts))
                        if (fm.horizontalAdvance(name) > room)
                            out.push_back(nameOf(w) + " '" + name.toStdString() + "' needs " +
                                          std::to_string(fm.horizontalAdvance(name)) +
                                          " of a line, has " + std::to_string(room));
                continue;
            }
            QSize needs = textRoom(button, text);
            if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
                // The indicator and its gap before the text.
                const QStyle* s = button->style();
                const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
                needs.rwidth() += s->pixelMetric(check ? QStyle::PM_IndicatorWidth
                                                       : QStyle::PM_ExclusiveIndicatorWidth,
                                                 nullptr, button) +
                                  s->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                                       : QStyle::PM_RadioButtonLabelSpacing,
                                                 nullptr, button);
            } else if (qobject_cast<const QPushButton*>(w)) {
                if (!button->icon().isNull()) needs.rwidth() += button->iconSize().width() + 4;
                needs.rwidth() += 4;  // the frame
            }
            // A button's glyphs sit in its middle: only its width can cut them.
            const bool pushButton = qobject_cast<const QPushButton*>(w) != nullptr;
            const int room = pushButton ? button->width() : shownWidth(button, window);
            if (needs.width() > room || (!pushButton && needs.height() > button->height() + 2))
                report(w, text, needs);
        }
    }
    return out;
}

// Names on standard error each caption the picture's window cuts; true
// when it cuts none.
inline bool captionsWhole(const QWidget* window, const QString& picture)
{
    const std::vector<std::string> cut = clippedCaptions(window);
    for (const std::string& c : cut)
        std::fprintf(stderr, "%s: caption cut: %s\n", picture.toLocal8Bit().constData(), c.c_str());
    return cut.empty();
}

// The folder a shot program writes into, its first argument, made when
// missing; empty, with the usage on standard error, when none is named.
inline QString outputFolder(int argc, char** argv, const char* program)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", program);
        return {};
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    return out;
}

// Names on standard error each heading cut: the words of the headings of
// the grid, or of a grid in the window, and the headings of its lists; true
// when none is cut.
inline bool headingsWhole(const QWidget* window, const QString& picture)
{
    std::vector<std::string> cut;
    const auto add = [&cut](std::vector<std::string> more) {
        cut.insert(cut.end(), more.begin(), more.end());
    };
    if (const auto* grid = qobject_cast<const QTableWidget*>(window)) add(clippedHeadings(grid));
    for (const QTableWidget* grid : window->findChildren<QTableWidget*>())
        if (grid->isVisibleTo(window)) add(clippedHeadings(grid));
    for (const QHeaderView* header : window->findChildren<QHeaderView*>())
        if (header->isVisibleTo(window)) add(clippedListHeadings(header));
    for (const std::string& c : cut)
        std::fprintf(stderr, "%s: heading cut: %s\n", picture.toLocal8Bit().constData(), c.c_str());
    return cut.empty();
}

// Writes the window's picture as <folder>/<name> once pending events have
// drawn it; false when a caption is cut or the file cannot be written.
inline bool save(QWidget* window, const QString& folder, const char* name)
{
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    const bool whole = captionsWhole(window, file);
    if (window->grab().save(file)) return whole;
    std::fprintf(stderr, "could not write %s\n", file.toLocal8Bit().constData());
    return false;
}

}  // namespace daybrook::shots
