/*
 * Carries the user's choice from the enumerated drivers to the saved record. Open starts the
 * dialog system, enumerates and calls Show, which fills and preselects the lists; Run then passes
 * messages on, and SetupDialogProcedure answers them with a refill, a save or a quit. The lists
 * themselves hold the choice: except for the screen mode, which is read by its text, a row's
 * number is the index into Drivers, devices or modes, so rows must be added in array order without
 * gaps. Acceleration and resolution depend on the card, and screen mode on card and acceleration,
 * so filling starts at the card.
 */
#include "setup/setup_dialog.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics/graphics_constants.h"
#include "scene/setup_file.h"
#include "setup/driver_enumeration.h"
#include "setup/setup_globals.h"

namespace {
// These two texts are shown, searched for and compared. The search matches the beginning of a row,
// so neither text may begin with the other.
constexpr char kWindowText[] = "Window";
constexpr char kFullScreenText[] = "Full Screen";
constexpr char kSaveError[] = "Save Error";

// The captions share kDialogStaticId because nothing here addresses them; lists and buttons need
// their own ids for Send and the dialog procedure.
const DialogItemTemplate kSetupItems[] = {
    {DialogItemKind::Static, kDialogStaticId, 0, 10, 10, 50, 8, "Graphics Card :"},
    {DialogItemKind::ComboBox, kGraphicsCardList, kComboStyleDropDownList | kControlStyleVScroll | kControlStyleTabStop,
     10, 20, 90, 60, ""},
    {DialogItemKind::Static, kDialogStaticId, 0, 10, 45, 55, 8, "Acceleration :"},
    {DialogItemKind::ComboBox, kAccelerationList, kComboStyleDropDownList | kControlStyleTabStop, 10, 55, 90, 60, ""},
    {DialogItemKind::Static, kDialogStaticId, 0, 10, 80, 48, 8, "Screen Mode :"},
    {DialogItemKind::ComboBox, kScreenModeList, kComboStyleDropDownList | kControlStyleTabStop, 10, 90, 90, 60, ""},
    {DialogItemKind::Static, kDialogStaticId, 0, 10, 115, 40, 8, "Resolution : "},
    {DialogItemKind::ComboBox, kResolutionList, kComboStyleDropDownList | kControlStyleTabStop, 10, 126, 90, 60, ""},
    {DialogItemKind::Button, kOkayButton, kButtonStyleDefPushButton | kControlStyleTabStop, 139, 20, 32, 13, "Okay"},
    {DialogItemKind::Button, kCancelButton, kButtonStylePushButton | kControlStyleTabStop, 139, 35, 32, 13, "Cancel"},
    {DialogItemKind::Static, kDialogStaticId, 0, 32, 150, 127, 8, "Press \"Okay\" to save changes and exit."},
};

const DialogTemplate kSetupTemplate = {
    kWindowStylePopup | kWindowStyleVisible | kWindowStyleCaption | kWindowStyleSysMenu | kDialogStyleModalFrame |
        kDialogStyleCenter | kDialogStyleSetForeground,
    183, 170, "Quorvik Setup", "MS Sans Serif", 8, kSetupItems, sizeof kSetupItems / sizeof kSetupItems[0]};

// A list's text as it was before a refill; `held` is false when nothing was selected.
struct RememberedText {
    bool held = false;
    char text[kComboItemTextSize] = {};
};

// Addresses MainDialog.dialog, so that handle must be set before the list helpers run. The text
// goes out as a pointer in the last argument; with kCbGetLbText it is the buffer that receives the
// row's text, so it must then point to writable memory.
MessageResult Send(int32_t list, uint32_t message, intptr_t wParam = 0, const char* text = nullptr) {
    return SendDialogItemMessage(MainDialog.dialog, list, message, static_cast<MessageWord>(wParam),
                                 reinterpret_cast<MessageLong>(text));
}

// Negative when no row is selected; callers test for that before they use the result as an index.
int Selected(int32_t list) { return static_cast<int>(Send(list, kCbGetCurSel)); }

void Select(int32_t list, int index) { Send(list, kCbSetCurSel, index); }

RememberedText Remember(int32_t list) {
    RememberedText remembered;
    const int index = Selected(list);
    // The index is tested first, so no text is asked for without a selected row. A failed read
    // also counts as nothing held.
    remembered.held = index >= 0 && Send(list, kCbGetLbText, index, remembered.text) >= 0;
    return remembered;
}

// Selects the first item that begins with the remembered text; with none, the list stays without
// a selection. An empty text (nothing was selected, or a device type without a name) selects
// nothing: it would begin every item.
void SelectRemembered(int32_t list, const RememberedText& remembered) {
    // The search starts at the top (-1), so of several rows with the same text the first is
    // selected, whichever was selected before.
    if (remembered.held && remembered.text[0] != '\0') Send(list, kCbSelectString, -1, remembered.text);
}

bool SelectedTextIs(int32_t list, const char* text) {
    const RememberedText selected = Remember(list);
    return selected.held && std::strcmp(selected.text, text) == 0;
}

// The driver selected in the graphics-card list, or nullptr.
const DriverEntry* SelectedDriver() {
    const int index = Selected(kGraphicsCardList);
    // The sign is tested before the cast: -1 as an unsigned number would be 4294967295.
    return index >= 0 && static_cast<uint32_t>(index) < DriverCount ? &Drivers[index] : nullptr;
}

const DeviceEntry* SelectedDevice(const DriverEntry* driver) {
    const int index = Selected(kAccelerationList);
    return driver && index >= 0 && static_cast<uint32_t>(index) < driver->deviceCount ? &driver->devices[index]
                                                                                      : nullptr;
}

const ModeEntry* SelectedMode(const DriverEntry* driver) {
    const int index = Selected(kResolutionList);
    return driver && index >= 0 && static_cast<uint32_t>(index) < driver->modeCount ? &driver->modes[index] : nullptr;
}

// Appends without clearing, so it may run only once for each new dialog; a second run would add
// rows whose numbers no longer match Drivers.
void FillGraphicsCardList() {
    for (uint32_t i = 0; i < DriverCount; ++i) Send(kGraphicsCardList, kCbAddString, 0, Drivers[i].name);
}

void FillAccelerationList() {
    // Cleared before the driver is looked up, so without a selected card the list ends up empty
    // instead of keeping another card's device types.
    Send(kAccelerationList, kCbResetContent);
    const DriverEntry* driver = SelectedDriver();
    if (!driver) return;
    for (uint32_t i = 0; i < driver->deviceCount; ++i) Send(kAccelerationList, kCbAddString, 0, driver->devices[i].name);
}

// "Window" only where the driver can draw into a window with the selected device type: the
// hardware types ask the hardware, any other type (or none selected) the emulation.
void FillScreenModeList() {
    Send(kScreenModeList, kCbResetContent);
    const DriverEntry* driver = SelectedDriver();
    if (driver) {
        // Read from the acceleration list as it stands now, so that list must have its rows and
        // selection before this function runs.
        const DeviceEntry* device = SelectedDevice(driver);
        const bool hardware = device && (device->guid == kHalDeviceGuid || device->guid == kTnLHalDeviceGuid);
        if (hardware ? driver->hardwareWindowed : driver->emulationWindowed) {
            Send(kScreenModeList, kCbAddString, 0, kWindowText);
        }
    }
    // Added even without a driver. It is row 1 below "Window" but row 0 when "Window" is absent,
    // which is why the screen mode is recognised by text and not by row.
    Send(kScreenModeList, kCbAddString, 0, kFullScreenText);
}

void FillResolutionList() {
    Send(kResolutionList, kCbResetContent);
    const DriverEntry* driver = SelectedDriver();
    if (!driver) return;
    for (uint32_t i = 0; i < driver->modeCount; ++i) Send(kResolutionList, kCbAddString, 0, driver->modes[i].text);
}

// Selection is by place in the list, never by name: drivers (and device types of unknown kinds)
// may share a name, and the list holds them in the enumeration's order.
void PreselectSaved(const SetupRecord& record) {
    FillGraphicsCardList();
    for (uint32_t i = 0; i < DriverCount; ++i) {
        // The loop runs on after a match, so of several equal GUIDs the last is selected. With no
        // match nothing is selected here, and the lists that depend on the card stay without its
        // entries.
        if (Drivers[i].guid == record.displayDriverGuid) Select(kGraphicsCardList, static_cast<int>(i));
    }
    FillAccelerationList();
    if (const DriverEntry* driver = SelectedDriver()) {
        for (uint32_t i = 0; i < driver->deviceCount; ++i) {
            if (driver->devices[i].guid == record.deviceGuid) Select(kAccelerationList, static_cast<int>(i));
        }
    }
    FillScreenModeList();
    // If "Window" is saved but no longer offered, the search finds no row and the list stays
    // unselected, so Save asks for a screen mode. A value other than 0 or 1 does the same.
    if (record.windowed == 1) Send(kScreenModeList, kCbSelectString, -1, kWindowText);
    if (record.windowed == 0) Send(kScreenModeList, kCbSelectString, -1, kFullScreenText);
    FillResolutionList();
    if (const DriverEntry* driver = SelectedDriver()) {
        for (uint32_t i = 0; i < driver->modeCount; ++i) {
            const ModeEntry& mode = driver->modes[i];
            // Both sides are compared as signed 64-bit numbers. In 32 bits a saved width of -1
            // would equal an unsigned 4294967295; here the two differ.
            if (static_cast<int64_t>(mode.width) == record.width && static_cast<int64_t>(mode.height) == record.height &&
                static_cast<int64_t>(mode.bitsPerPixel) == record.bitsPerPixel) {
                Select(kResolutionList, static_cast<int>(i));
            }
        }
    }
}

// Proposes a choice in the same order as PreselectSaved, because each fill reads the selections
// made before it. Where nothing suitable is found, the list is left unselected and Save will ask
// for it.
void PreselectDefaults() {
    FillGraphicsCardList();
    for (uint32_t i = 0; i < DriverCount; ++i) {
        if (Drivers[i].guid.IsZero()) {
            Select(kGraphicsCardList, static_cast<int>(i));
            break;
        }
    }
    FillAccelerationList();
    if (const DriverEntry* driver = SelectedDriver()) {
        // The first kHalDeviceGuid entry wins wherever it stands; kRgbDeviceGuid is looked for
        // only when there is none. Other types are not proposed.
        int chosen = -1;
        for (uint32_t i = 0; i < driver->deviceCount && chosen < 0; ++i) {
            if (driver->devices[i].guid == kHalDeviceGuid) chosen = static_cast<int>(i);
        }
        for (uint32_t i = 0; i < driver->deviceCount && chosen < 0; ++i) {
            if (driver->devices[i].guid == kRgbDeviceGuid) chosen = static_cast<int>(i);
        }
        if (chosen >= 0) Select(kAccelerationList, chosen);
    }
    FillScreenModeList();
    // Row 0 is "Window" where the driver offers it with the chosen device type, otherwise "Full
    // Screen".
    Select(kScreenModeList, 0);
    FillResolutionList();
    const DriverEntry* driver = SelectedDriver();
    if (!driver) return;
    int chosen = -1;
    if (SelectedTextIs(kScreenModeList, kWindowText)) {
        // The first mode big enough to play in, not the largest: a window must fit the desktop.
        for (uint32_t i = 0; i < driver->modeCount && chosen < 0; ++i) {
            if (driver->modes[i].width >= 512 && driver->modes[i].height >= 384) chosen = static_cast<int>(i);
        }
    } else if (SelectedTextIs(kScreenModeList, kFullScreenText)) {
        // Keeps the last mode that fits, in the order reported: from 320x240, 512x384, 640x480 and
        // 800x600 it ends at 640x480. The loop must therefore not stop at the first match.
        for (uint32_t i = 0; i < driver->modeCount; ++i) {
            if (driver->modes[i].width <= 640 && driver->modes[i].height <= 480) chosen = static_cast<int>(i);
        }
    }
    if (chosen >= 0) Select(kResolutionList, chosen);
}

// Each text is remembered before its list is refilled, because the refill clears rows and
// selection. The resolutions depend on the card alone, but they are refilled here because
// ChangeGraphicsCard ends with this function too.
void ChangeAcceleration() {
    const RememberedText screenMode = Remember(kScreenModeList);
    FillScreenModeList();
    SelectRemembered(kScreenModeList, screenMode);
    const RememberedText resolution = Remember(kResolutionList);
    FillResolutionList();
    SelectRemembered(kResolutionList, resolution);
}

void ChangeGraphicsCard() {
    const RememberedText acceleration = Remember(kAccelerationList);
    FillAccelerationList();
    // Must come before ChangeAcceleration, which reads the selected device type to decide whether
    // "Window" is offered. If the new card has no type of that name, nothing is selected and the
    // emulation flag decides.
    SelectRemembered(kAccelerationList, acceleration);
    ChangeAcceleration();
}

void SaveError(const char* text) { ShowDialogMessageBox(MainDialog.dialog, text, kSaveError, kMessageBoxOk); }

// "Okay": every list must have a selection (the first without one is named); then the record is
// written. A write that fails is reported and the dialog stays, with the old file as it was.
void Save() {
    // The checks go from the card down, since device and mode can only be looked up in a selected
    // driver. Nothing is written until all four have passed.
    const DriverEntry* driver = SelectedDriver();
    if (!driver) return SaveError("Please select a 2D Device");
    const DeviceEntry* device = SelectedDevice(driver);
    if (!device) return SaveError("Please select a 3D Device");
    if (Selected(kScreenModeList) < 0) return SaveError("Please select a Screen Mode");
    const ModeEntry* mode = SelectedMode(driver);
    if (!mode) return SaveError("Please select a Resolution");

    SetupRecord record;
    record.displayDriverGuid = driver->guid;
    record.deviceGuid = device->guid;
    record.width = static_cast<int32_t>(mode->width);
    record.height = static_cast<int32_t>(mode->height);
    record.bitsPerPixel = static_cast<int32_t>(mode->bitsPerPixel);
    // The list has a selection by now, so any text other than "Window" means full screen.
    record.windowed = SelectedTextIs(kScreenModeList, kWindowText) ? 1 : 0;
    char why[128];
    if (!WriteSetupFile(record, kSetupFilePath, why, sizeof why)) {
        // The fixed words take 65 characters and the reason at most 127, so the message fits in
        // 256 bytes.
        char text[256];
        std::snprintf(text, sizeof text, "Data/Setup.vlf could not be saved (%s); the file is left as it was.", why);
        return SaveError(text);
    }
    // Reached only after the file is written. Run returns this status, which becomes the program's
    // exit status.
    PostDialogQuit(kSetupSaved);
}
}  // namespace

