#pragma once

#include <string>

class QWidget;

namespace daybrook {

// Window placement of modConfig: a window keeps its place and size in its own
// section of the settings file (named after the window), in twips.

// A window's place in twips: left and top edges, outer width and height.
struct WindowPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace&) const = default;
};

// Where a window opens from what its section holds (0 for a value that is
// missing or unreadable), its present size and the screen's size: no size
// means three quarters of the screen when big, else the present size; a
// negative edge becomes 0, an edge past the screen a quarter of it; a size
// past the screen or under 100 becomes three quarters of the screen. Only the
// left and top edges are held to the screen.
WindowPlace placeFromSettings(const WindowPlace& stored, int presentWidth, int presentHeight,
                              int screenWidth, int screenHeight, bool big);

void LoadFormPosition(QWidget* window, const std::string& file, bool big);
// Height, Width, Left and Top only while the window is in its normal state;
// WindowState (0 normal, 1 minimized, 2 maximized) always.
void SaveFormPosition(QWidget* window, const std::string& file);
// Above all other windows, or back among them; shown without activating it.
void SetAlwaysOnTop(QWidget* window, bool onTop);

// The section a window keeps its place in: its object name, or its class
// name without the namespace when it has none.
std::string placementSection(const QWidget* window);

}  // namespace daybrook
