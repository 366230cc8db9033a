// The setup tool on the headless dialog and display back ends: what the enumeration keeps, the
// choice the dialog opens with, how list changes carry the other choices over, and what "Okay",
// "Cancel" and the close box do to Data/Setup.vlf.

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include <string>
#include <vector>

#include "platform/dialog/headless/headless_dialog.h"
#include "platform/display/display_result.h"
#include "platform/display/headless/headless_displays.h"
#include "platform/files/file_faults.h"
#include "platform/graphics/graphics_constants.h"
#include "scene/setup_file.h"
#include "setup/driver_enumeration.h"
#include "setup/setup_globals.h"
#include "tests/support/temp_game_folder.h"

namespace {
// The all-zero GUID marks the primary driver; the enumeration test checks the same of the first
// headless display with IsZero.
constexpr Guid kPrimary = {};
constexpr Guid kSecond = {0x9ABCDEF0, 0x5156, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};
// No test installs a driver with this GUID, so a saved file that holds it points at a card that is
// gone.
constexpr Guid kGone = {0x12345678, 0x1234, 0x5678, {9, 9, 9, 9, 9, 9, 9, 9}};
// A device type outside the three the tool has names for: the enumeration stores it with an empty
// name.
constexpr Guid kOtherDevice = {0x0BADF00D, 0x0001, 0x0002, {1, 1, 1, 1, 1, 1, 1, 1}};
// What Chosen returns for a list without a selection, so the tables can expect "nothing chosen"
// like any other text.
constexpr char kNone[] = "(no selection)";

// The depth defaults to 16 because other depths are filtered out; a table names a depth only to
// see it dropped.
struct Mode { uint32_t width, height, bitsPerPixel = 16; };

struct TestDriver {
    const char* name;
    Guid guid;
    // The first flag decides whether "Window" is offered for a hardware device, the second for the
    // software one or while no device is chosen.
    bool hardwareWindowed, emulationWindowed;
    std::vector<Mode> modes;
    std::vector<Guid> devices;
};

// A driver that can draw in a window either way, with hardware and software devices and the usual modes.
TestDriver Ordinary(const char* name, Guid guid) {
    return {name, guid, true, true, {{640, 480}, {800, 600}, {1024, 768}}, {kHalDeviceGuid, kRgbDeviceGuid}};
}

// Stands in for the enumeration, through its own steps (so its filters apply).
void Install(const std::vector<TestDriver>& drivers) {
    // Entries are cleared as well as the count, because AddDriverMode and AddDriverDevice append
    // to what an entry already holds: modes of an earlier case would otherwise stay in the list.
    for (DriverEntry& driver : Drivers) driver = DriverEntry{};
    DriverCount = 0;
    for (const TestDriver& test : drivers) {
        DriverEntry& driver = Drivers[DriverCount++];
        SetDriverName(driver, test.name);
        driver.guid = test.guid;
        driver.hardwareWindowed = test.hardwareWindowed;
        driver.emulationWindowed = test.emulationWindowed;
        for (const Mode& mode : test.modes) {
            DisplayModeInfo info;
            info.width = mode.width;
            info.height = mode.height;
            info.bitsPerPixel = mode.bitsPerPixel;
            AddDriverMode(&info, &driver);
        }
        // Both strings can be empty because the name shown is derived from the GUID, for example
        // "None" for kRgbDeviceGuid.
        for (const Guid& device : test.devices) AddDriverDevice("", "", device, &driver);
    }
}

// Reads the selection as the player sees it, by index first and then by text. Two items with the
// same text look alike here, so a test that must tell them apart has to compare the index.
std::string Chosen(int list) {
    const auto index = SendDialogItemMessage(MainDialog.dialog, list, kCbGetCurSel, 0, 0);
    if (index < 0) return kNone;
    char text[kComboItemTextSize] = {};
    SendDialogItemMessage(MainDialog.dialog, list, kCbGetLbText, static_cast<MessageWord>(index),
                          reinterpret_cast<MessageLong>(text));
    return text;
}

// Returns the texts in list order, so comparisons also check the order in which the dialog offers
// them.
std::vector<std::string> Items(int list) {
    std::vector<std::string> items;
    const auto count = SendDialogItemMessage(MainDialog.dialog, list, kCbGetCount, 0, 0);
    for (MessageResult i = 0; i < count; ++i) {
        char text[kComboItemTextSize] = {};
        SendDialogItemMessage(MainDialog.dialog, list, kCbGetLbText, static_cast<MessageWord>(i),
                              reinterpret_cast<MessageLong>(text));
        items.push_back(text);
    }
    return items;
}

// The order, card, acceleration, screen mode, resolution, is the one each table of expected
// choices is written in.
std::vector<std::string> AllChosen() {
    return {Chosen(kGraphicsCardList), Chosen(kAccelerationList), Chosen(kScreenModeList), Chosen(kResolutionList)};
}

// ForMode takes no driver, so the driver's GUID is filled in afterwards. A failed ASSERT_TRUE
// returns from this helper only: the test is marked as failed but carries on.
void WriteSavedChoice(const Guid& driver, const Guid& device, int windowed, int width, int height) {
    SetupRecord record = SetupRecord::ForMode(device, windowed, width, height);
    record.displayDriverGuid = driver;
    char why[128];
    ASSERT_TRUE(WriteSetupFile(record, kSetupFilePath, why, sizeof why)) << why;
}

// The names in Data: nothing but the setup file is left beside it after a save.
std::vector<std::string> DataEntries() {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, which fails the comparison with
    // "Setup.vlf". The order of readdir is unspecified, which does no harm while a single name is
    // expected.
    if (DIR* dir = opendir("Data")) {
        while (dirent* entry = readdir(dir)) {
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
        }
        closedir(dir);
    }
    return names;
}

bool Exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// The dialog and both headless back ends are global state, so they are put back before and after
// each test. The driver list is not reset here: a test fills it through Install, EnumerateDrivers
// or Open.
class SetupTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        MakeFolder("Data");
        MainDialog.Release();
        HeadlessDialog::Reset();
        HeadlessDisplays::Reset();
    }
    void TearDown() override {
        // The dialog is released before the back ends it was created on are reset, and the
        // temporary folder goes last.
        MainDialog.Release();
        HeadlessDialog::Reset();
        HeadlessDisplays::Reset();
        TempGameFolder::TearDown();
    }
};
}  // namespace

