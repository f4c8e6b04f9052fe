#pragma once

#include <QColor>
#include <cstdint>

namespace daybrook {

// Called by every program with windows once its QApplication exists: boxes
// become real dialogs, "Open" the desktop's, a busy step shows the
// hourglass and the beep is the desktop's sound.
void installGuiSeams();

// Text shown greyed (weekend headings, private events, offline users): the
// palette's disabled-text colour, kept readable on light cells; one
// definition for every list and grid.
QColor greyTextColour();

// A colour as the settings and the windows' designs give it, &H00BBGGRR.
QColor colourFromBgr(std::uint32_t bgr);

}  // namespace daybrook
