#pragma once

#include <sys/types.h>
#include <QProcess>
#include <QRect>
#include <string>
#include <vector>

namespace daybrook::test {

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

private:
    bool startWindowManager(const std::string& settingsFolder);

    pid_t pid_ = -1;
    std::string display_;
    QProcess manager_;
};

}  // namespace daybrook::test
