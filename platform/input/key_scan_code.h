#pragma once
// The keyboard device's key numbering: the PC keyboard's scan codes (extended keys with bit 7),
// by which the 256-byte key state is indexed.

#include <cstdint>

constexpr uint8_t kScanEscape = 0x01;
constexpr uint8_t kScanReturn = 0x1C;
constexpr uint8_t kScanAlt = 0x38;
constexpr uint8_t kScanRightAlt = 0xB8;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanPause = 0xC5;
constexpr uint8_t kScanUp = 0xC8;
constexpr uint8_t kScanLeft = 0xCB;
constexpr uint8_t kScanRight = 0xCD;
constexpr uint8_t kScanDown = 0xD0;

// The scan code of a virtual key (virtual_key.h), or 0 for a key without one.
uint8_t ScanCodeForVirtualKey(uint32_t virtualKey);
