#pragma once

#include "platform/DesktopOpen.h"

namespace daybrook {

// QDesktopServices::openUrl, started from the user's home folder (which
// stands where a working folder of "C:\" was given).
class QtDesktopOpen : public DesktopOpen {
public:
    bool open(const std::string& target) override;
};

}  // namespace daybrook
