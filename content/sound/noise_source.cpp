/*
 * Scales the top 24 bits of each xorshift step, which a float holds exactly, to [-1, 1).
 */
#include "content/sound/noise_source.h"

float NoiseSource::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
}
