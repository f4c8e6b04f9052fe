#pragma once

#include <memory>
#include <string>

namespace daybrook {

// The desktop's "Open" action: a document opens in the program associated
// with its type, a folder in the file manager, a URL in its handler. A seam
// like the prompt: the window layer puts the desktop's own in place
// (installGuiSeams), tests put a recording opener in its place, so nothing
// is launched on the machine.
class DesktopOpen {
public:
    virtual ~DesktopOpen() = default;
    // target is an absolute local path or a URL with its scheme. Returns
    // false when the desktop could not hand it to any program.
    virtual bool open(const std::string& target) = 0;
};

// The program's opener; setDesktopOpen(nullptr) goes back to the real one:
// the one the window layer installed with setRealDesktopOpen, or, in a
// program without windows, none, and every "Open" fails.
DesktopOpen& theDesktopOpen();
void setDesktopOpen(std::shared_ptr<DesktopOpen> opener);
void setRealDesktopOpen(std::shared_ptr<DesktopOpen> opener);

}  // namespace daybrook
