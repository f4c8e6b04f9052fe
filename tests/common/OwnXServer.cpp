#include "common/OwnXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "platform/Wait.h"

namespace daybrook::test {

namespace {

constexpr char Xvfb[] = "/usr/bin/Xvfb";
constexpr char Twm[] = "/usr/bin/twm";

// A reply of xcb, freed with it.
template <class T>
struct Reply {
    explicit Reply(T* r) : reply(r) {}
    ~Reply() { std::free(reply); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
    T* reply;
};

std::string instanceOf(xcb_connection_t* c, xcb_window_t window)
{
    Reply cls(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!cls) return {};
    const auto* value = static_cast<const char*>(xcb_get_property_value(cls.reply));
    return std::string(value,
                       strnlen(value, std::size_t(xcb_get_property_value_length(cls.reply))));
}

// The program's window below the given one (not the window itself), or
// none.
xcb_window_t clientBelow(xcb_connection_t* c, xcb_window_t window, const std::string& instance,
                         int depth)
{
    if (depth > 3) return XCB_WINDOW_NONE;
    Reply tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.reply);
    for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i) {
        if (instanceOf(c, children[i]) == instance) return children[i];
        if (const xcb_window_t client = clientBelow(c, children[i], instance, depth + 1))
            return client;
    }
    return XCB_WINDOW_NONE;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    Reply reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window manager runs once it takes the requests to map and move the
// windows on the root.
bool managed(const std::string& display)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool redirected = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        Reply attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
        redirected =
            attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    }
    xcb_disconnect(c);
    return redirected;
}

// The server's test extension, which takes input as if from the devices.
xcb_extension_t testExtension = {"XTEST", 0};

// One made-up event of the pointer through it: a motion to x, y of the root
// (type 6), or a press (4) or release (5) of a button.
void fakeInput(xcb_connection_t* c, xcb_window_t root, std::uint8_t type, std::uint8_t detail,
               std::int16_t x, std::int16_t y)
{
    // The request's fixed 36 bytes; the library fills in its first four.
    std::array<std::uint8_t, 36> request{};
    request[4] = type;
    request[5] = detail;
    std::memcpy(&request[12], &root, 4);
    std::memcpy(&request[24], &x, 2);
    std::memcpy(&request[26], &y, 2);
    static const xcb_protocol_request_t FakeInput = {1, &testExtension, 2, 1};
    // The library writes its own parts in front of the first.
    iovec parts[3] = {};
    parts[2].iov_base = request.data();
    parts[2].iov_len = request.size();
    xcb_send_request(c, 0, parts + 2, &FakeInput);
}

// A connection of its own to the display, for one look or one input; what
// it sent is taken by the server before it goes.
struct Connection {
    explicit Connection(const std::string& display)
        : c(display.empty() ? nullptr : xcb_connect(display.c_str(), nullptr))
    {
    }
    ~Connection()
    {
        if (!c) return;
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    explicit operator bool() const { return c && !xcb_connection_has_error(c); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
    bool canFakeInput() const
    {
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(c, &testExtension);
        return test && test->present;
    }
    xcb_connection_t* c;
};

// The top-level windows on show, in stacking order: the window manager's
// frames, or the windows it leaves alone (pop-ups).
std::vector<xcb_window_t> shownTopLevels(xcb_connection_t* c, xcb_window_t root, bool popups)
{
    std::vector<xcb_window_t> shown;
    Reply tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    const xcb_window_t* windows = tree ? xcb_query_tree_children(tree.reply) : nullptr;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree.reply); ++i) {
        Reply attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windows[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            bool(attributes->override_redirect) == popups)
            shown.push_back(windows[i]);
    }
    return shown;
}

std::optional<QRect> geometry(xcb_connection_t* c, xcb_window_t window)
{
    Reply g(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!g) return std::nullopt;
    return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}

