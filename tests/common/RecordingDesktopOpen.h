#pragma once

#include <string>
#include <vector>

#include "platform/DesktopOpen.h"

namespace daybrook::test {

// An "Open" that only notes what it was given, and succeeds unless told not to.
class RecordingDesktopOpen : public DesktopOpen {
public:
    explicit RecordingDesktopOpen(bool succeed = true) : succeed_(succeed) {}
    bool open(const std::string& target) override
    {
        opened_.push_back(target);
        return succeed_;
    }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    bool succeed_;
    std::vector<std::string> opened_;
};

}  // namespace daybrook::test
