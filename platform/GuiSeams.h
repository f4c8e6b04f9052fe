#pragma once

#include <QColor>
#include <cstdint>

namespace daybrook {

// Called by every program with windows once its QApplication exists: boxes
// become real dialogs, "Open" the desktop's, a busy step shows the
// hourglass, the beep is the desktop's sound and a long wait on the window
// thread lets the windows paint.
void installGuiSeams();

// That last part alone: a long wait on the window thread lets the windows
// paint while one is shown (setWindowsShownCheck).
void installWindowWaits();

// Text shown greyed (weekend headings, private events, offline users): the
// palette's disabled-text colour, kept readable on light cells; one
// definition for every list and grid.
QColor greyTextColour();

// A colour as the settings and the windows' designs give it, &H00BBGGRR.
QColor colourFromBgr(std::uint32_t bgr);

}  // namespace daybrook
