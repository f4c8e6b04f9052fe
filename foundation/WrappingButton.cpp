#include "foundation/WrappingButton.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <cmath>

namespace daybrook {

namespace {

// Room kept between a button's edge and its caption.
constexpr int CaptionMargin = 4;

// The caption as shown: "&&" stands for '&', a lone '&' marks a shortcut.
QString shownCaption(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// Lays the caption out in lines of the width, centred; gives their height.
int layCaption(QTextLayout& layout, const QString& text, const QFont& font, int width)
{
    layout.setText(shownCaption(text));
    layout.setFont(font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return int(std::ceil(y));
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
    QTextLayout layout;
    return layCaption(layout, text(), font(), width - 2 * CaptionMargin) + 2 * CaptionMargin;
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QTextLayout layout;
    const int height = layCaption(layout, text(), font(), width() - 2 * CaptionMargin);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    layout.draw(&painter, QPointF(CaptionMargin, (this->height() - height) / 2.0));
}

}  // namespace daybrook
