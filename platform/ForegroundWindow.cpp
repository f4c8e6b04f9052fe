#include "platform/ForegroundWindow.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <QString>
#include <cstdlib>
#include <utility>

namespace daybrook {

namespace {

// Titles longer than this are of no use to anybody; the reading stops there.
constexpr std::uint32_t TitleWordsCap = 1024;
// A focus window sits at most this deep below its top-level window.
constexpr int MaxDepth = 32;

std::string displayName()
{
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

template <typename Reply>
struct Freed {
    Reply* reply = nullptr;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// Errors are asked for with each reply, so none piles up in the event queue.
template <typename Reply>
Freed<Reply> take(Reply* reply, xcb_generic_error_t* error)
{
    std::free(error);
    return Freed<Reply>{reply};
}

}  // namespace

struct X11ForegroundWindow::Connection {
    std::string display;
    xcb_connection_t* c = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    int screen = 0;
    xcb_window_t root = XCB_NONE;

    explicit Connection(std::string name) : display(std::move(name))
    {
        c = xcb_connect(display.c_str(), &screen);
        if (xcb_connection_has_error(c)) return;
        const xcb_setup_t* setup = xcb_get_setup(c);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
        if (it.rem) root = it.data->root;
        xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c, &ewmh);
        ewmhReady = cookies && xcb_ewmh_init_atoms_replies(&ewmh, cookies, nullptr);
    }
    ~Connection()
    {
        if (ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
        if (c) xcb_disconnect(c);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool usable() const { return c && !xcb_connection_has_error(c) && root != XCB_NONE; }

    xcb_window_t announcedActive()
    {
        if (!ewmhReady) return XCB_NONE;
        xcb_window_t active = XCB_NONE;
        xcb_generic_error_t* error = nullptr;
        const bool ok = xcb_ewmh_get_active_window_reply(
            &ewmh, xcb_ewmh_get_active_window(&ewmh, screen), &active, &error);
        std::free(error);
        return ok ? active : XCB_NONE;
    }

    xcb_window_t focused()
    {
        xcb_generic_error_t* error = nullptr;
        auto reply = take(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), &error), error);
        if (!reply) return XCB_NONE;
        const xcb_window_t focus = reply->focus;
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root)
            return XCB_NONE;
        return focus;
    }

    xcb_window_t parentOf(xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        auto reply = take(xcb_query_tree_reply(c, xcb_query_tree(c, window), &error), error);
        return reply ? reply->parent : XCB_NONE;
    }

    std::string utf8Name(xcb_window_t window)
    {
        if (!ewmhReady) return {};
        xcb_ewmh_get_utf8_strings_reply_t data{};
        xcb_generic_error_t* error = nullptr;
        const bool ok =
            xcb_ewmh_get_wm_name_reply(&ewmh, xcb_ewmh_get_wm_name(&ewmh, window), &data, &error);
        std::free(error);
        if (!ok) return {};
        std::string name(data.strings, data.strings_len);
        xcb_ewmh_get_utf8_strings_reply_wipe(&data);
        return name;
    }

    // The older name property: Latin-1 when typed STRING, bytes otherwise.
    std::string plainName(xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        auto reply = take(
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, TitleWordsCap),
                                   &error),
            error);
        if (!reply || reply->format != 8) return {};
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.reply));
        const int length = xcb_get_property_value_length(reply.reply);
        if (reply->type == XCB_ATOM_STRING)
            return QString::fromLatin1(bytes, length).toUtf8().toStdString();
        return std::string(bytes, static_cast<std::size_t>(length));
    }

    std::string title(xcb_window_t window)
    {
        std::string name = utf8Name(window);
        return name.empty() ? plainName(window) : name;
    }

    xcb_window_t transientFor(xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        auto reply = take(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                &error),
            error);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) < 4)
            return XCB_NONE;
        const xcb_window_t owner =
            *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.reply));
        return owner == root ? XCB_NONE : owner;
    }
};

X11ForegroundWindow::X11ForegroundWindow() = default;
X11ForegroundWindow::~X11ForegroundWindow() = default;

// One connection is kept while DISPLAY names the same server and it stays
// up; a lost server or another DISPLAY gets a new one at the next question.
X11ForegroundWindow::Connection* X11ForegroundWindow::connection()
{
    const std::string name = displayName();
    if (name.empty()) {
        conn_.reset();
        return nullptr;
    }
    if (!conn_ || conn_->display != name || !conn_->usable())
        conn_ = std::make_unique<Connection>(name);
    return conn_->usable() ? conn_.get() : nullptr;
}

WindowHandle X11ForegroundWindow::activeWindow()
{
    Connection* x = connection();
    if (!x) return 0;
    const xcb_window_t active = x->announcedActive();
    if (active != XCB_NONE) return active;
    // Without a window manager the focus may rest on an inner window: the
    // window the user sees is the first one up the tree with a title.
    const xcb_window_t focus = x->focused();
    xcb_window_t window = focus;
    for (int depth = 0; window != XCB_NONE && window != x->root && depth < MaxDepth; ++depth) {
        if (!x->title(window).empty()) return window;
        window = x->parentOf(window);
    }
    return focus;
}

std::string X11ForegroundWindow::titleOf(WindowHandle window)
{
    Connection* x = window ? connection() : nullptr;
    return x ? x->title(static_cast<xcb_window_t>(window)) : std::string();
}

WindowHandle X11ForegroundWindow::ownerOf(WindowHandle window)
{
    Connection* x = window ? connection() : nullptr;
    return x ? x->transientFor(static_cast<xcb_window_t>(window)) : 0;
}

namespace {

std::shared_ptr<ForegroundWindow>& provider()
{
    static std::shared_ptr<ForegroundWindow> p;
    return p;
}

}  // namespace

ForegroundWindow& theForegroundWindow()
{
    if (!provider()) provider() = std::make_shared<X11ForegroundWindow>();
    return *provider();
}

void setForegroundWindow(std::shared_ptr<ForegroundWindow> p)
{
    provider() = std::move(p);
}

}  // namespace daybrook
