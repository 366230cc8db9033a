// The GTK 3 dialog back end: each dialog is a GTK window whose controls sit where the template puts
// them, in dialog units measured on the desktop font.

#include <gtk/gtk.h>

#include <cstdio>

#include "platform/dialog/dialog_back_end.h"
#include "platform/dialog/gtk/gtk_dialog_access.h"
#include "platform/dialog/native_dialog.h"

namespace {
enum class StartState { NotTried, Running, Unavailable };

struct DialogWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* items[kMaxDialogItems] = {};
};

StartState gState = StartState::NotTried;
DialogWidgets gWidgets[kMaxDialogs];
// Above zero while the program itself changes a list: GTK reports those changes too, and they
// must not reach the dialog procedure as the user's.
int gProgramChanging = 0;

struct ProgramChange {
    ProgramChange() { ++gProgramChanging; }
    ~ProgramChange() { --gProgramChanging; }
};

gpointer Tag(int slot, int item) { return GINT_TO_POINTER(slot * kMaxDialogItems + item); }
int SlotOfTag(gpointer tag) { return GPOINTER_TO_INT(tag) / kMaxDialogItems; }
int ItemOfTag(gpointer tag) { return GPOINTER_TO_INT(tag) % kMaxDialogItems; }

// Buttons of the desktop theme are taller than a template's 13 units on most fonts; without their
// vertical padding they fit, and still look like the theme's buttons.
constexpr char kCompactButtonCss[] =
    "button.template-button { min-height: 0; padding: 1px 4px; }";

// The dialog base units of the widget's font: the average width of the Latin letters, and the
// height of a line, as dialog units are defined (4 units across a character, 8 down).
void BaseUnits(GtkWidget* widget, int* baseX, int* baseY) {
    PangoLayout* layout =
        gtk_widget_create_pango_layout(widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    *baseX = width > 0 ? (width / 26 + 1) / 2 : 6;
    *baseY = height > 0 ? height : 13;
}

int Scale(int units, int base, int per) { return (units * base + per / 2) / per; }

void OnComboChanged(GtkComboBox* combo, gpointer tag) {
    if (gProgramChanging > 0) return;
    DialogUserSelected(SlotOfTag(tag), ItemOfTag(tag), gtk_combo_box_get_active(combo));
}

void OnButtonClicked(GtkButton*, gpointer tag) { DialogUserPressed(SlotOfTag(tag), ItemOfTag(tag)); }

// The close box: the dialog procedure decides; the window stays until the program destroys it.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer slot) {
    DialogUserClosed(GPOINTER_TO_INT(slot));
    return TRUE;
}

// Escape asks to close, as in every GTK dialog; an open list takes its Escape before this sees it.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer slot) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    DialogUserClosed(GPOINTER_TO_INT(slot));
    return TRUE;
}

GtkWidget* MakeControl(int slot, int item, const NativeDialogItem& record, GtkWidget* window) {
    switch (record.kind) {
    case DialogItemKind::Static: {
        GtkWidget* label = gtk_label_new(record.text);
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
        return label;
    }
    case DialogItemKind::ComboBox: {
        GtkWidget* combo = gtk_combo_box_text_new();
        g_signal_connect(combo, "changed", G_CALLBACK(OnComboChanged), Tag(slot, item));
        return combo;
    }
    case DialogItemKind::Button: {
        GtkWidget* button = gtk_button_new_with_label(record.text);
        gtk_style_context_add_class(gtk_widget_get_style_context(button), "template-button");
        g_signal_connect(button, "clicked", G_CALLBACK(OnButtonClicked), Tag(slot, item));
        if ((record.style & 0xF) == kButtonStyleDefPushButton) {
            gtk_widget_set_can_default(button, TRUE);
            gtk_window_set_default(GTK_WINDOW(window), button);
        }
        return button;
    }
    }
    return nullptr;
}

GtkWidget* ComboWidget(int slot, int item) {
    GtkWidget* widget = gWidgets[slot].items[item];
    return widget && GTK_IS_COMBO_BOX_TEXT(widget) ? widget : nullptr;
}
}  // namespace

bool DialogBackEndStart() {
    if (gState == StartState::NotTried) {
        gState = gtk_init_check(nullptr, nullptr) ? StartState::Running : StartState::Unavailable;
        if (gState == StartState::Running) {
            GtkCssProvider* css = gtk_css_provider_new();
            gtk_css_provider_load_from_data(css, kCompactButtonCss, -1, nullptr);
            gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
            g_object_unref(css);
        }
    }
    return gState == StartState::Running;
}

