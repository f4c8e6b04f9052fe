/*
 * Draws a push button's caption on as many centred lines as the button's width needs, breaking
 * only between pieces of the text. shownCaption removes the shortcut marks, captionPieces cuts the
 * result into the pieces a line may end after, and layCaption picks the font and fills lines
 * greedily, eliding a line that is still too wide. Nothing is cached: heightForWidth, painting,
 * the tooltip and the caption properties each lay the caption out again from the current text,
 * font and width.
 */
#include "foundation/WrappingButton.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

#include "foundation/modControlHandling.h"

namespace daybrook {

namespace {

// Room kept between a button's edge and its caption.
constexpr int CaptionMargin = 4;

// The caption as shown: "&&" stands for '&', a lone '&' marks a shortcut.
QString shownCaption(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Example: "Save && &Close" gives "Save & Close"; a '&' that is the last character is kept
        // as it stands.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QString withoutEndBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

// The pieces a line may end after: a word with its blank, a name with the
// separators after it ("//" stays whole).
QStringList captionPieces(const QString& shown)
{
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        piece += shown[i];
        // Example: "a//b c" gives the pieces "a//", "b " and "c", because a separator followed by
        // another separator does not end a piece.
        const bool nextSeparator = i + 1 < shown.size() && isSeparator(shown[i + 1]);
        if (shown[i] == QLatin1Char(' ') || (isSeparator(shown[i]) && !nextSeparator)) {
            pieces << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty()) pieces << piece;
    return pieces;
}

struct Caption {
    QFont font;
    QStringList lines;
    bool elided = false;
};

// Lays the caption out in lines of the width.
Caption layCaption(const QString& text, const QFont& font, int width)
{
    const QStringList pieces = captionPieces(shownCaption(text));
    QStringList names;
    // The font is chosen against the pieces without their trailing blank, so the blank after a
    // word never makes a name look wider than it is.
    for (const QString& piece : pieces) names << withoutEndBlanks(piece);
    Caption caption;
    caption.font = narrowedToFit(font, names, width, QFont::Condensed);
    const QFontMetrics fm(caption.font);
    QString line;
    for (const QString& piece : pieces) {
        const QString joined = line + piece;
        // A line's first piece is always taken, even when it is too wide on its own, so every line
        // holds at least one piece; the line's trailing blank is not measured.
        if (!line.isEmpty() && fm.horizontalAdvance(withoutEndBlanks(joined)) > width) {
            caption.lines << withoutEndBlanks(line);
            line = piece;
        } else {
            line = joined;
        }
    }
    if (!line.isEmpty()) caption.lines << withoutEndBlanks(line);
    // Only a name alone on its line can still be too wide.
    for (QString& l : caption.lines) {
        if (fm.horizontalAdvance(l) <= width) continue;
        // Only a single piece can still overflow here, and it is cut in its middle so that both
        // ends of a path stay visible.
        l = fm.elidedText(l, Qt::ElideMiddle, width);
        caption.elided = true;
    }
    return caption;
}

}  // namespace

WrappingButton::WrappingButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // The shot programs' caption check asks this button for the height of
    // its lines.
    setProperty("wrapsCaption", true);
}

int WrappingButton::heightForWidth(int width) const
{
    const Caption caption = layCaption(text(), font(), width - 2 * CaptionMargin);
    // Example: three lines of 15 pixels give 3 * 15 + 8 = 53, the margin being counted above and
    // below.
    return int(caption.lines.size()) * QFontMetrics(caption.font).height() + 2 * CaptionMargin;
}

int WrappingButton::captionMargin() const
{
    return CaptionMargin;
}

QFont WrappingButton::captionFont() const
{
    return layCaption(text(), font(), width() - 2 * CaptionMargin).font;
}

bool WrappingButton::captionElided() const
{
    return layCaption(text(), font(), width() - 2 * CaptionMargin).elided;
}

bool WrappingButton::event(QEvent* event)
{
    // Only an elided caption shows its full text as a tooltip; returning true stops QPushButton
    // from showing its own tooltip.
    if (event->type() == QEvent::ToolTip && captionElided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shownCaption(text()),
                           this);
        return true;
    }
    return QPushButton::event(event);
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the frame and background here, because the caption is drawn line by
    // line below.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const int room = width() - 2 * CaptionMargin;
    const Caption caption = layCaption(text(), font(), room);
    const int lineHeight = QFontMetrics(caption.font).height();
    painter.setFont(caption.font);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // This centres the block of lines vertically; for example, a height of 60 with two lines of 16
    // starts at y = 14.
    int y = (height() - int(caption.lines.size()) * lineHeight) / 2;
    for (const QString& line : caption.lines) {
        painter.drawText(QRect(CaptionMargin, y, room, lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}

}  // namespace daybrook