// Feeds the enumeration's callbacks by hand to check filter, capacity and naming, then runs the
// real enumeration on the headless displays.
TEST_F(SetupTest, EnumerationKeepsSixteenBitFourByThreeModesAndNamesTheDeviceTypes) {
    struct ModeCase { Mode mode; bool kept; };
    // A mode is kept when width * 3 equals height * 4 at 16 bits. 1280 x 960 gives 3840 on both
    // sides and stays; 1280 x 1024 gives 3840 against 4096 and goes; 800 x 600 is kept once, its
    // 32-bit twin is not.
    const ModeCase kModes[] = {
        {{1280, 1024}, false},     {{1280, 960}, true}, {{640, 480}, true},
        {{800, 600, 32}, false}, {{800, 600}, true},  {{1920, 1080}, false},
    };
    DriverEntry driver;
    std::vector<std::string> expected;
    for (const ModeCase& c : kModes) {
        DisplayModeInfo info;
        info.width = c.mode.width;
        info.height = c.mode.height;
        info.bitsPerPixel = c.mode.bitsPerPixel;
        // A filtered mode must return "continue" too, or the enumeration would stop there and lose
        // the modes after it.
        EXPECT_EQ(AddDriverMode(&info, &driver), kDisplayListContinue);
        if (c.kept) expected.push_back(std::to_string(c.mode.width) + "x" + std::to_string(c.mode.height));
    }
    // Fatal on a mismatch, because the loop below uses modeCount to index expected.
    ASSERT_EQ(driver.modeCount, expected.size());
    for (uint32_t i = 0; i < driver.modeCount; ++i) {
        EXPECT_EQ(driver.modes[i].text, expected[i]);
        EXPECT_EQ(driver.modes[i].bitsPerPixel, 16u);
    }
    DisplayModeInfo small;
    small.width = 640;
    small.height = 480;
    small.bitsPerPixel = 16;
    // Duplicates are not merged: the same mode is offered 300 times on top of the three already
    // kept, which is what fills the list to its capacity.
    for (int i = 0; i < 300; ++i) AddDriverMode(&small, &driver);
    EXPECT_EQ(driver.modeCount, kMaxDriverModes) << "modes beyond the capacity are ignored";

    // kNames runs parallel to this array: the name at an index belongs to the GUID at the same
    // index.
    const Guid kDevices[] = {kHalDeviceGuid, kTnLHalDeviceGuid, kRgbDeviceGuid, kOtherDevice};
    const char* kNames[] = {"Hardware Renderer", "Hardware T&L", "None", ""};
    // Three rounds offer twelve devices, more than are needed to reach kMaxDriverDevices. Repeats
    // are stored in the order of the calls, so entry i must match kDevices[i % 4].
    for (int round = 0; round < 3; ++round) {
        for (const Guid& device : kDevices) AddDriverDevice("", "", device, &driver);
    }
    ASSERT_EQ(driver.deviceCount, kMaxDriverDevices);
    for (uint32_t i = 0; i < driver.deviceCount; ++i) {
        EXPECT_STREQ(driver.devices[i].name, kNames[i % 4]);
        EXPECT_EQ(driver.devices[i].guid, kDevices[i % 4]);
    }

    // A name is cut to 63 bytes, never inside a character.
    SetDriverName(driver, (std::string(62, 'n') + "\xC3\xA9 and more").c_str());
    // The accented letter takes bytes 63 and 64. A plain cut at 63 would keep its first half, so
    // the whole letter is dropped and the 62 before it remain.
    EXPECT_EQ(std::string(driver.name), std::string(62, 'n'));

    // The machine's own drivers: the headless displays, the primary one first and without a GUID.
    EnumerateDrivers();
    // Fatal on a mismatch, since both entries are read below.
    ASSERT_EQ(DriverCount, 2u);
    EXPECT_STREQ(Drivers[0].name, "Headless Display");
    EXPECT_TRUE(Drivers[0].guid.IsZero());
    EXPECT_STREQ(Drivers[1].name, "Headless Side Display");
    EXPECT_FALSE(Drivers[1].guid.IsZero());
    EXPECT_EQ(Drivers[1].modeCount, 3u);  // 640x480 to 1024x768 fit its 1024 x 768
    EXPECT_TRUE(Drivers[0].hardwareWindowed && Drivers[0].emulationWindowed);
    ASSERT_EQ(Drivers[0].deviceCount, 1u);
    EXPECT_STREQ(Drivers[0].devices[0].name, "None");
}