// Key events of these types (press, let-go) through the test extension, for
// the key of that symbol; false when the server has no such extension or key.
bool keyInput(const std::string& display, unsigned keysym,
              std::initializer_list<std::uint8_t> types)
{
    const Connection x(display);
    if (!x || !x.canFakeInput()) return false;
    const xcb_setup_t* setup = xcb_get_setup(x.c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply map(xcb_get_keyboard_mapping_reply(
        x.c, xcb_get_keyboard_mapping(x.c, setup->min_keycode, std::uint8_t(count)), nullptr));
    if (!map) return false;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.reply);
    for (int i = 0; i < count; ++i) {
        if (syms[i * map->keysyms_per_keycode] != keysym) continue;
        const auto code = std::uint8_t(setup->min_keycode + i);
        for (const std::uint8_t type : types) fakeInput(x.c, x.root(), type, code, 0, 0);
        return true;
    }
    return false;
}

}  // namespace

OwnXServer::OwnXServer(const std::string& size)
{
    if (::access(Xvfb, X_OK) != 0) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(fds[1], 3);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Without a reset when the last client leaves: a look at the
        // server between two programs must not close it to the next.
        ::execl(Xvfb, "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0",
                size.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // Xvfb writes the number once it takes connections, or ends without: a
    // busy machine may take many seconds to start it, which is no reason to
    // skip a test.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (pid_ > 0 && number.find('\n') == std::string::npos) {
        if (::poll(&p, 1, -1) < 0 && errno == EINTR) continue;
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') != std::string::npos)
        display_ = ":" + number.substr(0, number.find('\n'));
}

OwnXServer::OwnXServer(const std::string& size, const std::string& settingsFolder)
    : OwnXServer(size)
{
    if (!display_.empty() && !startWindowManager(settingsFolder)) display_.clear();
}

OwnXServer::~OwnXServer()
{
    stopProcess(manager_);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

bool OwnXServer::startWindowManager(const std::string& settingsFolder)
{
    if (::access(Twm, X_OK) != 0) return false;
    // The bare server has no fonts but its built-in "fixed"; windows are
    // placed where they ask to be, without waiting for a click.
    const std::string settings = settingsFolder + "/twmrc";
    writeFile(settings,
              "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont "
              "\"fixed\"\nIconManagerFont \"fixed\"\nRandomPlacement\nNoGrabServer\n");
    manager_.setStandardOutputFile(QProcess::nullDevice());
    manager_.setStandardErrorFile(QProcess::nullDevice());
    manager_.start(Twm, {"-display", QString::fromStdString(display_), "-f",
                         QString::fromStdString(settings)});
    if (!manager_.waitForStarted(5000)) return false;
    // As long as it runs, however late a busy machine gets it going.
    while (!managed(display_))
        if (waitForEnd(manager_, 20)) return false;
    return true;
}

std::vector<QRect> OwnXServer::framedWindows(const std::string& instance) const
{
    const Connection x(display_);
    if (!x) return {};
    std::vector<QRect> found;
    for (const xcb_window_t frame : shownTopLevels(x.c, x.root(), false))
        if (clientBelow(x.c, frame, instance, 1))
            if (const std::optional<QRect> g = geometry(x.c, frame)) found.push_back(*g);
    return found;
}

void OwnXServer::closeWindows(const std::string& instance) const
{
    if (display_.empty()) return;
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
        const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
        Reply tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        const xcb_window_t* frames = tree ? xcb_query_tree_children(tree.reply) : nullptr;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree.reply); ++i) {
            const xcb_window_t client = clientBelow(c, frames[i], instance, 1);
            if (!client) continue;
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = client;
            message.type = protocols;
            message.data.data32[0] = deleteWindow;
            message.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c, 0, client, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&message));
        }
        // A round trip before the connection goes: the server may drop what
        // a client that leaves at once sent last, and the close with it.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    xcb_disconnect(c);
}

