#pragma once

#include <functional>

namespace daybrook {

// SIGTERM and SIGINT (the desktop logging out, Ctrl-C) reach the program as
// an ordinary event of its event loop, where the handler may close windows
// and write settings as a normal end does. A wait on the window thread takes
// no such event (platform/Wait.h): a signal that comes during one is acted on
// once the step that waits is done. Needs a QCoreApplication; a later call
// replaces the handler.
void onTerminationSignal(std::function<void()> handler);

// True from the moment such a signal comes until its handler has run: the
// step under way finishes first, and a box it would show, or one the end
// itself would show, would hold the log-off until someone clicks. The prompt
// seam writes those to the log instead (thePrompt).
bool terminationSignalled();

}  // namespace daybrook
