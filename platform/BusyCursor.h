#pragma once

#include <memory>

namespace daybrook {

// What shows that the program is busy: the window layer's hourglass. A seam
// like the prompt, so that the steps that ask for it (a month loading, a
// long save) need no window code: installGuiSeams puts the desktop's cursor
// in place; a program without windows has none.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    // Every begin is followed by one end; they may nest.
    virtual void begin() = 0;
    virtual void end() = 0;
};

// nullptr: no indicator, a busy step shows nothing.
void setBusyIndicator(std::shared_ptr<BusyIndicator> indicator);

// The hourglass for the length of a slow step.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    // The indicator it began on, which its end goes to even when another
    // was put in place meanwhile.
    std::shared_ptr<BusyIndicator> indicator_;
};

}  // namespace daybrook
