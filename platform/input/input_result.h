#pragma once
// Results of the input calls, with the platform's values: 0 and 1 succeed, negative values fail.

#include <cstdint>

using InputResult = int32_t;

constexpr InputResult kInputOk = 0;
constexpr InputResult kInputNoEffect = 1;  // already in the asked state
constexpr InputResult kInputErrOtherHasPriority = static_cast<int32_t>(0x80070005);  // not the foreground
constexpr InputResult kInputErrInvalidHandle = static_cast<int32_t>(0x80070006);
constexpr InputResult kInputErrNotAcquired = static_cast<int32_t>(0x8007000C);
constexpr InputResult kInputErrOutOfMemory = static_cast<int32_t>(0x8007000E);
constexpr InputResult kInputErrInputLost = static_cast<int32_t>(0x8007001E);
constexpr InputResult kInputErrInvalidParam = static_cast<int32_t>(0x80070057);
constexpr InputResult kInputErrAcquired = static_cast<int32_t>(0x800700AA);
constexpr InputResult kInputErrUnsupported = static_cast<int32_t>(0x80004001);
constexpr InputResult kInputErrDeviceNotRegistered = static_cast<int32_t>(0x80040154);

inline bool InputFailed(InputResult result) { return result < 0; }
