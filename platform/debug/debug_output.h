#pragma once
// The debugger output channel (the game's stand-in for the system debugger stream).
// Messages go nowhere unless a debugger is attached to the process, in which case they go to
// stderr; a test can capture them instead. Single-threaded, like the game.

// Sends one message, exactly as given (no line end is added).
void OutputDebugText(const char* text);

// Sends printf-style formatted text through OutputDebugText; longer than 1023 bytes is cut.
void OutputDebugFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While a capture is set every message is appended to it (and nowhere else); nullptr ends it.
// The capture is a caller-owned growing text; it is for tests and tools, never used during play.
struct DebugCapture {
    char* text = nullptr;      // NUL-terminated contents so far
    unsigned length = 0;
    unsigned capacity = 0;
    ~DebugCapture();
    void Clear();
};
void SetDebugOutputCapture(DebugCapture* capture);

// True when a tracer (a debugger) is attached: read once from /proc/self/status.
bool DebuggerAttached();
