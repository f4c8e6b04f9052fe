#pragma once

// Captions a window cuts: a label, check box, option button, push button or
// status panel narrower or lower than its own text needs at the window's
// font. The shot programs check every window they draw, so that a window
// laid out for a smaller font than the desktop's shows up as a failure. A
// grid's heading cells are checked where a shot program asks for them
// (headingsWhole).

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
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

// The grid's heading row (row 0): a word of a cell wider than the room its
// cell leaves for text is cut at the cell's edge, since a word never wraps.
// One line for each: "<grid> cell (0, c) '<word>' needs W, has W".
inline std::vector<std::string> clippedHeadings(const QTableWidget* grid)
{
    std::vector<std::string> out;
    if (grid->rowCount() < 1 || grid->isRowHidden(0) || grid->rowHeight(0) <= 0) return out;
    const int margins =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* cell = grid->item(0, c);
        if (!cell || grid->isColumnHidden(c) || grid->columnWidth(c) <= 0) continue;
        const int room = grid->visualRect(grid->model()->index(0, c)).width() - margins;
        const QFontMetrics fm(cell->font());
        const QStringList words =
            grid->wordWrap() ? cell->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)
                             : QStringList{cell->text().trimmed()};
        for (const QString& word : words) {
            const int needs = fm.horizontalAdvance(word);
            if (!word.isEmpty() && needs > room)
                out.push_back(nameOf(grid) + " cell (0, " + std::to_string(c) + ") '" +
                              word.toStdString() + "' needs " + std::to_string(needs) + ", has " +
                              std::to_string(room));
        }
    }
    return out;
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
            int room = label->width();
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
            if (needs.width() > button->width() ||
                (!pushButton && needs.height() > button->height() + 2))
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

// Names on standard error each word the heading row of the grid, or of a
// grid in the window, cuts; true when none is cut.
inline bool headingsWhole(const QWidget* window, const QString& picture)
{
    std::vector<const QTableWidget*> grids;
    if (const auto* grid = qobject_cast<const QTableWidget*>(window)) grids.push_back(grid);
    for (const QTableWidget* grid : window->findChildren<QTableWidget*>())
        if (grid->isVisibleTo(window)) grids.push_back(grid);
    bool whole = true;
    for (const QTableWidget* grid : grids) {
        for (const std::string& c : clippedHeadings(grid)) {
            std::fprintf(stderr, "%s: heading cut: %s\n", picture.toLocal8Bit().constData(),
                         c.c_str());
            whole = false;
        }
    }
    return whole;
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
