// Minimises the top-level windows of a program on the X server named by
// DISPLAY as a window manager does: WM_STATE set to IconicState, so the
// program knows itself minimised, and the window unmapped, no longer drawn.
// The idle benchmark runs on an X server of its own, with no window manager.
//   xminimise <instance name of WM_CLASS>
// Exits 0 when it minimised a window, 1 when none matched, 2 on a usage or
// connection error.
#include <xcb/xcb.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t atomNamed(xcb_connection_t* x, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::string instanceOf(xcb_connection_t* x, xcb_window_t window)
{
    xcb_get_property_reply_t* cls = xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
    if (!cls) return {};
    const int length = xcb_get_property_value_length(cls);
    const char* value = static_cast<const char*>(xcb_get_property_value(cls));
    // "instance\0class\0": the instance name comes first.
    std::string instance(value, strnlen(value, std::size_t(length)));
    std::free(cls);
    return instance;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xminimise <WM_CLASS instance>\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "xminimise: cannot connect to the X server\n");
        return 2;
    }
    const xcb_atom_t wmState = atomNamed(x, "WM_STATE");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    int minimised = 0;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                x, xcb_get_window_attributes(x, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable || instanceOf(x, children[i]) != argv[1]) continue;
            // IconicState, no icon window.
            const std::uint32_t state[2] = {3, XCB_WINDOW_NONE};
            xcb_change_property(x, XCB_PROP_MODE_REPLACE, children[i], wmState, wmState, 32, 2,
                                state);
            xcb_unmap_window(x, children[i]);
            ++minimised;
        }
        std::free(tree);
    }
    xcb_flush(x);
    xcb_disconnect(x);
    return minimised > 0 ? 0 : 1;
}
