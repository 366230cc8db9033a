/*
 * Keeps open dialogs in a fixed array of slots and turns user actions into messages on a ring
 * queue, which a caller's loop takes out with GetDialogMessage and hands to the dialog's procedure
 * through DispatchDialogMessage. A handle is the address of a slot's record and counts only while
 * that slot is alive. The back end is told of dialogs created and destroyed and of list changes,
 * and reports the user's actions through the DialogUser functions. List contents and selections
 * are held here, so queries are answered without asking the back end.
 */
#include "platform/dialog/dialog.h"

#include <cstdio>
#include <cstring>

#include "platform/dialog/dialog_back_end.h"
#include "platform/dialog/native_dialog.h"

namespace {
NativeDialog gDialogs[kMaxDialogs];
// Not reset by ReleaseDialogSystem, so a dialog that reuses a slot still gets a new serial.
uint32_t gNextSerial = 1;
DialogMessage gQueue[kDialogQueueCapacity];
int gHead = 0;   // index of the oldest waiting message
int gCount = 0;  // messages waiting
// Kept outside the queue, so a full queue cannot lose the quit and messages already waiting are
// delivered first.
bool gQuitWaiting = false;
int gQuitCode = 0;
bool gStarted = false;

// Position 0 is the oldest message and position gCount the first free place.
DialogMessage& QueueAt(int position) { return gQueue[(gHead + position) % kDialogQueueCapacity]; }

bool Queue(int slot, uint32_t message, MessageWord wParam, MessageLong lParam) {
    // When full, position gCount wraps round to the oldest message, so the new one is refused
    // rather than overwriting it.
    if (gCount == kDialogQueueCapacity) return false;
    DialogMessage& waiting = QueueAt(gCount);
    waiting.dialog = HandleOfDialogSlot(slot);
    waiting.message = message;
    waiting.wParam = wParam;
    waiting.lParam = lParam;
    ++gCount;
    return true;
}

// Closes the gaps in place; kept never runs ahead of i, so no unread message is overwritten. Slots
// are reused under the same handle, so messages left behind would reach the next dialog in that
// slot.
void DropMessagesOf(DialogHandle dialog) {
    int kept = 0;
    for (int i = 0; i < gCount; ++i) {
        if (QueueAt(i).dialog != dialog) QueueAt(kept++) = QueueAt(i);
    }
    gCount = kept;
}

// Copies at most size - 1 bytes and a terminating zero; a cut never splits a UTF-8 character.
void CopyText(char* out, size_t size, const char* text) {
    size_t length = std::strlen(text);
    if (length >= size) {
        // text[length] is the first byte left out; while it is a continuation byte (10xxxxxx) the
        // cut moves back. With size 5, "abc" plus a two-byte character is cut at 4, then at 3,
        // leaving "abc".
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// Leaves bytes above 127 alone, so accented letters match only in the same case.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A text shorter than the prefix fails at its terminator, before anything beyond it is read. An
// empty prefix matches everything.
bool BeginsWith(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        if (LowerAscii(*text) != LowerAscii(*prefix)) return false;
    }
    return true;
}

// Returns the index, not the id; if ids repeat, the first item wins.
int FindItem(const NativeDialog& dialog, int32_t id) {
    for (int i = 0; i < dialog.itemCount; ++i) {
        if (dialog.items[i].id == id) return i;
    }
    return -1;
}

bool AnyLiveDialog() {
    for (const NativeDialog& dialog : gDialogs) {
        if (dialog.alive) return true;
    }
    return false;
}

// Fills a free slot's record from the template; false, with the reason on stderr, when it does not fit.
bool RecordTemplate(NativeDialog& dialog, const DialogTemplate& dialogTemplate) {
    if (dialogTemplate.itemCount < 0 || dialogTemplate.itemCount > kMaxDialogItems ||
        (dialogTemplate.itemCount > 0 && !dialogTemplate.items)) {
        std::fprintf(stderr, "dialog: a template of %d controls does not fit (at most %d)\n", dialogTemplate.itemCount,
                     kMaxDialogItems);
        return false;
    }
    dialog.style = dialogTemplate.style;
    dialog.width = dialogTemplate.width;
    dialog.height = dialogTemplate.height;
    CopyText(dialog.caption, sizeof dialog.caption, dialogTemplate.caption ? dialogTemplate.caption : "");
    for (int i = 0; i < dialogTemplate.itemCount; ++i) {
        const DialogItemTemplate& from = dialogTemplate.items[i];
        // Relies on the caller having cleared the record, because items are appended from
        // itemCount.
        NativeDialogItem& item = dialog.items[dialog.itemCount++];
        item.kind = from.kind;
        item.id = from.id;
        item.style = from.style;
        item.x = from.x;
        item.y = from.y;
        item.width = from.width;
        item.height = from.height;
        CopyText(item.text, sizeof item.text, from.text ? from.text : "");
        if (item.kind == DialogItemKind::ComboBox) {
            if (dialog.comboCount == kMaxDialogCombos) {
                std::fprintf(stderr, "dialog: a template of more than %d lists does not fit\n", kMaxDialogCombos);
                return false;
            }
            item.combo = dialog.comboCount++;
        }
    }
    return true;
}

MessageResult ComboMessage(int slot, int item, uint32_t message, MessageWord wParam, MessageLong lParam) {
    ComboList& list = ComboOf(DialogInSlot(slot), item);
    // Read as signed, so that a caller's -1 arrives as a negative index and not as a huge one.
    const auto index = static_cast<intptr_t>(wParam);
    const bool inRange = index >= 0 && index < list.count;
    // Input text when adding or selecting; for kCbGetLbText the same word is the address the text
    // is copied to.
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case kCbAddString:
        if (!text) return kCbErr;
        if (list.count == kMaxComboItems) return kCbErrSpace;
        CopyText(list.texts[list.count], kComboItemTextSize, text);
        // The back end gets the stored copy, so a text that was cut is cut on both sides.
        DialogBackEndComboAdd(slot, item, list.texts[list.count]);
        return list.count++;
    case kCbGetCount:
        return list.count;
    case kCbGetCurSel:
        return list.selected >= 0 ? list.selected : kCbErr;
    case kCbGetLbText:
        if (!inRange || !lParam) return kCbErr;
        // No buffer size is passed, so the caller's buffer must hold the text and its terminator,
        // at most kComboItemTextSize bytes.
        std::memcpy(reinterpret_cast<char*>(lParam), list.texts[index], std::strlen(list.texts[index]) + 1);
        return static_cast<MessageResult>(std::strlen(list.texts[index]));
    case kCbGetLbTextLen:
        return inRange ? static_cast<MessageResult>(std::strlen(list.texts[index])) : kCbErr;
    case kCbResetContent:
        list.count = 0;
        list.selected = -1;
        DialogBackEndComboReset(slot, item);
        return 0;
    case kCbSelectString: {
        if (!text || list.count == 0) return kCbErr;
        // The search begins after the given index and wraps: with 3 items and index 1 it tries 2,
        // 0, 1. An index outside the list, such as -1, starts at item 0.
        const int start = index >= 0 && index < list.count ? static_cast<int>(index) + 1 : 0;
        for (int n = 0; n < list.count; ++n) {
            const int candidate = (start + n) % list.count;
            if (BeginsWith(list.texts[candidate], text)) {
                list.selected = candidate;
                DialogBackEndComboSelect(slot, item, candidate);
                return candidate;
            }
        }
        return kCbErr;
    }
    case kCbSetCurSel:
        // An index outside the list clears the selection and still returns kCbErr. No
        // kCbnSelChange is queued here; that happens only when the user makes the choice.
        list.selected = inRange ? static_cast<int>(index) : -1;
        DialogBackEndComboSelect(slot, item, list.selected);
        return inRange ? index : kCbErr;
    default:
        return kCbErr;
    }
}
}  // namespace

