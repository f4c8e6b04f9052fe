// The X11 provider against a real X server of the test's own, with no
// window manager: the focus window is what the user works in.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ToolbarEnv.h"
#include "platform/ForegroundWindow.h"

namespace daybrook::test {
namespace {

// An Xvfb started for one test and stopped with it; it tells its display
// number through a pipe, so parallel tests never pick the same one.
class OwnXServer {
public:
    OwnXServer()
    {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 3);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                    "640x480x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        QElapsedTimer timer;
        timer.start();
        pollfd p{fds[0], POLLIN, 0};
        while (pid_ > 0 && timer.elapsed() < 10000 && number.find('\n') == std::string::npos) {
            if (::poll(&p, 1, 200) <= 0) continue;
            char buf[32];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        if (number.find('\n') != std::string::npos)
            display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~OwnXServer()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// DISPLAY as the test sets it, and back as it was afterwards.
class DisplayVariable {
public:
    DisplayVariable()
    {
        if (const char* d = std::getenv("DISPLAY")) old_ = d;
    }
    ~DisplayVariable() { set(old_); }
    static void set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv("DISPLAY", value->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }

private:
    std::optional<std::string> old_;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

xcb_window_t mapWindow(xcb_connection_t* c, xcb_screen_t* screen)
{
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, w);
    return w;
}

class ForegroundWindowX11Test : public ToolbarEnv {
protected:
    void SetUp() override
    {
        ToolbarEnv::SetUp();
        glbRawLogFile = path("diary.raw");
        glbClientsNetworkDatapath = "/share/jsmith/";
        setForegroundWindow(std::make_shared<X11ForegroundWindow>());
    }
    void TearDown() override
    {
        setForegroundWindow(nullptr);
        ToolbarEnv::TearDown();
    }
};

TEST_F(ForegroundWindowX11Test, AnOwnedDialogIsLoggedUnderItsOwnersTitle)
{
    OwnXServer server;
    if (server.display().empty()) GTEST_SKIP() << "no Xvfb to start";
    DisplayVariable keep;
    DisplayVariable::set(server.display());

    xcb_connection_t* c = xcb_connect(server.display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t budget = mapWindow(c, screen);
    const std::string budgetTitle = "Budget 2025, draft";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, budget, atom(c, "_NET_WM_NAME"),
                        atom(c, "UTF8_STRING"), 8, budgetTitle.size(), budgetTitle.data());
    const xcb_window_t saveAs = mapWindow(c, screen);
    const std::string saveAsTitle = "Save As";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, saveAs, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        saveAsTitle.size(), saveAsTitle.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, saveAs, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &budget);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, saveAs, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    std::string title;
    EXPECT_EQ(GetForegroundWindowText(title), saveAs);
    EXPECT_EQ(title, "Save As");
    LogForegroundWindow();

    DisplayVariable::set(std::nullopt);
    EXPECT_EQ(GetForegroundWindowText(title), 0u);
    LogForegroundWindow();
    xcb_disconnect(c);

    EXPECT_EQ(readFile(glbRawLogFile),
              "20000101,09:05:07,jsmith,Budget 2025, draft (Save As)\r\n"
              "20000101,09:05:07,jsmith,Desktop\r\n");
}

}  // namespace
}  // namespace daybrook::test
