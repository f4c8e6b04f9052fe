#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace daybrook {

// Controls of a window built in code. A control carries its given name as
// its object name (tests and pictures find it by that) and stands at its
// place, given as twipsRect makes it.
template <class W>
W* placeControl(W* control, const char* name, const QRect& place)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

// A label showing its caption as plain text.
QLabel* plainLabel(QWidget* parent, const char* name, const char* caption, const QRect& place);
// The same with the sunken single border of a bordered label.
QLabel* borderedLabel(QWidget* parent, const char* name, const char* caption, const QRect& place);

}  // namespace daybrook
