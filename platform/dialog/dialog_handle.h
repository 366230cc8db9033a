#pragma once
// The handle of a dialog. The dialog layer defines the record behind it; callers only pass the
// handle around.

struct NativeDialog;
using DialogHandle = NativeDialog*;