// Returns 1 for a message it has dealt with and 0 for the rest. Changes of screen mode or
// resolution need no action, because no other list depends on them and Save reads the lists
// directly.
MessageResult SetupDialogProcedure(DialogHandle, uint32_t message, MessageWord wParam, MessageLong) {
    if (message == kMsgClose) {
        // Only ends the message loop; the dialog itself stays until Release destroys it.
        PostDialogQuit(kSetupCancelled);
        return 1;
    }
    if (message != kMsgCommand) return 0;
    const int id = LowWord(wParam);
    const uint16_t notification = HighWord(wParam);
    if (id == kGraphicsCardList && notification == kCbnSelChange) {
        ChangeGraphicsCard();
        return 1;
    }
    if (id == kAccelerationList && notification == kCbnSelChange) {
        ChangeAcceleration();
        return 1;
    }
    if (id == kOkayButton) {
        Save();
        return 1;
    }
    if (id == kCancelButton) {
        PostDialogQuit(kSetupCancelled);
        return 1;
    }
    return 0;
}

bool SetupDialog::Open() {
    if (!StartDialogSystem()) {
        std::fprintf(stderr,
                     "setup: no display can be opened (is DISPLAY set?), so the setup dialog cannot be shown; "
                     "Data/Setup.vlf is left as it was\n");
        return false;
    }
    // Must come before Show, which fills the lists from Drivers.
    EnumerateDrivers();
    return Show();
}

