// The dialog layer on its headless twin: the combo-box messages, which changes notify, the message
// loop's order and end, and the limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/headless/headless_dialog.h"

namespace {
constexpr int32_t kList = 1012;
constexpr int32_t kButton = 1017;

const DialogItemTemplate kItems[] = {
    {DialogItemKind::Static, kDialogStaticId, 0, 10, 10, 40, 8, "Resolution : "},
    {DialogItemKind::ComboBox, kList, kComboStyleDropDownList, 10, 20, 90, 60, ""},
    {DialogItemKind::Button, kButton, kButtonStyleDefPushButton, 139, 20, 32, 13, "Okay"},
};
// The last value is the length of kItems. Change both together when an item is added or removed.
const DialogTemplate kTemplate = {kWindowStylePopup | kWindowStyleVisible, 183, 170, "Test", "MS Sans Serif", 8,
                                  kItems, 3};

// A global because the dialog procedure gets no context pointer of its own; SetUp empties it so
// one test never sees another's messages.
std::vector<DialogMessage> gHandled;

// Keeps every message it is given, in order of arrival. It neither destroys the dialog nor posts a
// quit, so a close leaves the dialog open for the checks that follow.
MessageResult Recording(DialogHandle dialog, uint32_t message, MessageWord wParam, MessageLong lParam) {
    gHandled.push_back({dialog, message, wParam, lParam});
    return 1;
}

// Speaks to the combo box alone. The text pointer travels in lParam, as input for adding and
// selecting and as the buffer to fill for kCbGetLbText.
MessageResult Send(DialogHandle dialog, uint32_t message, intptr_t wParam, const char* text = nullptr) {
    return SendDialogItemMessage(dialog, kList, message, static_cast<MessageWord>(wParam),
                                 reinterpret_cast<MessageLong>(text));
}

// The buffer starts with a known word, so a message that writes nothing shows up as "unchanged"
// rather than as stray bytes.
std::string TextAt(DialogHandle dialog, int index) {
    char text[kComboItemTextSize] = "unchanged";
    Send(dialog, kCbGetLbText, index, text);
    return text;
}

// Runs the loop until it ends; returns GetDialogMessage's last answer.
int RunLoop(int* exitCode = nullptr) {
    DialogMessage message;
    int got;
    while ((got = GetDialogMessage(&message)) > 0) DispatchDialogMessage(&message);
    // The exit code is in wParam only when a quit ended the loop (0). After -1 the caller's value
    // stays as it was.
    if (exitCode && got == 0) *exitCode = static_cast<int>(message.wParam);
    return got;
}

// Gives each test one open dialog whose list holds four items and no selection. Items 2 and 3 both
// begin with "full" in different case, which gives the searches two candidates to move between.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog system and the headless script outlive a test, so both are cleared before the
        // new dialog is made.
        ReleaseDialogSystem();
        HeadlessDialog::Reset();
        gHandled.clear();
        dialog_ = CreateDialogFromTemplate(kTemplate, nullptr, Recording);
        // A fatal failure here keeps the test body from running with a null dialog.
        ASSERT_NE(dialog_, nullptr);
        for (const char* text : {"640x480", "800x600", "Full Screen", "full frame"}) Send(dialog_, kCbAddString, 0, text);
    }
    void TearDown() override {
        ReleaseDialogSystem();
        HeadlessDialog::Reset();
    }
    DialogHandle dialog_ = nullptr;
};
}  // namespace

