/*
 * Builds named, placed labels that show their caption as plain text, so markup is not rendered;
 * borderedLabel adds a sunken one-pixel panel frame to such a label.
 */
#include "platform/WindowControls.h"

#include <QLabel>

namespace daybrook {

QLabel* plainLabel(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    auto* l = placeControl(new QLabel(QString::fromLatin1(caption), parent), name, place);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* borderedLabel(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    QLabel* l = plainLabel(parent, name, caption, place);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    return l;
}

}  // namespace daybrook
