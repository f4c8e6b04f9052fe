#pragma once

namespace daybrook {

// Lets the program's windows and timers work for a moment without spinning
// a core: a local event loop when there is an application, a sleep otherwise.
void processEventsFor(int ms);

// The hourglass for the length of a slow step; only where a window system runs.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = false;
};

}  // namespace daybrook
