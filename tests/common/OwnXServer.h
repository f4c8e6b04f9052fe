#pragma once

#include <sys/types.h>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace daybrook::test {

// Looks at an X server every stepMs until done() holds; false on the
// time-out. Each look is a connection of its own and a few dozen requests:
// five looks a second, not fifty, leave the server to the program watched.
bool waitOnServer(const std::function<bool()>& done, int timeoutMs, int stepMs = 200);

// An Xvfb started for one test and stopped with it; it tells its display
// number through a pipe, so parallel tests never pick the same one. Asked
// for, a small window manager (twm) runs on it, so that windows get a title
// bar and borders some time after they are shown, as on a desktop; its
// settings file goes into settingsFolder.
class OwnXServer {
public:
    explicit OwnXServer(const std::string& size = "640x480x24");
    OwnXServer(const std::string& size, const std::string& settingsFolder);
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", empty when the server (or the window manager asked for) could
    // not be started.
    const std::string& display() const { return display_; }

    // The outer edges of the framed top-level windows on show of a program,
    // found by the instance name of its WM_CLASS ("tidewire"), in the
    // screen's pixels: each window manager's frame with its border.
    std::vector<QRect> framedWindows(const std::string& instance) const;
    // Asks each top-level window of the program on show to close, as its
    // title bar's close box does.
    void closeWindows(const std::string& instance) const;
    // Where the inside (below the title bar, within the borders) of the
    // program's framed window whose frame stands at that corner begins on
    // the screen; none while no such window is on show.
    std::optional<QPoint> clientOrigin(const std::string& instance,
                                       const QPoint& frameCorner) const;
    // The program's pop-ups on show (its menus and the like: windows the
    // window manager leaves alone), tooltips aside, in the screen's pixels.
    std::vector<QRect> popups(const std::string& instance) const;
    // Whether the keys go to a window of the program.
    bool hasFocus(const std::string& instance) const;
    // Whether a program holds the pointer for itself (as a menu on show
    // does, so that the window manager sees none of the pointer's moves).
    // The look takes no hold itself.
    bool pointerHeld() const;
    // The pointer moved there through the server itself, as by a hand; false
    // when the server has no test extension.
    bool movePointer(const QPoint& at) const;
    // A user's click through the server itself (its test extension): the
    // pointer goes there, then the button (1 the left, 3 the right) is
    // pressed and let go, so the window manager sees all of it as it sees a
    // hand. False when the server has no such extension.
    bool click(const QPoint& at, int button) const;
    // A key pressed and let go the same way, by its key symbol (XK_Escape,
    // 0xff1b); false when the server has no such extension or key.
    bool key(unsigned keysym) const;
    // Only the press of a key (down true) or only its let-go, the same way:
    // a key held down in between repeats as a held key does.
    bool holdKey(unsigned keysym, bool down) const;

private:
    bool startWindowManager(const std::string& settingsFolder);

    pid_t pid_ = -1;
    std::string display_;
    QProcess manager_;
};

}  // namespace daybrook::test
