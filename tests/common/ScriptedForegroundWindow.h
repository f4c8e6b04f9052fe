#pragma once

#include <map>
#include <string>

#include "platform/ForegroundWindow.h"

namespace daybrook::test {

// A desktop for tests: the windows it knows, with their titles and owners,
// and which of them is active.
class ScriptedForegroundWindow : public ForegroundWindow {
public:
    struct Window {
        std::string title;
        WindowHandle owner = 0;
    };
    WindowHandle activeWindow() override { return active; }
    std::string titleOf(WindowHandle window) override
    {
        const auto it = windows.find(window);
        return it == windows.end() ? std::string() : it->second.title;
    }
    WindowHandle ownerOf(WindowHandle window) override
    {
        const auto it = windows.find(window);
        return it == windows.end() ? 0 : it->second.owner;
    }

    std::map<WindowHandle, Window> windows;
    WindowHandle active = 0;
};

}  // namespace daybrook::test
