#include "almanor/views/WrappedCellText.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace daybrook {

namespace {

// The fewest characters a first try lays out.
constexpr qsizetype FirstTry = 24;

}  // namespace

QString visibleWrappedText(const QString& text, const QFont& font, const QTextOption& option,
                           int width, int height)
{
    if (width <= 0 || height <= 0) return text;
    // A first guess at the characters of the lines the area holds; each
    // try that falls short takes twice as many.
    const QFontMetrics metrics(font);
    const qsizetype lines = height / std::max(metrics.lineSpacing(), 1) + 3;
    const qsizetype perLine = width / std::max(metrics.averageCharWidth() / 2, 1) + 1;
    qsizetype take = std::max(FirstTry, lines * perLine);
    for (;;) {
        const bool whole = take >= text.size();
        QTextLayout layout(whole ? text : text.left(take), font);
        layout.setTextOption(option);
        layout.beginLayout();
        QString shown;
        qreal bottom = 0;
        // Each line is judged once the one after it is laid out; the last
        // line of a part of the text has none yet, nor is its break final.
        QTextLine line = layout.createLine();
        if (line.isValid()) line.setLineWidth(width);
        while (line.isValid()) {
            QTextLine next = layout.createLine();
            if (next.isValid()) next.setLineWidth(width);
            if (!next.isValid() && !whole) break;
            bottom += line.height();
            const bool tooWide = line.naturalTextWidth() > width;
            // As the view does it: a line after which less than half of the
            // next would be seen ends with an ellipsis, a line is ended by a
            // line separator where it was elided or is too wide, and the
            // lines go on down to the first that reaches the bottom.
            const bool elided =
                !tooWide && next.isValid() && int(bottom + next.height() / 2) > height;
            QString part = layout.text().mid(line.textStart(), line.textLength());
            if (tooWide || elided) {
                if (elided) {
                    if (part.endsWith(QChar::LineSeparator)) part.chop(1);
                    part += QChar(0x2026);
                }
                shown += part;
                if (next.isValid() && !shown.endsWith(QChar::LineSeparator))
                    shown += QChar::LineSeparator;
            } else {
                shown += part;
            }
            if (bottom >= height - 1 || !next.isValid()) {
                layout.endLayout();
                return shown;
            }
            line = next;
        }
        layout.endLayout();
        if (whole) return shown;
        take *= 2;
    }
}

}  // namespace daybrook