// The handle is only compared, never dereferenced, so a null or outdated one simply gives -1.
int DialogSlotOf(DialogHandle dialog) {
    for (int i = 0; i < kMaxDialogs; ++i) {
        if (dialog == &gDialogs[i]) return gDialogs[i].alive ? i : -1;
    }
    return -1;
}

NativeDialog& DialogInSlot(int slot) { return gDialogs[slot]; }

bool StartDialogSystem() {
    // A failed start is not remembered, so the next call tries again.
    if (!gStarted) gStarted = DialogBackEndStart();
    return gStarted;
}

DialogHandle CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, DialogHandle /*owner*/,
                                      DialogProcedure procedure) {
    if (!procedure) {
        std::fprintf(stderr, "dialog: a dialog needs a procedure\n");
        return nullptr;
    }
    if (!StartDialogSystem()) {
        std::fprintf(stderr, "dialog: no display to show a dialog on\n");
        return nullptr;
    }
    for (int slot = 0; slot < kMaxDialogs; ++slot) {
        NativeDialog& dialog = gDialogs[slot];
        if (dialog.alive) continue;
        // Clears what the slot held before, since RecordTemplate counts items and lists up from
        // zero.
        dialog = NativeDialog{};
        if (!RecordTemplate(dialog, dialogTemplate)) {
            dialog = NativeDialog{};
            return nullptr;
        }
        dialog.procedure = procedure;
        dialog.serial = gNextSerial++;
        // Marked alive before the back end is called, so the handle already resolves during
        // creation; a failure wipes the record again.
        dialog.alive = true;
        if (!DialogBackEndCreate(slot)) {
            dialog = NativeDialog{};
            return nullptr;
        }
        return HandleOfDialogSlot(slot);
    }
    std::fprintf(stderr, "dialog: %d dialogs are open already\n", kMaxDialogs);
    return nullptr;
}