// Each case installs its own drivers and opens the dialog with no Setup.vlf present, so what is
// selected comes from the default rules alone.
TEST_F(SetupTest, WithoutASavedFileTheDefaultsAreProposed) {
    struct Case {
        const char* name;
        std::vector<TestDriver> drivers;
        std::vector<std::string> chosen;  // card, acceleration, screen mode, resolution
    };
    // Has modes on both sides of 512 x 384, so taking simply the first (320 x 240) or the last
    // (1024 x 768) would fail.
    const std::vector<Mode> kSmallToLarge = {{320, 240}, {400, 300}, {512, 384}, {640, 480}, {1024, 768}};
    // The first case lists Hardware T&L ahead of the plain hardware device, so proposing whichever
    // device comes first would fail too.
    const Case kCases[] = {
        {"a window at the first mode of at least 512 x 384, not the largest",
         {{"Primary", kPrimary, true, true, kSmallToLarge, {kTnLHalDeviceGuid, kHalDeviceGuid, kRgbDeviceGuid}}},
         {"Primary", "Hardware Renderer", "Window", "512x384"}},
        {"hardware that cannot draw in a window: full screen at the last mode of at most 640 x 480",
         {{"Primary", kPrimary, false, true, {{320, 240}, {640, 480}, {800, 600}}, {kHalDeviceGuid}}},
         {"Primary", "Hardware Renderer", "Full Screen", "640x480"}},
        {"Hardware T&L is never proposed: the software device instead",
         {{"Primary", kPrimary, true, true, kSmallToLarge, {kTnLHalDeviceGuid, kRgbDeviceGuid}}},
         {"Primary", "None", "Window", "512x384"}},
        {"only Hardware T&L: no device proposed",
         {{"Primary", kPrimary, true, true, kSmallToLarge, {kTnLHalDeviceGuid}}},
         {"Primary", kNone, "Window", "512x384"}},
        {"the primary driver wherever it is listed",
         {Ordinary("Second", kSecond), Ordinary("Primary", kPrimary)},
         {"Primary", "Hardware Renderer", "Window", "640x480"}},
        {"no mode big enough for a window: none",
         {{"Primary", kPrimary, true, true, {{320, 240}, {400, 300}}, {kRgbDeviceGuid}}},
         {"Primary", "None", "Window", kNone}},
        {"no primary driver: nothing below is proposed",
         {Ordinary("Second", kSecond)},
         {kNone, kNone, "Full Screen", kNone}},
    };
    for (const Case& c : kCases) {
        Install(c.drivers);
        ASSERT_TRUE(MainDialog.Show()) << c.name;
        EXPECT_EQ(AllChosen(), c.chosen) << c.name;
    }
    // Looks at the dialog the last case left open, so that case has to stay last: with no card
    // chosen, "Window" is not even offered.
    EXPECT_EQ(Items(kScreenModeList), std::vector<std::string>{"Full Screen"});
    EXPECT_TRUE(HeadlessDialog::Shown(0) || HeadlessDialog::Shown(1));
}

