#include "common/OwnXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"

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
    if (display_.empty()) return {};
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    std::vector<QRect> found;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        Reply tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        const xcb_window_t* frames = tree ? xcb_query_tree_children(tree.reply) : nullptr;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree.reply); ++i) {
            Reply attributes(xcb_get_window_attributes_reply(
                c, xcb_get_window_attributes(c, frames[i]), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            if (!clientBelow(c, frames[i], instance, 1)) continue;
            Reply g(xcb_get_geometry_reply(c, xcb_get_geometry(c, frames[i]), nullptr));
            if (g)
                found.emplace_back(g->x, g->y, g->width + 2 * g->border_width,
                                   g->height + 2 * g->border_width);
        }
    }
    xcb_disconnect(c);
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

}  // namespace daybrook::test
