#pragma once

#include <QString>

class QFont;
class QTextOption;

namespace daybrook {

// What an item view draws of a word-wrapped, top-aligned cell text in a text
// area `width` x `height` pixels: its lines down to the first that reaches
// the bottom, each line after which less than half of the next would be
// seen ending in an ellipsis, and each line elided or wider than the area
// ended by a line separator, as the view's style makes it before laying it
// out again to draw it. A grid cell may hold hundreds of wrapped lines of
// which a few are seen; only as much of the text is laid out as that needs.
// A text all of whose lines fit comes back as it is.
QString visibleWrappedText(const QString& text, const QFont& font, const QTextOption& option,
                           int width, int height);

}  // namespace daybrook
