#pragma once
// PNG files of 8-bit RGB pictures: the headless back end's frame dumps, the tests' golden pictures
// and the content tools' previews all go through these. Pixels are plain byte buffers: three bytes
// a pixel (red, green, blue), rows width x 3 bytes apart, the top row first.

#include <cstdint>

// Writes the width x height pixels of `rgb` to `path`. False when the size is not positive, the
// file cannot be written, or the PNG library reports an error; no partial file is left behind.
bool WritePngFile(const char* path, const uint8_t* rgb, int width, int height);
// The same with four bytes a pixel, the fourth its opacity (0 clear, 255 opaque): icons.
bool WritePngFileRgba(const char* path, const uint8_t* rgba, int width, int height);

// The picture size of the PNG file at `path`; false when the file is missing or not a PNG.
bool ReadPngSize(const char* path, int* width, int* height);
// Reads the picture at `path` as 8-bit RGB into `rgb`, which holds width x height x 3 bytes; false
// when the file is unreadable or its picture has another size.
bool ReadPngFile(const char* path, uint8_t* rgb, int width, int height);
