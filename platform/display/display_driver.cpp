/*
 * Turns the back end's plain list of displays into drivers that a caller can list, open by GUID
 * and question. Listing, finding and opening each ask the back end afresh and build a display's
 * description and GUID through FactsOf, so a GUID reported by one call is recognised by a later
 * one. An opened driver is a slot in a fixed table, holding a copy of the display's size and texts
 * taken at that moment. Its own calls answer from that copy until Release gives the slot back. The
 * table is shared and has no lock.
 */
#include "platform/display/display_driver.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/display/display_back_end.h"
#include "platform/graphics/graphics_constants.h"

namespace {
// Displays from index 16 on are neither listed nor found.
constexpr int kMaxDisplays = 16;
constexpr int kNameSize = 256;

struct CommonSize { uint32_t width, height; };
// The common 4:3 sizes, smallest first.
constexpr CommonSize kCommonSizes[] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864}, {1280, 960},
                                       {1400, 1050}, {1600, 1200}, {1920, 1440}, {2048, 1536}};

// Callers get pointers into this table; `used_` marks the slots that are taken.
DisplayDriver gDrivers[kMaxDisplayDrivers];

struct DisplayFacts {
    char name[kNameSize];
    // Sixteen bytes more than the name, for the number added to a repeated name. With at most 16
    // displays the longest addition is " (16)", five characters.
    char description[kNameSize + 16];
    int32_t width, height;
    Guid guid;
};

// The 64-bit FNV-1a hash. GUIDs are built from it, so changing a constant or the order of the two
// steps would orphan every GUID a caller has saved.
uint64_t Fnv1a64(const char* text) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char* p = text; *p; ++p) {
        // The cast keeps bytes above 127, as in UTF-8 names, from being sign-extended into the
        // upper bits.
        hash ^= static_cast<unsigned char>(*p);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// The facts of display `index`: its description is its name, with " (n)" for the n-th display
// of the same name; its GUID hashes the name and counts the same-named displays before it, so a
// display keeps its GUID while the displays around it change. False for no such display.
bool FactsOf(int index, int count, DisplayFacts* facts) {
    if (index < 0 || index >= count || index >= kMaxDisplays) return false;
    if (!DisplayBackEndInfo(index, facts->name, sizeof facts->name, &facts->width, &facts->height)) return false;
    // For the names Main, Panel, Panel, display 2 finds one namesake before it: its description
    // becomes "Panel (2)" and its data3 is 1.
    int sameBefore = 0;
    for (int i = 0; i < index; ++i) {
        char other[kNameSize];
        int32_t w, h;
        if (DisplayBackEndInfo(i, other, sizeof other, &w, &h) && std::strcmp(other, facts->name) == 0) ++sameBefore;
    }
    if (sameBefore == 0) std::snprintf(facts->description, sizeof facts->description, "%s", facts->name);
    else std::snprintf(facts->description, sizeof facts->description, "%s (%d)", facts->name, sameBefore + 1);
    const uint64_t hash = Fnv1a64(facts->name);
    facts->guid.data1 = static_cast<uint32_t>(hash >> 32);
    facts->guid.data2 = 0x5156;  // never all zero: that is the primary's
    facts->guid.data3 = static_cast<uint16_t>(sameBefore);
    for (int i = 0; i < 8; ++i) facts->guid.data4[i] = static_cast<uint8_t>(hash >> (8 * i));
    return true;
}

bool IsPrimaryGuid(const Guid* guid) { return !guid || guid->IsZero(); }
}  // namespace

int FindDisplayIndex(const Guid* driverGuid) {
    const int count = DisplayBackEndCount();
    if (count <= 0) return -1;
    if (IsPrimaryGuid(driverGuid)) return 0;
    // Starts at 1 because display 0 goes by a null or zero GUID; the GUID computed for it is not
    // matched.
    for (int i = 1; i < count && i < kMaxDisplays; ++i) {
        DisplayFacts facts;
        if (FactsOf(i, count, &facts) && facts.guid == *driverGuid) return i;
    }
    return -1;
}

