/*
 * Turns Qt's press, move and release events over the strip into the MouseDown, MouseMove and
 * MouseUp signals. The pointer's place is rounded to whole pixels and then converted to twips.
 * Mouse tracking lets moves arrive while no button is held.
 */
#include "almanor/SplitterStrip.h"

#include <QMouseEvent>

#include "platform/ProgramInfo.h"

namespace daybrook {

namespace {
int twipsX(const QMouseEvent* event)
{
    return pixelsToTwips(event->position().toPoint().x());
}
int twipsY(const QMouseEvent* event)
{
    return pixelsToTwips(event->position().toPoint().y());
}
}  // namespace

SplitterStrip::SplitterStrip(Qt::CursorShape pointer, QWidget* parent) : QWidget(parent)
{
    setCursor(pointer);
    setMouseTracking(true);
}

void SplitterStrip::mousePressEvent(QMouseEvent* event)
{
    emit MouseDown(twipsX(event), twipsY(event));
}

void SplitterStrip::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(twipsX(event), twipsY(event));
}

void SplitterStrip::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseUp(twipsX(event), twipsY(event));
}

}  // namespace daybrook