TEST_F(SetupTest, TheSavedChoiceIsPreselectedAndAVanishedOneIsNamedByOkay) {
    // Two drivers of the same name: the saved one is found by its GUID, not by its name.
    TestDriver second = Ordinary("Card", kSecond);
    // Puts the saved device second in the list, so finding it selected cannot be the result of
    // picking the first entry.
    second.devices = {kRgbDeviceGuid, kTnLHalDeviceGuid};
    second.modes = {{640, 480}, {800, 600}};
    second.hardwareWindowed = false;
    Install({Ordinary("Card", kPrimary), second});
    WriteSavedChoice(kSecond, kTnLHalDeviceGuid, 0, 800, 600);
    ASSERT_TRUE(MainDialog.Show());
    // Both cards read "Card", so only the index shows that the second one was found.
    EXPECT_EQ(SendDialogItemMessage(MainDialog.dialog, kGraphicsCardList, kCbGetCurSel, 0, 0), 1);
    EXPECT_EQ(AllChosen(), (std::vector<std::string>{"Card", "Hardware T&L", "Full Screen", "800x600"}));

    struct Case { const char* name; Guid driver, device; int windowed, width, height; const char* message; };
    // The first four cases each spoil a different choice. The last spoils both device and
    // resolution, and the device is named because the checks go from card to device to screen mode
    // to resolution.
    const Case kCases[] = {
        {"a driver that is gone", kGone, kHalDeviceGuid, 1, 640, 480, "Please select a 2D Device"},
        {"a device type the driver no longer has", kPrimary, kTnLHalDeviceGuid, 1, 640, 480, "Please select a 3D Device"},
        {"a window where the hardware cannot draw one", kSecond, kTnLHalDeviceGuid, 1, 640, 480,
         "Please select a Screen Mode"},
        {"a resolution the driver no longer has", kPrimary, kHalDeviceGuid, 1, 1152, 864, "Please select a Resolution"},
        {"the first missing choice is the one named", kPrimary, kOtherDevice, 1, 1152, 864, "Please select a 3D Device"},
    };
    for (const Case& c : kCases) {
        WriteSavedChoice(c.driver, c.device, c.windowed, c.width, c.height);
        // The file's bytes before the run, compared afterwards to show that a refused "Okay" wrote
        // nothing.
        const std::string saved = ReadFile("Data/Setup.vlf");
        // Without the reset, message boxes of the previous case would be counted with this one's.
        HeadlessDialog::Reset();
        ASSERT_TRUE(MainDialog.Show()) << c.name;
        // The refused "Okay" leaves the dialog open, so "Cancel" is needed to end it; the result
        // kSetupCancelled shows that the second press was reached.
        HeadlessDialog::PushPress(kOkayButton);
        HeadlessDialog::PushPress(kCancelButton);
        EXPECT_EQ(MainDialog.Run(), kSetupCancelled) << c.name;
        EXPECT_EQ(HeadlessDialog::MessageBoxCount(), 1) << c.name;
        EXPECT_STREQ(HeadlessDialog::LastMessageBoxCaption(), "Save Error") << c.name;
        EXPECT_STREQ(HeadlessDialog::LastMessageBoxText(), c.message) << c.name;
        EXPECT_EQ(ReadFile("Data/Setup.vlf"), saved) << c.name;
    }
}

