#pragma once

#include <QString>

class QFont;
class QTextOption;

namespace daybrook {

// What an item view draws of a word-wrapped, top-aligned cell text in a text
// area `width` x `height` pixels: its lines down to the last that shows more
// than half of the one after it (or reaches the bottom), that one ending in
// an ellipsis, and each line wider than the area ended by a line separator,
// as the view's style makes it before laying it out again to draw it. A grid
// cell may hold hundreds of wrapped lines of which a few are seen; only as
// much of the text is laid out as that needs. A text all of whose lines fit
// comes back as it is.
QString visibleWrappedText(const QString& text, const QFont& font, const QTextOption& option,
                           int width, int height);

}  // namespace daybrook
