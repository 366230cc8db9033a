/*
 * Turns the display drivers that can be opened into entries of Drivers. ListDisplayDrivers hands
 * them to AddDriver, which opens the driver, fills the next slot and passes that slot as context
 * to the mode and device callbacks, which append to it. DriverCount rises only after the slot is
 * filled. The callbacks answer kDisplayListContinue even when they skip something, so one unusable
 * item does not end the listing.
 */
#include "setup/driver_enumeration.h"

#include <cstdio>
#include <cstring>

#include "platform/display/display_driver.h"
#include "platform/graphics/graphics_constants.h"
#include "setup/setup_globals.h"

namespace {
// Every kind of display driver: the bits ask also for secondary and non-display devices.
constexpr uint32_t kAllDrivers = 7;

// Copies at most size - 1 bytes; a cut never splits a UTF-8 character.
void CopyCut(char* out, size_t size, const char* text) {
    size_t length = std::strlen(text);
    if (length >= size) {
        // With size 64 the cut falls at byte 63. While the byte there is a UTF-8 continuation byte
        // (10xxxxxx), the cut moves back to the character's first byte, so the whole character is
        // dropped.
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(out, text, length);
    out[length] = '\0';
}

int32_t AddDriver(const Guid* guid, const char* /*description*/, const char* /*name*/, void* /*context*/) {
    if (DriverCount >= kMaxDrivers) return kDisplayListContinue;
    DisplayDriver* driver = nullptr;
    if (CreateDisplayDriver(guid, &driver) != kDisplayOk || !driver) return kDisplayListContinue;
    DriverEntry& entry = Drivers[DriverCount];
    entry = DriverEntry{};
    DisplayDriverIdentity identity;
    if (driver->GetIdentifier(&identity, 0) == kDisplayOk) SetDriverName(entry, identity.description);
    // A null guid is stored as Guid{}, the entry that PreselectDefaults looks for with IsZero.
    entry.guid = guid ? *guid : Guid{};
    DisplayDriverCaps hardware, emulation;
    if (driver->GetCaps(&hardware, &emulation) == kDisplayOk) {
        entry.hardwareWindowed = (hardware.caps2 & kDisplayDriverCanRenderWindowed) ? 1 : 0;
        entry.emulationWindowed = (emulation.caps2 & kDisplayDriverCanRenderWindowed) ? 1 : 0;
    }
    driver->EnumModes(0, AddDriverMode, &entry);
    driver->EnumDeviceTypes(AddDriverDevice, &entry);
    ++DriverCount;
    driver->Release();
    return kDisplayListContinue;
}
}  // namespace

void EnumerateDrivers() {
    for (uint32_t i = 0; i < DriverCount; ++i) Drivers[i] = DriverEntry{};
    DriverCount = 0;
    ListDisplayDrivers(AddDriver, nullptr, kAllDrivers);
}

void SetDriverName(DriverEntry& driver, const char* description) {
    CopyCut(driver.name, sizeof driver.name, description ? description : "");
}

int32_t AddDriverMode(const DisplayModeInfo* mode, void* context) {
    auto* driver = static_cast<DriverEntry*>(context);
    if (!mode || !driver || driver->modeCount >= kMaxDriverModes) return kDisplayListContinue;
    // The division is in whole numbers: 640 / 4 * 3 gives 480, so 640x480 stays, while 1280 / 4 *
    // 3 gives 960, so 1280x1024 is dropped.
    if (mode->bitsPerPixel != 16 || mode->width / 4 * 3 != mode->height) return kDisplayListContinue;
    ModeEntry& entry = driver->modes[driver->modeCount++];
    // Two numbers of ten digits, the "x" and the terminating zero need 22 of the 24 bytes, so
    // nothing is cut.
    std::snprintf(entry.text, sizeof entry.text, "%ux%u", mode->width, mode->height);
    entry.width = mode->width;
    entry.height = mode->height;
    entry.bitsPerPixel = 16;
    return kDisplayListContinue;
}

int32_t AddDriverDevice(const char* /*description*/, const char* /*name*/, const Guid& deviceGuid, void* context) {
    auto* driver = static_cast<DriverEntry*>(context);
    if (!driver || driver->deviceCount >= kMaxDriverDevices) return kDisplayListContinue;
    DeviceEntry& entry = driver->devices[driver->deviceCount++];
    entry = DeviceEntry{};
    entry.guid = deviceGuid;
    // A GUID that matches none of these keeps its slot with an empty name.
    if (deviceGuid == kHalDeviceGuid) CopyCut(entry.name, sizeof entry.name, "Hardware Renderer");
    else if (deviceGuid == kTnLHalDeviceGuid) CopyCut(entry.name, sizeof entry.name, "Hardware T&L");
    else if (deviceGuid == kRgbDeviceGuid) CopyCut(entry.name, sizeof entry.name, "None");
    return kDisplayListContinue;
}