// Walks one open dialog through a chain of picks and compares all four lists after each.
TEST_F(SetupTest, ChangingTheGraphicsCardKeepsTheChoicesTheNewCardOffers) {
    TestDriver second = Ordinary("Second", kSecond);
    second.devices = {kTnLHalDeviceGuid, kRgbDeviceGuid};
    second.modes = {{640, 480}, {800, 600}};
    second.hardwareWindowed = false;
    Install({Ordinary("Primary", kPrimary), second});
    ASSERT_TRUE(MainDialog.Show());
    // The steps build on this starting state, so nothing after it would mean much if it were
    // wrong.
    ASSERT_EQ(AllChosen(), (std::vector<std::string>{"Primary", "Hardware Renderer", "Window", "640x480"}));

    struct Step { int list; const char* pick; std::vector<std::string> chosen; };
    // Each row starts from the state the row above left, so rows cannot be reordered or removed
    // alone. A choice the new lists lack becomes empty instead of falling back to a default:
    // 1024x768 is not replaced by 800x600 when the card changes.
    const Step kSteps[] = {
        {kResolutionList, "1024x768", {"Primary", "Hardware Renderer", "Window", "1024x768"}},
        // The second card has no hardware renderer and no 1024 x 768; a window it can draw in software.
        {kGraphicsCardList, "Second", {"Second", kNone, "Window", kNone}},
        // Its hardware cannot draw in a window.
        {kAccelerationList, "Hardware T&L", {"Second", "Hardware T&L", kNone, kNone}},
        {kScreenModeList, "Full Screen", {"Second", "Hardware T&L", "Full Screen", kNone}},
        {kResolutionList, "800x600", {"Second", "Hardware T&L", "Full Screen", "800x600"}},
        // Back on the first card: no T&L there, so the software rules decide the screen modes.
        {kGraphicsCardList, "Primary", {"Primary", kNone, "Full Screen", "800x600"}},
        {kAccelerationList, "None", {"Primary", "None", "Full Screen", "800x600"}},
    };
    for (const Step& step : kSteps) {
        HeadlessDialog::PushPick(step.list, step.pick);
        MainDialog.Run();  // does the pick, then finds the script used up
        EXPECT_EQ(AllChosen(), step.chosen) << "after picking " << step.pick;
    }
    // The software device on the primary card may draw in a window, so "Window" is on offer again
    // although "Full Screen" stayed selected.
    EXPECT_EQ(Items(kScreenModeList), (std::vector<std::string>{"Window", "Full Screen"}));
    EXPECT_EQ(HeadlessDialog::Missed(), 0);
}

