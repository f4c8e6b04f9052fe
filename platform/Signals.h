#pragma once

#include <functional>

namespace daybrook {

// SIGTERM and SIGINT (the desktop logging out, Ctrl-C) reach the program as
// an ordinary event of its event loop, where the handler may close windows
// and write settings as a normal end does. Needs a QCoreApplication; a
// later call replaces the handler.
void onTerminationSignal(std::function<void()> handler);

}  // namespace daybrook
