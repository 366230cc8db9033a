// Display enumeration on the headless list, walked the way the setup tool walks it: drivers,
// identity, capabilities, 16-bit 4:3 modes, device types; stable GUIDs; no display device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/display_driver.h"
#include "platform/display/headless/headless_displays.h"
#include "platform/graphics/graphics_constants.h"

namespace {
// What one driver reported, copied out so that it can be checked after the driver is released.
struct Listed {
    bool hasGuid;
    Guid guid;
    std::string description;
    bool windowed;
    std::vector<std::string> modes;
    std::vector<Guid> deviceTypes;
};

// Copies the GUID, since the pointer is good only during the call. The flag beside it keeps "no
// GUID" apart from a GUID that is all zero.
int32_t KeepDriverGuid(const Guid* guid, const char*, const char*, void* context) {
    auto* guids = static_cast<std::vector<std::pair<bool, Guid>>*>(context);
    guids->emplace_back(guid != nullptr, guid ? *guid : Guid{});
    return kDisplayListContinue;
}

int32_t KeepMode(const DisplayModeInfo* mode, void* context) {
    // The setup tool's filter: 16 bits per pixel, width / 4 * 3 == height.
    if (mode->bitsPerPixel == 16 && mode->width / 4 * 3 == mode->height) {
        static_cast<std::vector<std::string>*>(context)->push_back(std::to_string(mode->width) + "x" +
                                                                   std::to_string(mode->height));
    }
    return kDisplayListContinue;
}

int32_t KeepDeviceType(const char*, const char*, const Guid& deviceGuid, void* context) {
    static_cast<std::vector<Guid>*>(context)->push_back(deviceGuid);
    return kDisplayListContinue;
}

// Everything the setup tool gathers, driver by driver; drivers that cannot be opened are skipped.
std::vector<Listed> ListLikeTheSetupTool(DisplayResult* listResult = nullptr) {
    std::vector<std::pair<bool, Guid>> guids;
    // The 7 includes the bit for secondary displays, so all of them are reported.
    const DisplayResult result = ListDisplayDrivers(KeepDriverGuid, &guids, 7);
    if (listResult) *listResult = result;
    std::vector<Listed> drivers;
    for (const auto& [hasGuid, guid] : guids) {
        DisplayDriver* driver = nullptr;
        // The primary was listed without a GUID, so it is opened with nullptr and not with the
        // zero GUID stored for it.
        if (CreateDisplayDriver(hasGuid ? &guid : nullptr, &driver) != kDisplayOk) continue;
        Listed listed{hasGuid, guid, "", false, {}, {}};
        DisplayDriverIdentity identity;
        EXPECT_EQ(driver->GetIdentifier(&identity, 0), kDisplayOk);
        listed.description = identity.description;
        // Each structure's `size` is set by its default initializer, and GetCaps refuses any other
        // value.
        DisplayDriverCaps hardware, emulation;
        EXPECT_EQ(driver->GetCaps(&hardware, &emulation), kDisplayOk);
        listed.windowed = (hardware.caps2 & kDisplayDriverCanRenderWindowed) &&
                          (emulation.caps2 & kDisplayDriverCanRenderWindowed);
        EXPECT_EQ(driver->EnumModes(0, KeepMode, &listed.modes), kDisplayOk);
        EXPECT_EQ(driver->EnumDeviceTypes(KeepDeviceType, &listed.deviceTypes), kDisplayOk);
        // Released before the next one is opened, so one slot is enough however many displays
        // there are.
        driver->Release();
        drivers.push_back(listed);
    }
    return drivers;
}

// The headless list is global, so it is restored on both sides of each test, even when a test
// replaced it.
class DisplayDriverTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessDisplays::Reset(); }
    void TearDown() override { HeadlessDisplays::Reset(); }
};
}  // namespace