std::optional<QPoint> OwnXServer::clientOrigin(const std::string& instance,
                                               const QPoint& frameCorner) const
{
    const Connection x(display_);
    if (!x) return std::nullopt;
    for (const xcb_window_t frame : shownTopLevels(x.c, x.root(), false)) {
        const std::optional<QRect> outer = geometry(x.c, frame);
        const xcb_window_t client = clientBelow(x.c, frame, instance, 1);
        if (!outer || outer->topLeft() != frameCorner || !client) continue;
        Reply at(xcb_translate_coordinates_reply(
            x.c, xcb_translate_coordinates(x.c, client, x.root(), 0, 0), nullptr));
        if (at) return QPoint(at->dst_x, at->dst_y);
    }
    return std::nullopt;
}

std::vector<QRect> OwnXServer::popups(const std::string& instance) const
{
    const Connection x(display_);
    if (!x) return {};
    const xcb_atom_t type = atom(x.c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t tip = atom(x.c, "_NET_WM_WINDOW_TYPE_TOOLTIP");
    std::vector<QRect> found;
    for (const xcb_window_t popup : shownTopLevels(x.c, x.root(), true)) {
        if (instanceOf(x.c, popup) != instance) continue;
        Reply types(xcb_get_property_reply(
            x.c, xcb_get_property(x.c, 0, popup, type, XCB_ATOM_ATOM, 0, 16), nullptr));
        const auto* first =
            types ? static_cast<const xcb_atom_t*>(xcb_get_property_value(types.reply)) : nullptr;
        const auto* last = first + (types ? xcb_get_property_value_length(types.reply) / 4 : 0);
        if (std::find(first, last, tip) != last) continue;
        if (const std::optional<QRect> g = geometry(x.c, popup)) found.push_back(*g);
    }
    return found;
}

bool OwnXServer::hasFocus(const std::string& instance) const
{
    const Connection x(display_);
    if (!x) return false;
    Reply focus(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    return focus && instanceOf(x.c, focus->focus) == instance;
}

bool OwnXServer::pointerHeld() const
{
    const Connection x(display_);
    if (!x) return false;
    // The server answers "already grabbed" before it looks whether the
    // window asking is on show: asked for a window never shown, the answer
    // is either that or "not viewable", and no hold is ever taken.
    const xcb_window_t unseen = xcb_generate_id(x.c);
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, unseen, x.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    Reply grab(xcb_grab_pointer_reply(
        x.c,
        xcb_grab_pointer(x.c, 0, unseen, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    xcb_destroy_window(x.c, unseen);
    return grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

bool OwnXServer::movePointer(const QPoint& at) const
{
    const Connection x(display_);
    if (!x || !x.canFakeInput()) return false;
    fakeInput(x.c, x.root(), XCB_MOTION_NOTIFY, 0, std::int16_t(at.x()), std::int16_t(at.y()));
    return true;
}

bool OwnXServer::click(const QPoint& at, int button) const
{
    const Connection x(display_);
    if (!x || !x.canFakeInput()) return false;
    const auto px = std::int16_t(at.x());
    const auto py = std::int16_t(at.y());
    const auto b = std::uint8_t(button);
    fakeInput(x.c, x.root(), XCB_MOTION_NOTIFY, 0, px, py);
    fakeInput(x.c, x.root(), XCB_BUTTON_PRESS, b, px, py);
    fakeInput(x.c, x.root(), XCB_BUTTON_RELEASE, b, px, py);
    return true;
}

bool OwnXServer::key(unsigned keysym) const
{
    return keyInput(display_, keysym, {XCB_KEY_PRESS, XCB_KEY_RELEASE});
}

bool OwnXServer::holdKey(unsigned keysym, bool down) const
{
    return keyInput(display_, keysym, {std::uint8_t(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE)});
}

bool waitOnServer(const std::function<bool()>& done, int timeoutMs, int stepMs)
{
    return waitFor(
        [&] {
            if (done()) return true;
            processEventsFor(stepMs);
            return false;
        },
        timeoutMs);
}

}  // namespace daybrook::test
