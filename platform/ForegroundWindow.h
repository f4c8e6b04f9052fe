#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace daybrook {

// A window of the desktop by its number; 0 is none.
using WindowHandle = std::uint64_t;

// Which window the user works in, what it is called and which window owns
// it. A seam: the real one asks the X server, tests script the desktop.
class ForegroundWindow {
public:
    virtual ~ForegroundWindow() = default;
    // The window that has the user's attention; 0 when there is none.
    virtual WindowHandle activeWindow() = 0;
    // Its title as UTF-8 bytes, as the window set it; empty when it has none
    // or cannot be read.
    virtual std::string titleOf(WindowHandle window) = 0;
    // The window it belongs to (the main window of a dialog); 0 for none.
    virtual WindowHandle ownerOf(WindowHandle window) = 0;
};

// The X server named by DISPLAY: the active window the window manager
// announces, or the window holding the input focus when none does. Without
// a display there is no window, so every title is empty.
class X11ForegroundWindow : public ForegroundWindow {
public:
    X11ForegroundWindow();
    ~X11ForegroundWindow() override;
    WindowHandle activeWindow() override;
    std::string titleOf(WindowHandle window) override;
    WindowHandle ownerOf(WindowHandle window) override;

private:
    struct Connection;
    Connection* connection();
    std::unique_ptr<Connection> conn_;
};

// The program's provider; setForegroundWindow(nullptr) goes back to the X
// server.
ForegroundWindow& theForegroundWindow();
void setForegroundWindow(std::shared_ptr<ForegroundWindow> provider);

}  // namespace daybrook
