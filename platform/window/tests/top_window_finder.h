#pragma once
// Finding a program's window on a private X server from a test. Include it after the test
// framework's headers: Xlib's macros (None, Bool, Status) would break them.

#include <X11/Xlib.h>

#include <cstring>

// The window titled `title` among the root's children (no window manager puts a frame around it
// on a private server), else 0.
inline Window FindTopWindow(Display* display, const char* title) {
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}