bool SetupDialog::Show() {
    if (dialog) DestroyDialog(dialog);
    // The handle is stored before the lists are filled, because Send reaches them through
    // MainDialog.dialog. For the same reason Show has to be called on MainDialog.
    dialog = CreateDialogFromTemplate(kSetupTemplate, nullptr, SetupDialogProcedure);
    if (!dialog) {
        std::fprintf(stderr, "setup: the setup dialog could not be made; Data/Setup.vlf is left as it was\n");
        return false;
    }
    SetupRecord saved;
    // A file that is missing, damaged or holds some other chunk first gives no saved choice: the
    // defaults are proposed instead.
    if (ReadSetupFile(kSetupFilePath, &saved)) PreselectSaved(saved);
    else PreselectDefaults();
    return true;
}

int SetupDialog::Run() {
    DialogMessage message;
    int got;
    while ((got = GetDialogMessage(&message)) > 0) DispatchDialogMessage(&message);
    // Zero means a quit was posted, with its status in wParam. A negative result is a failure and
    // counts as cancelled, so a script does not take it for a saved choice.
    return got == 0 ? static_cast<int>(message.wParam) : kSetupCancelled;
}

void SetupDialog::Release() {
    // The dialog goes before the system it belongs to, and clearing the handle keeps a second call
    // from destroying it again.
    if (dialog) DestroyDialog(dialog);
    dialog = nullptr;
    ReleaseDialogSystem();
}