bool DestroyDialog(DialogHandle dialog) {
    const int slot = DialogSlotOf(dialog);
    if (slot < 0) return false;
    // The back end goes first, while the record still exists; clearing the record last is what
    // makes the handle invalid.
    DialogBackEndDestroy(slot);
    DropMessagesOf(dialog);
    gDialogs[slot] = NativeDialog{};
    return true;
}

bool IsDialog(DialogHandle dialog) { return DialogSlotOf(dialog) >= 0; }

MessageResult SendDialogItemMessage(DialogHandle dialog, int32_t itemId, uint32_t message, MessageWord wParam,
                                    MessageLong lParam) {
    const int slot = DialogSlotOf(dialog);
    if (slot < 0) return kCbErr;
    const int item = FindItem(gDialogs[slot], itemId);
    if (item < 0 || gDialogs[slot].items[item].kind != DialogItemKind::ComboBox) return kCbErr;
    return ComboMessage(slot, item, message, wParam, lParam);
}

int GetDialogMessage(DialogMessage* message) {
    if (!message) return -1;
    // Waiting messages come first (1), then the quit (0). Only when there is neither does it wait
    // for the back end, and then it looks again.
    for (;;) {
        if (gCount > 0) {
            *message = QueueAt(0);
            gHead = (gHead + 1) % kDialogQueueCapacity;
            --gCount;
            return 1;
        }
        if (gQuitWaiting) {
            // Cleared on delivery, so one PostDialogQuit ends one loop.
            gQuitWaiting = false;
            *message = DialogMessage{};
            message->message = kMsgQuit;
            message->wParam = static_cast<MessageWord>(gQuitCode);
            return 0;
        }
        // With no dialog alive nobody could cause a message, so it returns -1 instead of waiting
        // for ever.
        if (!AnyLiveDialog() || !DialogBackEndWait()) return -1;
    }
}

MessageResult DispatchDialogMessage(const DialogMessage* message) {
    if (!message || message->message == kMsgQuit) return 0;
    const int slot = DialogSlotOf(message->dialog);
    // The dialog may have been destroyed after the message was taken from the queue.
    if (slot < 0) return 0;
    return gDialogs[slot].procedure(message->dialog, message->message, message->wParam, message->lParam);
}

void PostDialogQuit(int exitCode) {
    gQuitWaiting = true;
    gQuitCode = exitCode;
}

int ShowDialogMessageBox(DialogHandle owner, const char* text, const char* caption, uint32_t type) {
    if (!text) text = "";
    if (!caption) caption = "";
    // Printed even when the dialog system was never started, so the text is not lost without a
    // display.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (gStarted) DialogBackEndMessageBox(DialogSlotOf(owner), text, caption, type);
    return kMessageBoxResultOk;
}

void ReleaseDialogSystem() {
    // Dialogs are destroyed while the back end is still running, because DestroyDialog calls into
    // it.
    for (int slot = 0; slot < kMaxDialogs; ++slot) {
        if (gDialogs[slot].alive) DestroyDialog(HandleOfDialogSlot(slot));
    }
    gHead = 0;
    gCount = 0;
    gQuitWaiting = false;
    gQuitCode = 0;
    if (gStarted) DialogBackEndRelease();
    gStarted = false;
}

void DialogUserSelected(int slot, int item, int index) {
    if (slot < 0 || slot >= kMaxDialogs || !gDialogs[slot].alive) return;
    NativeDialog& dialog = gDialogs[slot];
    if (item < 0 || item >= dialog.itemCount || dialog.items[item].kind != DialogItemKind::ComboBox) return;
    ComboList& list = ComboOf(dialog, item);
    // Choosing the current item again is not a change and queues nothing.
    if (index < 0 || index >= list.count || index == list.selected) return;
    // Stored before the message is queued, so a procedure that asks for the selection gets the new
    // one.
    list.selected = index;
    // Only the low 16 bits of the id travel in the message, beside the notification code: -1
    // arrives as 65535.
    const uint32_t id = static_cast<uint16_t>(dialog.items[item].id);
    Queue(slot, kMsgCommand, static_cast<MessageWord>(PackWords(static_cast<int>(id), kCbnSelChange)), 0);
}

void DialogUserPressed(int slot, int item) {
    if (slot < 0 || slot >= kMaxDialogs || !gDialogs[slot].alive) return;
    const NativeDialog& dialog = gDialogs[slot];
    if (item < 0 || item >= dialog.itemCount || dialog.items[item].kind != DialogItemKind::Button) return;
    const uint32_t id = static_cast<uint16_t>(dialog.items[item].id);
    Queue(slot, kMsgCommand, static_cast<MessageWord>(PackWords(static_cast<int>(id), kBnClicked)), 0);
}

void DialogUserClosed(int slot) {
    if (slot < 0 || slot >= kMaxDialogs || !gDialogs[slot].alive) return;
    // Only a request: the dialog stays alive until DestroyDialog is called.
    Queue(slot, kMsgClose, 0, 0);
}
