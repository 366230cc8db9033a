#pragma once
#include "platform/graphics/pixel_rect.h"

// The largest rectangle of the picture's shape (`width` x `height`) that fits an output of
// `outputWidth` x `outputHeight`, centred: black bars fill the rest on two opposite sides.
// Any size of 0 or less gives an empty rectangle.
PixelRect FitPictureKeepingShape(int outputWidth, int outputHeight, int width, int height);
