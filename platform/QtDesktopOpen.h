#pragma once

#include "platform/DesktopOpen.h"

namespace daybrook {

// The desktop's opener, xdg-open, started from the user's home folder (which
// stands where a working folder of "C:\" was given). It is watched for a
// moment (about 2 s, the windows painting meanwhile): an end with a failure
// is a failed Open; one still running has handed the target over and is
// left to run.
class QtDesktopOpen : public DesktopOpen {
public:
    bool open(const std::string& target) override;
};

}  // namespace daybrook