TEST_F(DialogTest, ComboBoxMessagesAnswerAsTheListHoldsItsItems) {
    EXPECT_EQ(Send(dialog_, kCbGetCount, 0), 4);
    // Adding items selects none of them.
    EXPECT_EQ(Send(dialog_, kCbGetCurSel, 0), kCbErr);
    EXPECT_EQ(TextAt(dialog_, 1), "800x600");
    EXPECT_EQ(TextAt(dialog_, 4), "unchanged") << "an index past the end leaves the buffer alone";
    EXPECT_EQ(Send(dialog_, kCbGetLbText, 4), kCbErr);

    struct Case { const char* name; intptr_t start; const char* text; MessageResult found; int selectedAfter; };
    // The cases run in order on one list, so a case without a match expects the selection the case
    // before it left. Starting after item 2, "full" finds item 3; starting after item 3, "640"
    // wraps to item 0. "FULL F" passes over "Full Screen" because the letter after the space
    // differs.
    const Case kSelect[] = {
        {"a beginning selects the first item that has it", -1, "Full", 2, 2},
        {"letters match whatever their case", -1, "FULL F", 3, 3},
        {"the search starts after the given item and wraps", 2, "full", 3, 3},
        {"the search wraps round to the top", 3, "640", 0, 0},
        {"no match leaves the selection as it was", -1, "1024x768", kCbErr, 0},
        {"the whole text of a longer item is no match", -1, "640x4800", kCbErr, 0},
    };
    for (const Case& c : kSelect) {
        EXPECT_EQ(Send(dialog_, kCbSelectString, c.start, c.text), c.found) << c.name;
        EXPECT_EQ(Send(dialog_, kCbGetCurSel, 0), c.selectedAfter) << c.name;
    }
    // Item 0 is still selected here, so the next check can tell a cleared selection from one left
    // alone. A failed search keeps the selection; a bad index drops it.
    EXPECT_EQ(Send(dialog_, kCbSetCurSel, 9), kCbErr);
    EXPECT_EQ(Send(dialog_, kCbGetCurSel, 0), kCbErr) << "an index out of range clears the selection";
    // Selects an item first, so that the reset has a selection to clear.
    EXPECT_EQ(Send(dialog_, kCbSetCurSel, 1), 1);
    EXPECT_EQ(Send(dialog_, kCbResetContent, 0), 0);
    EXPECT_EQ(Send(dialog_, kCbGetCount, 0), 0);
    EXPECT_EQ(Send(dialog_, kCbGetCurSel, 0), kCbErr);
    EXPECT_EQ(Send(dialog_, kCbSelectString, -1, ""), kCbErr);

    // Texts are cut to fit, never inside a character; a full list refuses more.
    const std::string longText = std::string(62, 'a') + "\xC3\xA9";  // 64 bytes, ending in a two-byte letter
    // The reset emptied the list, so this text becomes item 0. Its last letter goes whole: of the
    // 64 bytes 62 are kept, not 63 with half a letter at the end.
    EXPECT_EQ(Send(dialog_, kCbAddString, 0, longText.c_str()), 0);
    EXPECT_EQ(TextAt(dialog_, 0), std::string(62, 'a'));
    // Starts at 1 because the long text holds index 0. Each add answers with the new item's index,
    // and the last one fills the list.
    for (int i = 1; i < kMaxComboItems; ++i) ASSERT_EQ(Send(dialog_, kCbAddString, 0, "x"), i);
    EXPECT_EQ(Send(dialog_, kCbAddString, 0, "one too many"), kCbErrSpace);
    // The list is still full, yet the answer is kCbErr and not kCbErrSpace: a missing text is
    // refused as such, whether or not there is room.
    EXPECT_EQ(Send(dialog_, kCbAddString, 0, nullptr), kCbErr);

    EXPECT_EQ(SendDialogItemMessage(dialog_, kButton, kCbGetCount, 0, 0), kCbErr) << "a button is no list";
    EXPECT_EQ(SendDialogItemMessage(dialog_, 4242, kCbGetCount, 0, 0), kCbErr);
    EXPECT_EQ(SendDialogItemMessage(nullptr, kList, kCbGetCount, 0, 0), kCbErr);
}