TEST_F(DisplayDriverTest, ListsEachDisplayWithItsModesAndTheSoftwareDevice) {
    const std::vector<Listed> drivers = ListLikeTheSetupTool();
    ASSERT_EQ(drivers.size(), 2u);
    EXPECT_FALSE(drivers[0].hasGuid);  // the primary, as the primary driver is reported
    EXPECT_EQ(drivers[0].description, "Headless Display");
    // On 1920 x 1080 the list ends at 1400 x 1050, as 1600 x 1200 is too tall. The side display's
    // own size, 1024 x 768, counts as fitting.
    EXPECT_EQ(drivers[0].modes,
              (std::vector<std::string>{"640x480", "800x600", "1024x768", "1152x864", "1280x960", "1400x1050"}));
    EXPECT_TRUE(drivers[1].hasGuid);
    EXPECT_FALSE(drivers[1].guid.IsZero());
    EXPECT_EQ(drivers[1].description, "Headless Side Display");
    EXPECT_EQ(drivers[1].modes, (std::vector<std::string>{"640x480", "800x600", "1024x768"}));
    for (const Listed& driver : drivers) {
        EXPECT_TRUE(driver.windowed);
        ASSERT_EQ(driver.deviceTypes.size(), 1u);  // "None" only: there is no hardware path
        EXPECT_EQ(driver.deviceTypes[0], kRgbDeviceGuid);
    }
}

TEST_F(DisplayDriverTest, ModesAreThe4To3SizesThatFit) {
    struct Case { int32_t width, height; std::vector<std::string> modes; };
    // An exact fit; one line too few for 800 x 600; one column too few for the smallest size,
    // whatever the height; and a display that holds all nine sizes.
    const Case kCases[] = {
        {640, 480, {"640x480"}},
        {800, 599, {"640x480"}},
        {639, 1000, {}},
        {2560, 1600, {"640x480", "800x600", "1024x768", "1152x864", "1280x960", "1400x1050", "1600x1200",
                      "1920x1440", "2048x1536"}},
    };
    for (const Case& c : kCases) {
        const HeadlessDisplay display{"Panel", c.width, c.height};
        HeadlessDisplays::Set(&display, 1);
        const std::vector<Listed> drivers = ListLikeTheSetupTool();
        ASSERT_EQ(drivers.size(), 1u);
        EXPECT_EQ(drivers[0].modes, c.modes) << c.width << "x" << c.height;
    }
}

TEST_F(DisplayDriverTest, GuidsStayWithTheirDisplays) {
    // "Left" and "Right" have the same size, so their GUIDs can differ only through their names.
    const HeadlessDisplay before[] = {{"Main", 1920, 1080}, {"Left", 1280, 1024}, {"Right", 1280, 1024}};
    HeadlessDisplays::Set(before, 3);
    const std::vector<Listed> first = ListLikeTheSetupTool();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_FALSE(first[1].guid == first[2].guid);

    // "Left" unplugged: "Right" keeps its GUID; a saved "Left" no longer opens.
    const HeadlessDisplay after[] = {{"Main", 1920, 1080}, {"Right", 1280, 1024}};
    HeadlessDisplays::Set(after, 2);
    const std::vector<Listed> second = ListLikeTheSetupTool();
    ASSERT_EQ(second.size(), 2u);
    // "Right" has moved from index 2 to index 1. Its GUID is the same because it depends on the
    // name and on namesakes before it, not on the position.
    EXPECT_TRUE(second[1].guid == first[2].guid);
    EXPECT_EQ(FindDisplayIndex(&first[2].guid), 1);
    // Starts as a pointer that is not null, so the check below proves that the failed call cleared
    // it.
    DisplayDriver* driver = reinterpret_cast<DisplayDriver*>(1);
    EXPECT_EQ(CreateDisplayDriver(&first[1].guid, &driver), kDisplayErrInvalidGuid);
    EXPECT_EQ(driver, nullptr);
    EXPECT_EQ(FindDisplayIndex(&first[1].guid), -1);

    // Two displays of one name: told apart by name and GUID.
    const HeadlessDisplay twins[] = {{"Main", 1920, 1080}, {"Panel", 1024, 768}, {"Panel", 1024, 768}};
    // The same name gives the same hash; the count of earlier namesakes, 0 and 1, is what
    // separates the two GUIDs.
    HeadlessDisplays::Set(twins, 3);
    const std::vector<Listed> third = ListLikeTheSetupTool();
    ASSERT_EQ(third.size(), 3u);
    EXPECT_EQ(third[1].description, "Panel");
    EXPECT_EQ(third[2].description, "Panel (2)");
    EXPECT_FALSE(third[1].guid == third[2].guid);
}

