// The setup tool with its real back ends: the GTK dialog on a private X server (when Xvfb is
// installed), and the program itself where no display can be opened.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dialog/gtk/gtk_dialog_access.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/window/tests/xvfb_server.h"
#include "scene/setup_file.h"
#include "setup/setup_globals.h"
#include "tests/support/temp_game_folder.h"

namespace {
std::vector<std::string> ComboTexts(GtkWidget* combo) {
    std::vector<std::string> texts;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter row;
    for (gboolean valid = gtk_tree_model_get_iter_first(model, &row); valid; valid = gtk_tree_model_iter_next(model, &row)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &row, 0, &text, -1);
        texts.push_back(text ? text : "");
        g_free(text);
    }
    return texts;
}

std::string ActiveText(GtkWidget* combo) {
    gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo));
    const std::string active = text ? text : "(no selection)";
    g_free(text);
    return active;
}

// Lets GTK show the window and lay it out, for at most a few seconds.
void ShowAndSettle(GtkWidget* window) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        if (gtk_widget_get_mapped(window) && gtk_widget_get_allocated_width(window) > 1) return;
        g_usleep(10000);
    }
}

GdkRectangle Allocation(GtkWidget* widget) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    return allocation;
}

class SetupGtkTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        MakeFolder("Data");
    }
    void TearDown() override {
        MainDialog.Release();
        TempGameFolder::TearDown();
    }
    // Outlives TearDown: the dialog must go while its display is still there.
    XvfbServer server_;
};
}  // namespace

TEST_F(SetupGtkTest, WithoutADisplayTheProgramSaysSoInOneLineAndLeavesTheFileAlone) {
    WriteFile("Data/Setup.vlf", "the player's choice");
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 '") + QUORVIK_SETUP_PROGRAM +
                                "' 2>&1 >/dev/null";
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string written;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output)) written += buffer;
    const int status = pclose(output);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kSetupCannotRun) << written;
    EXPECT_NE(written.find("no display"), std::string::npos) << written;
    EXPECT_EQ(written.find('\n'), written.size() - 1) << "one line: " << written;
    EXPECT_EQ(ReadFile("Data/Setup.vlf"), "the player's choice");
}

TEST_F(SetupGtkTest, TheDialogOpensWithItsListsAndOkaySavesTheChoice) {
    const std::string& display = server_.Start("1280x1024x24");
    if (display.empty()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus on a private server
    setenv("GSETTINGS_BACKEND", "memory", 1);

    ASSERT_TRUE(MainDialog.Open());
    GtkWidget* window = GtkDialogWindow(MainDialog.dialog);
    ASSERT_NE(window, nullptr);
    ShowAndSettle(window);
    EXPECT_TRUE(gtk_widget_get_mapped(window));
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Quorvik Setup");

    GtkWidget* card = GtkDialogControl(MainDialog.dialog, kGraphicsCardList);
    GtkWidget* acceleration = GtkDialogControl(MainDialog.dialog, kAccelerationList);
    GtkWidget* screenMode = GtkDialogControl(MainDialog.dialog, kScreenModeList);
    GtkWidget* resolution = GtkDialogControl(MainDialog.dialog, kResolutionList);
    GtkWidget* okay = GtkDialogControl(MainDialog.dialog, kOkayButton);
    GtkWidget* cancel = GtkDialogControl(MainDialog.dialog, kCancelButton);
    ASSERT_TRUE(card && acceleration && screenMode && resolution && okay && cancel);

    // The private server has one 1280 x 1024 screen: one driver, the software device, both screen
    // modes and the 4:3 sizes that fit.
    EXPECT_EQ(ComboTexts(card).size(), 1u);
    EXPECT_EQ(ComboTexts(acceleration), std::vector<std::string>{"None"});
    EXPECT_EQ(ComboTexts(screenMode), (std::vector<std::string>{"Window", "Full Screen"}));
    EXPECT_EQ(ComboTexts(resolution),
              (std::vector<std::string>{"640x480", "800x600", "1024x768", "1152x864", "1280x960"}));
    EXPECT_EQ(ActiveText(acceleration), "None");
    EXPECT_EQ(ActiveText(screenMode), "Window");
    EXPECT_EQ(ActiveText(resolution), "640x480");
    EXPECT_EQ(gtk_window_get_default_widget(GTK_WINDOW(window)), okay);

    // Placed as the template places them: the lists in one column, top to bottom, the buttons to
    // their right, "Cancel" below "Okay" without overlapping it.
    const GdkRectangle lists[] = {Allocation(card), Allocation(acceleration), Allocation(screenMode),
                                  Allocation(resolution)};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(lists[i].x, lists[0].x);
        EXPECT_GE(lists[i].y, lists[i - 1].y + lists[i - 1].height);
    }
    const GdkRectangle okayPlace = Allocation(okay);
    const GdkRectangle cancelPlace = Allocation(cancel);
    EXPECT_GE(okayPlace.x, lists[0].x + lists[0].width);
    EXPECT_EQ(cancelPlace.x, okayPlace.x);
    EXPECT_GE(cancelPlace.y, okayPlace.y + okayPlace.height);

    // The user picks 800 x 600 and presses "Okay".
    gtk_combo_box_set_active(GTK_COMBO_BOX(resolution), 1);
    gtk_button_clicked(GTK_BUTTON(okay));
    EXPECT_EQ(MainDialog.Run(), kSetupSaved);

    SetupRecord saved;
    ASSERT_TRUE(ReadSetupFile(kSetupFilePath, &saved));
    EXPECT_TRUE(saved.displayDriverGuid.IsZero());
    EXPECT_EQ(saved.deviceGuid, kRgbDeviceGuid);
    EXPECT_EQ(saved.windowed, 1);
    EXPECT_EQ(saved.width, 800);
    EXPECT_EQ(saved.height, 600);
    EXPECT_EQ(saved.bitsPerPixel, 16);
}
