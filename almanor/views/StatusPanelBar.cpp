/*
 * Builds a status bar from a fixed count of plain-text labels and reads or writes them by panel
 * number, converting between byte strings and shown text.
 */
#include "almanor/views/StatusPanelBar.h"

#include <QLabel>

#include "platform/TextConv.h"

namespace daybrook {

StatusPanelBar::StatusPanelBar(int panels, QWidget* parent) : QStatusBar(parent)
{
    for (int i = 0; i < panels; ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        // The last panel takes the room that is left.
        addWidget(label, i + 1 == panels ? 1 : 0);
        panels_.push_back(label);
    }
}

QLabel* StatusPanelBar::Panels(int number) const
{
    // Panel 1 is panels_[0]. Zero, negatives and numbers past the count give null, which the
    // setter ignores and the getter turns into an empty text.
    if (number < 1 || number > int(panels_.size())) return nullptr;
    return panels_[std::size_t(number - 1)];
}

void StatusPanelBar::setPanelText(int number, const std::string& text)
{
    if (QLabel* label = Panels(number)) label->setText(toDisplay(text));
}

std::string StatusPanelBar::panelText(int number) const
{
    const QLabel* label = Panels(number);
    return label ? fromTyped(label->text()) : std::string();
}

}  // namespace daybrook
