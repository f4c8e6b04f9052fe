#pragma once

namespace daybrook {

// Lets the program's windows and timers work for a moment without spinning
// a core: a local event loop when there is an application, a sleep otherwise.
void processEventsFor(int ms);

}  // namespace daybrook
