#pragma once
// The handle of a top-level window, shared by every platform service that needs one (the graphics
// device presents into it, the input devices follow its focus). The window back end defines the
// record behind it; other services only pass the handle around.

struct NativeWindow;
using WindowHandle = NativeWindow*;
