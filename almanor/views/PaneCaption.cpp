#include "almanor/views/PaneCaption.h"

#include "foundation/modControlHandling.h"

namespace daybrook {

namespace {

constexpr int GapBeforeCover = 3;

}  // namespace

PaneCaption::PaneCaption(const QFont& font, QWidget* parent) : QLabel(parent), own_(font)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
}

QString PaneCaption::wholeText() const
{
    // A text other than the one the last fit showed was set since.
    return text() == shown_ ? whole_ : text();
}

void PaneCaption::fit()
{
    whole_ = wholeText();
    // The text keeps a little clear of the control over the end.
    int width = this->width();
    if (cover_ && !cover_->isHidden() && cover_->x() > x() && cover_->x() < x() + width)
        width = cover_->x() - x() - GapBeforeCover;
    const int room = labelTextRoom(this, width);
    // Not laid out yet: the layout fits it.
    if (room <= 0) {
        if (text() != whole_) setText(whole_);
        setToolTip(QString());
        shown_ = whole_;
        return;
    }
    const QFont font = narrowedToFit(own_, {whole_}, room, NarrowestReadableStretch);
    if (font != this->font()) setFont(font);
    setTextElided(this, whole_, width);
    shown_ = text();
}

}  // namespace daybrook