TEST_F(DialogTest, OnlyTheUsersActionsNotifyInTheOrderTheyCame) {
    // Five changes made through messages, the way a program makes them. They leave two items and
    // no selection, so the first pick below is a real change.
    Send(dialog_, kCbSetCurSel, 1);
    Send(dialog_, kCbSelectString, -1, "640");
    Send(dialog_, kCbResetContent, 0);
    Send(dialog_, kCbAddString, 0, "640x480");
    Send(dialog_, kCbAddString, 0, "800x600");
    EXPECT_EQ(RunLoop(), -1) << "with nothing scripted the loop ends at once";
    EXPECT_TRUE(gHandled.empty()) << "the program's own changes never notify";

    HeadlessDialog::PushPick(kList, "800x600");
    HeadlessDialog::PushPickIndex(kList, 1);  // the same item again: no change, no notification
    HeadlessDialog::PushPick(kList, "1280x1024");  // no such item: missed
    HeadlessDialog::PushPress(kButton);
    HeadlessDialog::PushClose();
    // The script holds five actions but no quit, so the loop ends with -1 once they are used up.
    // Two of them, the repeated pick and the missed one, reach the procedure as nothing.
    EXPECT_EQ(RunLoop(), -1);
    EXPECT_EQ(HeadlessDialog::Missed(), 1);
    ASSERT_EQ(gHandled.size(), 3u);
    // A command message packs two values into wParam: the item's id in the low word and the
    // notification code in the high word.
    EXPECT_EQ(gHandled[0].message, kMsgCommand);
    EXPECT_EQ(LowWord(gHandled[0].wParam), kList);
    EXPECT_EQ(HighWord(gHandled[0].wParam), kCbnSelChange);
    EXPECT_EQ(Send(dialog_, kCbGetCurSel, 0), 1);
    EXPECT_EQ(LowWord(gHandled[1].wParam), kButton);
    EXPECT_EQ(HighWord(gHandled[1].wParam), kBnClicked);
    EXPECT_EQ(gHandled[2].message, kMsgClose);
    EXPECT_EQ(gHandled[2].dialog, dialog_);
}

TEST_F(DialogTest, QuitComesAfterWhatWaitsAndDestroyingADialogDropsItsMessages) {
    HeadlessDialog::PushPress(kButton);
    DialogMessage message;
    PostDialogQuit(7);
    // A posted quit is answered before the next scripted action is turned into a message. The
    // press is not lost: it is the message fetched below.
    ASSERT_EQ(GetDialogMessage(&message), 0) << "nothing waits yet: the quit comes first";
    EXPECT_EQ(message.wParam, 7u);

    HeadlessDialog::PushPress(kButton);
    // Fetched but not dispatched, so gHandled stays empty and its size at the end counts just what
    // RunLoop handed on.
    ASSERT_EQ(GetDialogMessage(&message), 1);  // the first press; the second is still to come
    HeadlessDialog::PushClose();
    PostDialogQuit(3);
    int exitCode = -1;
    EXPECT_EQ(RunLoop(&exitCode), 0);
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(gHandled.size(), 0u) << "the quit ends the loop before the script goes on";

    // Drops the second press and the close that the quit left in the script. The dialog itself
    // stays open.
    HeadlessDialog::Reset();
    HeadlessDialog::PushPress(kButton);
    // Holds a message back while its dialog is destroyed, so the dispatch below gets a handle that
    // no longer names a dialog.
    ASSERT_EQ(GetDialogMessage(&message), 1);
    ASSERT_TRUE(DestroyDialog(dialog_));
    EXPECT_FALSE(DestroyDialog(dialog_));
    EXPECT_FALSE(IsDialog(dialog_));
    EXPECT_EQ(DispatchDialogMessage(&message), 0) << "a message for a dialog that is gone goes nowhere";
    EXPECT_EQ(GetDialogMessage(&message), -1) << "no dialog left: nothing can ever come";
}

TEST_F(DialogTest, NoDisplayAndFullTablesRefuseADialog) {
    // The second dialog, next to the one SetUp made; the two fill the table.
    ASSERT_NE(CreateDialogFromTemplate(kTemplate, nullptr, Recording), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CreateDialogFromTemplate(kTemplate, nullptr, Recording), nullptr) << "a third dialog";
    EXPECT_EQ(CreateDialogFromTemplate(kTemplate, nullptr, nullptr), nullptr);
    // Closes the open dialogs before the display is taken away, so the next creation does not fail
    // for want of room.
    ReleaseDialogSystem();
    HeadlessDialog::SetDisplayAvailable(false);
    EXPECT_FALSE(StartDialogSystem());
    EXPECT_EQ(CreateDialogFromTemplate(kTemplate, nullptr, Recording), nullptr);
    // The box still answers OK, so a caller waiting for the user's reply can carry on; the title
    // and text go to stderr as one line.
    EXPECT_EQ(ShowDialogMessageBox(nullptr, "Please select a Resolution", "Save Error", kMessageBoxOk),
              kMessageBoxResultOk);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("Save Error: Please select a Resolution\n"), std::string::npos) << written;
    EXPECT_EQ(HeadlessDialog::MessageBoxCount(), 0) << "without a display no box is shown, only the line";
}
