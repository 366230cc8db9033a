/*
 * Turns a virtual key into the scan code that indexes the keyboard's key state. Function keys are
 * worked out by range, and the others are looked up row by row in a constant table. A key found by
 * neither route gives 0. Nothing here changes at run time, so calls may come in any order.
 */
#include "platform/input/key_scan_code.h"

#include "platform/window/virtual_key.h"

namespace {
struct Row { uint32_t key; uint8_t scan; };
// Letters and digits are listed by their character codes. Extended keys carry bit 7: divide is
// 0xB5, which is the slash key's 0x35 with 0x80 added.
constexpr Row kRows[] = {
    {kKeyEscape, 0x01},   {'1', 0x02},          {'2', 0x03},          {'3', 0x04},
    {'4', 0x05},          {'5', 0x06},          {'6', 0x07},          {'7', 0x08},
    {'8', 0x09},          {'9', 0x0A},          {'0', 0x0B},          {kKeyMinus, 0x0C},
    {kKeyEquals, 0x0D},   {kKeyBack, 0x0E},     {kKeyTab, 0x0F},      {'Q', 0x10},
    {'W', 0x11},          {'E', 0x12},          {'R', 0x13},          {'T', 0x14},
    {'Y', 0x15},          {'U', 0x16},          {'I', 0x17},          {'O', 0x18},
    {'P', 0x19},          {kKeyLeftBracket, 0x1A}, {kKeyRightBracket, 0x1B}, {kKeyReturn, 0x1C},
    {kKeyControl, 0x1D},  {'A', 0x1E},          {'S', 0x1F},          {'D', 0x20},
    {'F', 0x21},          {'G', 0x22},          {'H', 0x23},          {'J', 0x24},
    {'K', 0x25},          {'L', 0x26},          {kKeySemicolon, 0x27}, {kKeyApostrophe, 0x28},
    {kKeyGrave, 0x29},    {kKeyShift, 0x2A},    {kKeyBackslash, 0x2B}, {'Z', 0x2C},
    {'X', 0x2D},          {'C', 0x2E},          {'V', 0x2F},          {'B', 0x30},
    {'N', 0x31},          {'M', 0x32},          {kKeyComma, 0x33},    {kKeyPeriod, 0x34},
    {kKeySlash, 0x35},    {kKeyMultiply, 0x37}, {kKeyAlt, 0x38},      {kKeySpace, 0x39},
    {kKeyCapsLock, 0x3A}, {kKeyNumLock, 0x45},  {kKeyScrollLock, 0x46}, {kKeyNumpad0 + 7, 0x47},
    {kKeyNumpad0 + 8, 0x48}, {kKeyNumpad0 + 9, 0x49}, {kKeySubtract, 0x4A}, {kKeyNumpad0 + 4, 0x4B},
    {kKeyNumpad0 + 5, 0x4C}, {kKeyNumpad0 + 6, 0x4D}, {kKeyAdd, 0x4E}, {kKeyNumpad0 + 1, 0x4F},
    {kKeyNumpad0 + 2, 0x50}, {kKeyNumpad0 + 3, 0x51}, {kKeyNumpad0, 0x52}, {kKeyDecimal, 0x53},
    {kKeyDivide, 0xB5},   {kKeyPause, 0xC5},    {kKeyHome, 0xC7},     {kKeyUp, 0xC8},
    {kKeyPageUp, 0xC9},   {kKeyLeft, 0xCB},     {kKeyRight, 0xCD},    {kKeyEnd, 0xCF},
    {kKeyDown, 0xD0},     {kKeyPageDown, 0xD1}, {kKeyInsert, 0xD2},   {kKeyDelete, 0xD3},
};
}  // namespace

uint8_t ScanCodeForVirtualKey(uint32_t virtualKey) {
    // The first ten function keys run without a gap: kKeyF1 + 4 gives 0x3F. The range must stop
    // there, because 0x45 belongs to Num Lock.
    if (virtualKey >= kKeyF1 && virtualKey < kKeyF1 + 10) return static_cast<uint8_t>(0x3B + virtualKey - kKeyF1);
    if (virtualKey == kKeyF1 + 10) return 0x57;
    if (virtualKey == kKeyF1 + 11) return 0x58;
    for (const Row& row : kRows) {
        if (row.key == virtualKey) return row.scan;
    }
    // No row holds 0, so this result cannot be mistaken for a real key.
    return 0;
}
