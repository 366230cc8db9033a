/*
 * Formats a float into a local buffer and pads it on the left with spaces; a number wider than the
 * width is written in full.
 */
#include "scene/scene_text_writer.h"

#include <charconv>

void WriteFixed(FILE* file, float value, int decimals, int width) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed, decimals);
    // When the text does not fit the buffer the length is 0, and only the padding is written.
    const int length = result.ec == std::errc() ? static_cast<int>(result.ptr - text) : 0;
    for (int pad = width - length; pad > 0; --pad) std::fputc(' ', file);
    std::fwrite(text, 1, static_cast<size_t>(length), file);
}