DisplayResult ListDisplayDrivers(DisplayDriverListCallback callback, void* context, uint32_t flags) {
    if (!callback) return kDisplayErrInvalidParams;
    const int count = DisplayBackEndCount();
    if (count <= 0) return kDisplayErrNoSupport;
    const int listed = (flags & kListAttachedSecondaryDisplays) ? count : 1;
    for (int i = 0; i < listed && i < kMaxDisplays; ++i) {
        DisplayFacts facts;
        // A display the back end cannot describe is left out, and the rest are still reported.
        if (!FactsOf(i, count, &facts)) continue;
        char name[32];
        // Display 1 is named "display2". The first format has no place for the number, and printf
        // ignores the spare argument.
        std::snprintf(name, sizeof name, i == 0 ? "display" : "display%d", i + 1);
        // The GUID and both strings live in this loop's locals, so a callback must copy what it
        // wants to keep.
        if (callback(i == 0 ? nullptr : &facts.guid, facts.description, name, context) == kDisplayListStop) break;
    }
    return kDisplayOk;
}

DisplayResult CreateDisplayDriver(const Guid* driverGuid, DisplayDriver** out) {
    if (!out) return kDisplayErrInvalidParams;
    *out = nullptr;
    const int count = DisplayBackEndCount();
    if (count <= 0) return kDisplayErrNoSupport;
    const int index = FindDisplayIndex(driverGuid);
    if (index < 0) return kDisplayErrInvalidGuid;
    DisplayFacts facts;
    // Asks the back end again, so a display that has gone since the search is reported as an
    // unknown GUID.
    if (!FactsOf(index, count, &facts)) return kDisplayErrInvalidGuid;
    for (DisplayDriver& driver : gDrivers) {
        if (driver.used_) continue;
        driver = DisplayDriver{};
        driver.used_ = true;
        driver.display_ = index;
        // EnumModes measures against this size, so a later change of the desktop does not alter an
        // open driver's modes.
        driver.width_ = facts.width;
        driver.height_ = facts.height;
        std::snprintf(driver.identity_.driver, sizeof driver.identity_.driver, "quorvik-software");
        std::snprintf(driver.identity_.description, sizeof driver.identity_.description, "%s", facts.description);
        *out = &driver;
        return kDisplayOk;
    }
    return kDisplayErrOutOfMemory;
}

DisplayResult DisplayDriver::GetIdentifier(DisplayDriverIdentity* out, uint32_t /*flags*/) const {
    if (!out) return kDisplayErrInvalidParams;
    *out = identity_;
    return kDisplayOk;
}

DisplayResult DisplayDriver::GetCaps(DisplayDriverCaps* driver, DisplayDriverCaps* emulation) const {
    // Both sizes are checked before either structure is written, so a failed call changes neither.
    if ((driver && driver->size != sizeof(DisplayDriverCaps)) ||
        (emulation && emulation->size != sizeof(DisplayDriverCaps))) {
        return kDisplayErrInvalidParams;
    }
    for (DisplayDriverCaps* caps : {driver, emulation}) {
        if (!caps) continue;
        caps->caps = 0;
        caps->caps2 = kDisplayDriverCanRenderWindowed;
    }
    return kDisplayOk;
}

DisplayResult DisplayDriver::EnumModes(uint32_t /*flags*/, DisplayModeListCallback callback, void* context) const {
    if (!callback) return kDisplayErrInvalidParams;
    for (const CommonSize& size : kCommonSizes) {
        // Compared as signed 64-bit numbers; an unsigned comparison would turn a negative display
        // size into a huge one. On 1920 x 1080, 1400 x 1050 passes and 1600 x 1200 fails by its
        // height.
        if (static_cast<int64_t>(size.width) > width_ || static_cast<int64_t>(size.height) > height_) continue;
        DisplayModeInfo mode;
        mode.width = size.width;
        mode.height = size.height;
        mode.bitsPerPixel = 16;
        if (callback(&mode, context) == kDisplayListStop) break;
    }
    return kDisplayOk;
}

DisplayResult DisplayDriver::EnumDeviceTypes(DeviceTypeListCallback callback, void* context) const {
    if (!callback) return kDisplayErrInvalidParams;
    // With a single type to report, the callback's answer has nothing to stop and is ignored.
    callback("Software rasterizer", "RGB Emulation", kRgbDeviceGuid, context);
    return kDisplayOk;
}

// Resetting the whole object also clears `used_`, so the next CreateDisplayDriver may hand the
// same address to someone else.
uint32_t DisplayDriver::Release() {
    *this = DisplayDriver{};
    return 0;
}
