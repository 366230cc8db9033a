// The headless dialog back end: no windows; a script plays the user.

#include "platform/dialog/headless/headless_dialog.h"

#include <cstdio>
#include <cstring>

#include "platform/dialog/dialog_back_end.h"
#include "platform/dialog/native_dialog.h"

namespace {
enum class ActionKind : uint8_t { PickText, PickIndex, Press, Close };

// The defaults describe a complete close action, which is why PushClose can push a bare Action{};
// the other kinds fill in only the fields that Perform reads for them.
struct Action {
    ActionKind kind = ActionKind::Close;
    int32_t itemId = 0;
    int index = -1;
    char text[kComboItemTextSize] = {};
};

// A ring: gScriptHead is the oldest waiting action and the next free place is (head + count) %
// capacity. With head 62 and count 3, the places in use are 62, 63 and 0, and the next push lands
// in 1.
Action gScript[kHeadlessDialogScriptCapacity];
int gScriptHead = 0;
int gScriptCount = 0;
int gMissed = 0;
bool gDisplayAvailable = true;
bool gShown[kMaxDialogs] = {};
int gMessageBoxes = 0;
char gLastCaption[256] = "";
char gLastText[1024] = "";

// A full script refuses the action and returns false, so waiting actions are not overwritten.
bool Push(const Action& action) {
    if (gScriptCount == kHeadlessDialogScriptCapacity) return false;
    gScript[(gScriptHead + gScriptCount) % kHeadlessDialogScriptCapacity] = action;
    ++gScriptCount;
    return true;
}

// Age comes from the serial, not the slot number: with serial 5 in slot 0 and serial 4 in slot 1,
// slot 0 is the newest. Returns -1 when no dialog is live.
int NewestSlot() {
    int newest = -1;
    for (int slot = 0; slot < kMaxDialogs; ++slot) {
        const NativeDialog& dialog = DialogInSlot(slot);
        if (dialog.alive && (newest < 0 || dialog.serial > DialogInSlot(newest).serial)) newest = slot;
    }
    return newest;
}

// Id and kind must both match, so a press aimed at a list's id is a miss. The result is the
// control's index in the record, which is what the DialogUser* functions take, not its id.
int ItemOf(const NativeDialog& dialog, int32_t id, DialogItemKind kind) {
    for (int i = 0; i < dialog.itemCount; ++i) {
        if (dialog.items[i].id == id && dialog.items[i].kind == kind) return i;
    }
    return -1;
}

// Does one action; false when it found nothing to act on.
bool Perform(const Action& action) {
    const int slot = NewestSlot();
    if (slot < 0) return false;
    NativeDialog& dialog = DialogInSlot(slot);
    if (action.kind == ActionKind::Close) {
        DialogUserClosed(slot);
        return true;
    }
    if (action.kind == ActionKind::Press) {
        const int item = ItemOf(dialog, action.itemId, DialogItemKind::Button);
        if (item < 0) return false;
        DialogUserPressed(slot, item);
        return true;
    }
    const int item = ItemOf(dialog, action.itemId, DialogItemKind::ComboBox);
    if (item < 0) return false;
    const ComboList& list = ComboOf(dialog, item);
    int index = action.index;
    // The match is exact and case-sensitive, unlike the prefix search of kCbSelectString, and the
    // first of several equal texts wins. Without a match the index stays -1 and the range check
    // below turns it into a miss.
    if (action.kind == ActionKind::PickText) {
        index = -1;
        for (int i = 0; i < list.count && index < 0; ++i) {
            if (std::strcmp(list.texts[i], action.text) == 0) index = i;
        }
    }
    if (index < 0 || index >= list.count) return false;
    // Picking the item that is already selected still counts as done, though it queues no
    // notification.
    DialogUserSelected(slot, item, index);
    return true;
}
}  // namespace

// gShown is left alone because it follows the dialogs themselves: creating, destroying and
// releasing them update it.
void HeadlessDialog::Reset() {
    gScriptHead = 0;
    gScriptCount = 0;
    gMissed = 0;
    gDisplayAvailable = true;
    gMessageBoxes = 0;
    gLastCaption[0] = '\0';
    gLastText[0] = '\0';
}

void HeadlessDialog::SetDisplayAvailable(bool available) { gDisplayAvailable = available; }

bool HeadlessDialog::PushPick(int32_t itemId, const char* text) {
    Action action;
    action.kind = ActionKind::PickText;
    action.itemId = itemId;
    std::snprintf(action.text, sizeof action.text, "%s", text ? text : "");
    return Push(action);
}

bool HeadlessDialog::PushPickIndex(int32_t itemId, int index) {
    Action action;
    action.kind = ActionKind::PickIndex;
    action.itemId = itemId;
    action.index = index;
    return Push(action);
}

bool HeadlessDialog::PushPress(int32_t itemId) {
    Action action;
    action.kind = ActionKind::Press;
    action.itemId = itemId;
    return Push(action);
}

bool HeadlessDialog::PushClose() { return Push(Action{}); }

int HeadlessDialog::Pending() { return gScriptCount; }
int HeadlessDialog::Missed() { return gMissed; }
int HeadlessDialog::MessageBoxCount() { return gMessageBoxes; }
const char* HeadlessDialog::LastMessageBoxCaption() { return gLastCaption; }
const char* HeadlessDialog::LastMessageBoxText() { return gLastText; }
bool HeadlessDialog::Shown(int slot) { return slot >= 0 && slot < kMaxDialogs && gShown[slot]; }

bool DialogBackEndStart() { return gDisplayAvailable; }

bool DialogBackEndCreate(int slot) {
    gShown[slot] = (DialogInSlot(slot).style & kWindowStyleVisible) != 0;
    return true;
}

void DialogBackEndDestroy(int slot) { gShown[slot] = false; }
void DialogBackEndComboReset(int, int) {}
void DialogBackEndComboAdd(int, int, const char*) {}
void DialogBackEndComboSelect(int, int, int) {}

// The action leaves the script before it is performed, and a miss still returns true, so the
// caller looks again and reaches the next action; only an empty script returns false.
bool DialogBackEndWait() {
    if (gScriptCount == 0) return false;
    const Action action = gScript[gScriptHead];
    gScriptHead = (gScriptHead + 1) % kHeadlessDialogScriptCapacity;
    --gScriptCount;
    if (!Perform(action)) ++gMissed;
    return true;
}

// Returns at once, as if the user had dismissed the box. The copies are cut to 255 bytes of
// caption and 1023 of text.
void DialogBackEndMessageBox(int, const char* text, const char* caption, uint32_t) {
    ++gMessageBoxes;
    std::snprintf(gLastCaption, sizeof gLastCaption, "%s", caption);
    std::snprintf(gLastText, sizeof gLastText, "%s", text);
}

// The script, the missed count and the recorded message box survive, so a test can still read them
// after the program has released the dialogs.
void DialogBackEndRelease() {
    for (bool& shown : gShown) shown = false;
}