// Saves through the dialog, reads the result with ReadSetupFile, and finally compares the raw text
// of the file.
TEST_F(SetupTest, OkayWritesTheRecordTheGameReadsBack) {
    struct Case {
        const char* name;
        int driver;  // 0 the primary, 1 the second
        const char *device, *screenMode, *resolution;
        Guid deviceGuid;
        int windowed, width, height;
    };
    const Case kCases[] = {
        {"primary driver, Hardware T&L, full screen", 0, "Hardware T&L", "Full Screen", "640x480", kTnLHalDeviceGuid,
         0, 640, 480},
        {"second driver, software, window", 1, "None", "Window", "800x600", kRgbDeviceGuid, 1, 800, 600},
    };
    TestDriver primary = Ordinary("Primary", kPrimary);
    // Adds Hardware T&L, which is never a default: finding it in the file proves that the pick was
    // saved.
    primary.devices = {kHalDeviceGuid, kTnLHalDeviceGuid, kRgbDeviceGuid};
    Install({primary, Ordinary("Second", kSecond)});
    for (const Case& c : kCases) {
        HeadlessDialog::Reset();
        ASSERT_TRUE(MainDialog.Show()) << c.name;
        // The picks go from the card downwards, because changing a card or device can empty the
        // choices below it. All four are made since the second case opens with what the first one
        // saved.
        HeadlessDialog::PushPick(kGraphicsCardList, Drivers[c.driver].name);
        HeadlessDialog::PushPick(kAccelerationList, c.device);
        HeadlessDialog::PushPick(kScreenModeList, c.screenMode);
        HeadlessDialog::PushPick(kResolutionList, c.resolution);
        HeadlessDialog::PushPress(kOkayButton);
        EXPECT_EQ(MainDialog.Run(), kSetupSaved) << c.name;
        EXPECT_EQ(HeadlessDialog::MessageBoxCount(), 0) << c.name;
        EXPECT_EQ(DataEntries(), std::vector<std::string>{"Setup.vlf"}) << c.name;

        // ReadSetupFile is also what the game's start-up calls, so this checks that both programs
        // agree on the format.
        SetupRecord read;
        ASSERT_TRUE(ReadSetupFile(kSetupFilePath, &read)) << c.name;
        EXPECT_EQ(read.displayDriverGuid, Drivers[c.driver].guid) << c.name;
        EXPECT_EQ(read.deviceGuid, c.deviceGuid) << c.name;
        EXPECT_EQ(read.windowed, c.windowed) << c.name;
        EXPECT_EQ(read.width, c.width) << c.name;
        EXPECT_EQ(read.height, c.height) << c.name;
        EXPECT_EQ(read.bitsPerPixel, 16) << c.name;
    }
    // The first case byte for byte: the primary driver's GUID is eleven zeros, and a GUID whose
    // first part is above 2147483647 is written unsigned.
    HeadlessDialog::Reset();
    ASSERT_TRUE(MainDialog.Show());  // opens with the second case's choice
    HeadlessDialog::PushPick(kGraphicsCardList, "Primary");
    HeadlessDialog::PushPick(kAccelerationList, "Hardware T&L");
    HeadlessDialog::PushPick(kScreenModeList, "Full Screen");
    HeadlessDialog::PushPick(kResolutionList, "640x480");
    HeadlessDialog::PushPress(kOkayButton);
    ASSERT_EQ(MainDialog.Run(), kSetupSaved);
    // A GUID is written as eleven numbers, its three leading parts and then its eight bytes. The
    // device's first part, 4110720632, would come out as -184246664 through a signed 32-bit type.
    // The four numbers after it are windowed, width, height and bits per pixel.
    EXPECT_EQ(ReadFile("Data/Setup.vlf"),
              "03.10.00\nt\n0\n\n2\n\n"
              "velmora_init\n{\n\t1\n\t0\n\t0\n\n"
              "\t0 0 0 0 0 0 0 0 0 0 0\n"
              "\t4110720632 18529 4562 164 7 0 160 201 6 41 168\n"
              "\t0\n\t640\n\t480\n\t16\n}\n\n"
              "end_of_file\n{\n \n}");
}

