// Unmaps the top-level windows of a program on the X server named by
// DISPLAY, as a window manager does when it minimises them: the idle
// benchmark runs on an X server of its own, with no window manager, where a
// minimised window would stay on show and keep drawing.
//   xunmap <instance name of WM_CLASS>
// Exits 0 when it unmapped a window, 1 when none matched, 2 on a usage or
// connection error.
#include <xcb/xcb.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xunmap <WM_CLASS instance>\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "xunmap: cannot connect to the X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    int unmapped = 0;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_property_reply_t* cls = xcb_get_property_reply(
                x, xcb_get_property(x, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                nullptr);
            if (!cls) continue;
            const int length = xcb_get_property_value_length(cls);
            const char* value = static_cast<const char*>(xcb_get_property_value(cls));
            // "instance\0class\0": the instance name comes first.
            const std::string instance(value, strnlen(value, std::size_t(length)));
            std::free(cls);
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                x, xcb_get_window_attributes(x, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (instance != argv[1] || !viewable) continue;
            xcb_unmap_window(x, children[i]);
            ++unmapped;
        }
        std::free(tree);
    }
    xcb_flush(x);
    xcb_disconnect(x);
    return unmapped > 0 ? 0 : 1;
}
