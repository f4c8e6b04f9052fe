// The real dialcraft on an empty program folder, on an X server with a
// window manager: its main window stays hidden through the first-run dialog
// and shows once the dialog is closed, however it is closed, and the program
// runs on with it, though Enter is held down all the while.

#include <xcb/xcb.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "common/HelperProcess.h"
#include "common/OwnXServer.h"
#include "common/TestEnv.h"
#include "foundation/modConfig.h"
#include "platform/ProgramInfo.h"
#include "platform/Wait.h"

namespace daybrook::test {
namespace {

const char* const FirstRunTitle = "Welcome to Corvane Softwares Daybrook Client";
const char* const MainTitle = "Dialcraft for the Daybrook";
constexpr unsigned KeyReturn = 0xff0d;
constexpr int LeftButton = 1;
// A busy machine may take many seconds to start a program on a new server.
constexpr int ShowMs = 60000;
// How long a key held down goes on repeating into a window shown, well past
// the server's delay before the first repeat.
constexpr int HeldMs = 3000;

// A window on show by its title, as the window manager shows it: in its
// frame, or as it is.
struct Shown {
    xcb_window_t id = XCB_WINDOW_NONE;
    QRect place;  // the inside, in the screen's pixels
};

std::string titleOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_property_reply_t* name = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    std::string title;
    if (name)
        title.assign(static_cast<const char*>(xcb_get_property_value(name)),
                     std::size_t(xcb_get_property_value_length(name)));
    std::free(name);
    return title;
}

// The window of that title at or below `window`, two levels down at most.
xcb_window_t titled(xcb_connection_t* c, xcb_window_t window, const std::string& title, int depth)
{
    if (titleOf(c, window) == title) return window;
    if (depth == 2) return XCB_WINDOW_NONE;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    xcb_window_t found = XCB_WINDOW_NONE;
    for (int i = 0; tree && !found && i < xcb_query_tree_children_length(tree); ++i)
        found = titled(c, xcb_query_tree_children(tree)[i], title, depth + 1);
    std::free(tree);
    return found;
}

std::optional<Shown> shownWindow(const std::string& display, const std::string& title,
                                 xcb_window_t other = XCB_WINDOW_NONE)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    std::optional<Shown> found;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        for (int i = 0; tree && !found && i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t top = xcb_query_tree_children(tree)[i];
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr);
            const bool onShow = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(a);
            const xcb_window_t window =
                onShow ? titled(c, top, title, 0) : xcb_window_t(XCB_WINDOW_NONE);
            if (!window || window == other) continue;
            xcb_get_geometry_reply_t* g =
                xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
            xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
            if (g && at) found = Shown{window, QRect(at->dst_x, at->dst_y, g->width, g->height)};
            std::free(g);
            std::free(at);
        }
        std::free(tree);
    }
    xcb_disconnect(c);
    return found;
}

// Asks a window to close, as a close box does.
void closeWindow(const std::string& display, xcb_window_t window)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (!xcb_connection_has_error(c)) {
        const auto atom = [c](const char* name) {
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(r);
            return a;
        };
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    xcb_disconnect(c);
}

class DialcraftFirstRunWindowTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        server = std::make_unique<OwnXServer>("1280x1024x24", folder());
        if (server->display().empty()) GTEST_SKIP() << "no Xvfb with twm";
        linkProgram(DAYBROOK_BIN_DIR "/dialcraft", path("dialcraft"));
    }
    void TearDown() override
    {
        if (server) server->holdKey(KeyReturn, false);
        stopProcess(program);
        server.reset();
        TestEnv::TearDown();
    }

    // Dialcraft on the program folder without a settings file; its boxes
    // take their default answers.
    void start()
    {
        std::remove(path("Daybrook.ini").c_str());
        writeFile(path("prompts.txt"), "");
        QProcessEnvironment env = programEnvironment(folder(), folder());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromStdString(server->display()));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QString::fromStdString(path("dialcraft")), {});
        ASSERT_TRUE(program.waitForStarted(5000));
    }

    // The first-run dialog on show other than `other`.
    std::optional<Shown> waitForFirstRunDialog(xcb_window_t other = XCB_WINDOW_NONE)
    {
        std::optional<Shown> found;
        waitOnServer(
            [&] {
                return (found = shownWindow(server->display(), FirstRunTitle, other)).has_value();
            },
            ShowMs);
        return found;
    }

    // The pointer onto a place of the program's window, which the window
    // manager then gives the keys.
    bool pointTo(const QPoint& at)
    {
        return server->movePointer(at) &&
               waitOnServer([&] { return server->hasFocus("dialcraft"); }, ShowMs);
    }

    std::unique_ptr<OwnXServer> server;
    QProcess program;
};

// With Enter held down all along, as a user still on the key that answered
// the welcome box: its repeats reach each window that shows, and the main
// window takes none of them for its OK.
TEST_F(DialcraftFirstRunWindowTest, TheMainWindowShowsAndStaysWhateverClosesTheFirstRunDialog)
{
    enum class Close { Local, Server, CloseBox };
    const struct {
        const char* how;
        Close close;
        const char* runLocal;
    } cases[] = {
        {"Use Default Settings from Local Drive", Close::Local, "1"},
        // No Mountel beside it to find the network folder: the defaults alone.
        {"Get Default settings from the Diary Server", Close::Server, "0"},
        // The window shows, and the defaults' dialog comes again: closed too.
        {"the close box", Close::CloseBox, "0"},
    };
    const std::string ini = path("Daybrook.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        start();
        const std::optional<Shown> dialog = waitForFirstRunDialog();
        ASSERT_TRUE(dialog);
        const QRect button = twipsRect(600, c.close == Close::Server ? 2400 : 3120, 5055, 495)
                                 .translated(dialog->place.topLeft());
        ASSERT_TRUE(pointTo(button.center()));
        ASSERT_TRUE(server->holdKey(KeyReturn, true));
        if (c.close == Close::CloseBox) {
            closeWindow(server->display(), dialog->id);
            const std::optional<Shown> again = waitForFirstRunDialog(dialog->id);
            ASSERT_TRUE(again);
            closeWindow(server->display(), again->id);
        } else {
            ASSERT_TRUE(server->click(button.center(), LeftButton));
        }

        std::optional<Shown> main;
        ASSERT_TRUE(waitOnServer(
            [&] { return (main = shownWindow(server->display(), MainTitle)).has_value(); },
            ShowMs));
        ASSERT_TRUE(pointTo(main->place.center()));
        // Enter repeats 25 times a second once held 660 ms.
        EXPECT_FALSE(waitForEnd(program, HeldMs)) << "ended with " << program.exitCode();
        ASSERT_TRUE(server->holdKey(KeyReturn, false));

        // What the dialog wrote, not the window's sample paths.
        EXPECT_EQ(ReadINI(ini, "Network", "runLocalModeOnly"), c.runLocal);
        EXPECT_EQ(ReadINI(ini, "diary", "dataPath"), folder() + "/");
        EXPECT_FALSE(ReadINI(ini, "appointments", "RowHeightMin").empty());
        // The program runs on: its window's close box ends it.
        server->closeWindows("dialcraft");
        EXPECT_TRUE(endsWithCode(program, 0, ShowMs));
    }
}

}  // namespace
}  // namespace daybrook::test
