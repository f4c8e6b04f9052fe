#pragma once

#include "platform/DesktopOpen.h"

namespace daybrook {

// The desktop's opener, xdg-open, started from the user's home folder (which
// stands where a working folder of "C:\" was given). It is watched (the
// windows painting meanwhile) while it looks for a program for the target:
// an end with a failure is a failed Open, however long the looking took; once
// it has started a program, it has handed the target over and is left to run,
// a failure it ends with later logged.
class QtDesktopOpen : public DesktopOpen {
public:
    bool open(const std::string& target) override;
};

}  // namespace daybrook
