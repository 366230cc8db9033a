#pragma once
// Results of the display enumeration calls (platform values): 0 succeeds, negative values fail.

#include <cstdint>

using DisplayResult = int32_t;

constexpr DisplayResult kDisplayOk = 0;
constexpr DisplayResult kDisplayErrNoSupport = static_cast<int32_t>(0x887600DE);  // no display device
constexpr DisplayResult kDisplayErrInvalidGuid = static_cast<int32_t>(0x88760231);
constexpr DisplayResult kDisplayErrInvalidParams = static_cast<int32_t>(0x80070057);
constexpr DisplayResult kDisplayErrOutOfMemory = static_cast<int32_t>(0x8007000E);

// What an enumeration callback returns.
constexpr int32_t kDisplayListStop = 0;
constexpr int32_t kDisplayListContinue = 1;
