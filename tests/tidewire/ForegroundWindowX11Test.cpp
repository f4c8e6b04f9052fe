// The X11 provider against a real X server of the test's own, with no
// window manager: the focus window is what the user works in.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "ToolbarEnv.h"
#include "common/OwnXServer.h"
#include "platform/ForegroundWindow.h"

namespace daybrook::test {
namespace {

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
