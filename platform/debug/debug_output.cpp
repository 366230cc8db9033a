/*
 * Sends each debug message to one place: the capture if one is set, otherwise stderr if a tracer
 * is attached, otherwise nowhere. Formatted text is first rendered into a fixed buffer and then
 * takes the same route. The capture pointer and the remembered tracer answer are unlocked globals,
 * so calls must stay on one thread.
 */
#include "platform/debug/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
DebugCapture* gCapture = nullptr;
int gAttached = -1;  // -1 not yet read

void Append(DebugCapture& capture, const char* text) {
    const unsigned add = static_cast<unsigned>(std::strlen(text));
    if (capture.length + add + 1 > capture.capacity) {
        // Capacity doubles from 256 until text and terminator fit: 250 bytes held plus 10 new need
        // 261, so it becomes 512.
        unsigned wanted = capture.capacity ? capture.capacity : 256;
        while (wanted < capture.length + add + 1) wanted *= 2;
        char* grown = static_cast<char*>(std::realloc(capture.text, wanted));
        // A failed realloc leaves the old block valid, so the capture keeps its earlier text and
        // loses only this message.
        if (!grown) return;
        capture.text = grown;
        capture.capacity = wanted;
    }
    // The extra byte is the terminator, which the next message overwrites because length does not
    // count it.
    std::memcpy(capture.text + capture.length, text, add + 1);
    capture.length += add;
}
}  // namespace

DebugCapture::~DebugCapture() { std::free(text); }

void DebugCapture::Clear() {
    length = 0;
    if (text) text[0] = '\0';
}

void SetDebugOutputCapture(DebugCapture* capture) { gCapture = capture; }

bool DebuggerAttached() {
    if (gAttached < 0) {
        // Set before the file is opened, so a failure to read it counts as no debugger and is not
        // tried again.
        gAttached = 0;
        if (FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status)) {
                if (std::strncmp(line, "TracerPid:", 10) == 0) {
                    gAttached = std::atoi(line + 10) != 0 ? 1 : 0;
                    break;
                }
            }
            std::fclose(status);
        }
    }
    return gAttached == 1;
}

void OutputDebugText(const char* text) {
    if (gCapture) {
        Append(*gCapture, text);
    } else if (DebuggerAttached()) {
        std::fputs(text, stderr);
    }
}

void OutputDebugFormat(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    OutputDebugText(buffer);
}