TEST_F(SetupTest, CancelTheCloseBoxAndAFailedWriteLeaveTheFileAsItWas) {
    Install({Ordinary("Primary", kPrimary)});
    // Saves 640 x 480, while the runs below pick 1024x768 before leaving, so an unwanted write
    // would change the file.
    WriteSavedChoice(kPrimary, kRgbDeviceGuid, 1, 640, 480);
    const std::string saved = ReadFile("Data/Setup.vlf");

    enum class Leave { Cancel, CloseBox };
    for (Leave leave : {Leave::Cancel, Leave::CloseBox}) {
        HeadlessDialog::Reset();
        ASSERT_TRUE(MainDialog.Show());
        HeadlessDialog::PushPick(kResolutionList, "1024x768");
        if (leave == Leave::Cancel) HeadlessDialog::PushPress(kCancelButton);
        else HeadlessDialog::PushClose();
        HeadlessDialog::PushPress(kOkayButton);  // never reached: the tool has ended
        EXPECT_EQ(MainDialog.Run(), kSetupCancelled);
        // The one entry left in the script is the "Okay" press, which shows that Run returned at
        // "Cancel" or the close box.
        EXPECT_EQ(HeadlessDialog::Pending(), 1);
        EXPECT_EQ(ReadFile("Data/Setup.vlf"), saved);
    }

    // A full disk: the write fails, says so, and the dialog stays.
    FileFaults::FailReplacements(kSetupFilePath, ENOSPC);
    HeadlessDialog::Reset();
    ASSERT_TRUE(MainDialog.Show());
    HeadlessDialog::PushPick(kResolutionList, "1024x768");
    HeadlessDialog::PushPress(kOkayButton);
    // Ends the dialog that the failed save left open; Run would report kSetupSaved had the save
    // gone through.
    HeadlessDialog::PushPress(kCancelButton);
    EXPECT_EQ(MainDialog.Run(), kSetupCancelled);
    EXPECT_EQ(HeadlessDialog::MessageBoxCount(), 1);
    EXPECT_STREQ(HeadlessDialog::LastMessageBoxCaption(), "Save Error");
    EXPECT_NE(std::string(HeadlessDialog::LastMessageBoxText()).find("could not be saved"), std::string::npos)
        << HeadlessDialog::LastMessageBoxText();
    FileFaults::Clear();
    EXPECT_EQ(ReadFile("Data/Setup.vlf"), saved);
    // A temporary file left behind by the failed replacement would show up here as a second name.
    EXPECT_EQ(DataEntries(), std::vector<std::string>{"Setup.vlf"});
}

TEST_F(SetupTest, OpenShowsTheMachinesDisplaysOrSaysInOneLineThatThereIsNoDisplay) {
    // No Install here: Open enumerates the displays itself, while the tests that call Show supply
    // the drivers first.
    ASSERT_TRUE(MainDialog.Open());
    EXPECT_EQ(Items(kGraphicsCardList), (std::vector<std::string>{"Headless Display", "Headless Side Display"}));
    // The usual defaults: the software device is the only one, and 640 x 480 is the first mode of
    // at least 512 x 384.
    EXPECT_EQ(AllChosen(), (std::vector<std::string>{"Headless Display", "None", "Window", "640x480"}));
    // The dialog is closed first, so that the next Open has to start afresh without a display.
    MainDialog.Release();

    HeadlessDialog::SetDisplayAvailable(false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(MainDialog.Open());
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("no display"), std::string::npos) << written;
    // The first newline must also be the last character, so a second line or a missing line end
    // fails.
    EXPECT_EQ(written.find('\n'), written.size() - 1) << "one line: " << written;
    EXPECT_FALSE(Exists("Data/Setup.vlf"));
}
