#pragma once

#include <memory>
#include <string>
#include <vector>

namespace daybrook {

// The desktop's "Open" action: a document opens in the program associated
// with its type, a folder in the file manager, a URL in its handler. Tests put
// a recording opener in its place, so nothing is launched on the machine.
class DesktopOpen {
public:
    virtual ~DesktopOpen() = default;
    // target is an absolute local path or a URL with its scheme. Returns
    // false when the desktop could not hand it to any program.
    virtual bool open(const std::string& target) = 0;
};

// QDesktopServices::openUrl, started from the user's home folder (which
// stands where a working folder of "C:\" was given).
class SystemDesktopOpen : public DesktopOpen {
public:
    bool open(const std::string& target) override;
};

class RecordingDesktopOpen : public DesktopOpen {
public:
    explicit RecordingDesktopOpen(bool succeed = true) : succeed_(succeed) {}
    bool open(const std::string& target) override;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    bool succeed_;
    std::vector<std::string> opened_;
};

// The program's opener; setDesktopOpen(nullptr) goes back to the desktop's.
DesktopOpen& theDesktopOpen();
void setDesktopOpen(std::shared_ptr<DesktopOpen> opener);

}  // namespace daybrook