TEST_F(DisplayDriverTest, WithoutSecondaryFlagOnlyThePrimaryIsListed) {
    std::vector<std::pair<bool, Guid>> guids;
    // The fixed list has two displays, yet without the flag just one is reported.
    EXPECT_EQ(ListDisplayDrivers(KeepDriverGuid, &guids, 0), kDisplayOk);
    ASSERT_EQ(guids.size(), 1u);
    EXPECT_FALSE(guids[0].first);
}

TEST_F(DisplayDriverTest, NoDisplayDeviceListsNothingAndOpensNothing) {
    HeadlessDisplays::Set(nullptr, 0);
    // Starts as success, so the error seen below must come from the list call.
    DisplayResult result = kDisplayOk;
    EXPECT_TRUE(ListLikeTheSetupTool(&result).empty());
    EXPECT_EQ(result, kDisplayErrNoSupport);
    DisplayDriver* driver = reinterpret_cast<DisplayDriver*>(1);
    EXPECT_EQ(CreateDisplayDriver(nullptr, &driver), kDisplayErrNoSupport);
    EXPECT_EQ(driver, nullptr);
    // Even the primary is not found when there is no display: the count is checked before the
    // GUID.
    EXPECT_EQ(FindDisplayIndex(nullptr), -1);
}

TEST_F(DisplayDriverTest, BadCallsGetErrors) {
    EXPECT_EQ(ListDisplayDrivers(nullptr, nullptr, 7), kDisplayErrInvalidParams);
    EXPECT_EQ(CreateDisplayDriver(nullptr, nullptr), kDisplayErrInvalidParams);
    DisplayDriver* drivers[kMaxDisplayDrivers] = {};
    // Opens the same display four times: slots are counted by openings, not by displays. The loop
    // variable is a reference, so the array keeps the pointers for the release at the end.
    for (DisplayDriver*& driver : drivers) ASSERT_EQ(CreateDisplayDriver(nullptr, &driver), kDisplayOk);
    DisplayDriver* extra = nullptr;
    EXPECT_EQ(CreateDisplayDriver(nullptr, &extra), kDisplayErrOutOfMemory);
    DisplayDriverCaps wrong;
    // Differs from sizeof(DisplayDriverCaps), which is three 32-bit values, 12 bytes.
    wrong.size = 380;
    EXPECT_EQ(drivers[0]->GetCaps(&wrong, nullptr), kDisplayErrInvalidParams);
    EXPECT_EQ(drivers[0]->GetIdentifier(nullptr, 0), kDisplayErrInvalidParams);
    EXPECT_EQ(drivers[0]->EnumModes(0, nullptr, nullptr), kDisplayErrInvalidParams);
    EXPECT_EQ(drivers[0]->EnumDeviceTypes(nullptr, nullptr), kDisplayErrInvalidParams);
    // A callback that stops after the first mode gets no more.
    int seen = 0;
    // A lambda without captures converts to the plain callback type, so the counter has to come in
    // through the context. The fixed primary display would offer six modes if nothing stopped the
    // list.
    drivers[0]->EnumModes(0, [](const DisplayModeInfo*, void* c) { ++*static_cast<int*>(c); return kDisplayListStop; },
                          &seen);
    EXPECT_EQ(seen, 1);
    // The slots outlive the test; left open, they would make later openings fail with
    // kDisplayErrOutOfMemory.
    for (DisplayDriver* driver : drivers) driver->Release();
}