bool DialogBackEndCreate(int slot) {
    const NativeDialog& record = DialogInSlot(slot);
    DialogWidgets& widgets = gWidgets[slot];
    widgets = DialogWidgets{};
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window) {
        std::fprintf(stderr, "dialog: GTK could not make a window\n");
        return false;
    }
    widgets.window = window;
    gtk_window_set_title(GTK_WINDOW(window), record.caption);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    if (record.style & kDialogStyleModalFrame) gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    if (record.style & kDialogStyleCenter) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_deletable(GTK_WINDOW(window), (record.style & kWindowStyleSysMenu) != 0);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), GINT_TO_POINTER(slot));
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), GINT_TO_POINTER(slot));

    int baseX = 0, baseY = 0;
    BaseUnits(window, &baseX, &baseY);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, Scale(record.width, baseX, 4), Scale(record.height, baseY, 8));
    gtk_container_add(GTK_CONTAINER(window), fixed);
    for (int i = 0; i < record.itemCount; ++i) {
        const NativeDialogItem& item = record.items[i];
        GtkWidget* control = MakeControl(slot, i, item, window);
        if (!control) continue;
        widgets.items[i] = control;
        // A combo box's template height is that of its open list: the closed box keeps the theme's.
        const int height = item.kind == DialogItemKind::ComboBox ? -1 : Scale(item.height, baseY, 8);
        gtk_widget_set_size_request(control, Scale(item.width, baseX, 4), height);
        gtk_fixed_put(GTK_FIXED(fixed), control, Scale(item.x, baseX, 4), Scale(item.y, baseY, 8));
    }
    if (record.style & kWindowStyleVisible) {
        gtk_widget_show_all(window);
        if (record.style & kDialogStyleSetForeground) gtk_window_present(GTK_WINDOW(window));
    }
    return true;
}

void DialogBackEndDestroy(int slot) {
    DialogWidgets& widgets = gWidgets[slot];
    if (widgets.window) {
        ProgramChange change;
        gtk_widget_destroy(widgets.window);
    }
    widgets = DialogWidgets{};
}

void DialogBackEndComboReset(int slot, int item) {
    if (GtkWidget* combo = ComboWidget(slot, item)) {
        ProgramChange change;
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(combo));
    }
}

void DialogBackEndComboAdd(int slot, int item, const char* text) {
    if (GtkWidget* combo = ComboWidget(slot, item)) {
        ProgramChange change;
        gchar* valid = g_utf8_make_valid(text, -1);
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), valid);
        g_free(valid);
    }
}

void DialogBackEndComboSelect(int slot, int item, int index) {
    if (GtkWidget* combo = ComboWidget(slot, item)) {
        ProgramChange change;
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index);
    }
}

bool DialogBackEndWait() {
    gtk_main_iteration_do(TRUE);
    return true;
}

void DialogBackEndMessageBox(int ownerSlot, const char* text, const char* caption, uint32_t type) {
    GtkWindow* owner = ownerSlot >= 0 && gWidgets[ownerSlot].window ? GTK_WINDOW(gWidgets[ownerSlot].window) : nullptr;
    GtkMessageType kind = GTK_MESSAGE_OTHER;
    if ((type & 0xF0) == kMessageBoxIconError) kind = GTK_MESSAGE_ERROR;
    if ((type & 0xF0) == kMessageBoxIconWarning) kind = GTK_MESSAGE_WARNING;
    if ((type & 0xF0) == kMessageBoxIconInformation) kind = GTK_MESSAGE_INFO;
    // Desktops differ in whether a message box shows its title, so the caption also heads the box.
    gchar* validCaption = g_utf8_make_valid(caption, -1);
    gchar* validText = g_utf8_make_valid(text, -1);
    GtkWidget* box = gtk_message_dialog_new(owner, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            kind, GTK_BUTTONS_OK, "%s", validCaption);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", validText);
    gtk_window_set_title(GTK_WINDOW(box), validCaption);
    g_free(validCaption);
    g_free(validText);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

void DialogBackEndRelease() {
    // Lets the destroyed windows leave the screen before the program goes on or ends.
    if (gState == StartState::Running) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    }
}

GtkWidget* GtkDialogWindow(DialogHandle dialog) {
    const int slot = DialogSlotOf(dialog);
    return slot >= 0 ? gWidgets[slot].window : nullptr;
}

GtkWidget* GtkDialogControl(DialogHandle dialog, int32_t itemId) {
    const int slot = DialogSlotOf(dialog);
    if (slot < 0) return nullptr;
    const NativeDialog& record = DialogInSlot(slot);
    for (int i = 0; i < record.itemCount; ++i) {
        if (record.items[i].id == itemId) return gWidgets[slot].items[i];
    }
    return nullptr;
}
