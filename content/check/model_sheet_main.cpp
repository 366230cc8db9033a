// Draws the model sheet of a game folder's Data folder with the game's renderer on the headless
// display and writes it as a PNG:
//
//   model_sheet GAME_FOLDER OUTPUT.png
//
// The renderer takes its display choice from "Data/Setup.vlf", which belongs to the player, so the
// sheet is drawn in a scratch game folder of its own: its Data folder links to every entry of the
// game's Data folder but the setup file, and gets a setup file of the sheet's own.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/check/model_sheet.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/window/window.h"
#include "render/renderer.h"
#include "scene/setup_file.h"
#include "scene/scene_services.h"
#include "tests/support/golden_image.h"

namespace {

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[4096];
    if (!getcwd(here, sizeof here)) return path;
    return std::string(here) + "/" + path;
}

// The entries of a folder but "." and "..".
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// The scratch folder's Data: links to the game's Data entries, the setup file left out.
bool LinkData(const std::string& gameData, const std::string& scratchData) {
    if (mkdir(scratchData.c_str(), 0755) != 0) return false;
    const std::vector<std::string> names = Entries(gameData);
    if (names.empty()) {
        std::fprintf(stderr, "model_sheet: %s is empty or missing\n", gameData.c_str());
        return false;
    }
    for (const std::string& name : names) {
        if (strcasecmp(name.c_str(), "Setup.vlf") == 0) continue;
        if (symlink((gameData + "/" + name).c_str(), (scratchData + "/" + name).c_str()) != 0) {
            std::perror(name.c_str());
            return false;
        }
    }
    return true;
}

// Removes the scratch folder: its links (never what they point at), the setup file, the folders.
void RemoveScratch(const std::string& scratch) {
    const std::string data = scratch + "/Data";
    for (const std::string& name : Entries(data)) unlink((data + "/" + name).c_str());
    rmdir(data.c_str());
    rmdir(scratch.c_str());
}

// A windowed hardware device of the sheet's cell size.
bool WriteSheetSetup() {
    char why[128];
    const SetupRecord record = SetupRecord::ForMode(kHalDeviceGuid, 1, kSheetCellWidth, kSheetCellHeight);
    if (WriteSetupFile(record, kSetupFilePath, why, sizeof why)) return true;
    std::fprintf(stderr, "model_sheet: %s could not be written: %s\n", kSetupFilePath, why);
    return false;
}

MessageResult SheetProcedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// Draws the sheet in the working folder; false, said on stderr, when the renderer cannot start.
bool DrawInto(const std::string& output) {
    HeadlessResetDisplay();
    WindowClass windowClass;
    windowClass.procedure = SheetProcedure;
    windowClass.className = "Quorvik Model Sheet";
    if (RegisterWindowClass(windowClass) == 0) return false;
    WindowHandle window = CreateAppWindow(0, windowClass.className, "Quorvik", kWindowStylePopup | kWindowStyleVisible,
                                          0, 0, kSheetCellWidth, kSheetCellHeight, nullptr, nullptr, nullptr);
    bool ok = window != nullptr;
    const int32_t code = ok ? CreateRender(window) : -1;
    if (code != kRenderOk) {
        std::fprintf(stderr, "model_sheet: the renderer did not start (code %d)\n", code);
        ok = false;
    }
    if (ok) {
        SetUpSceneServices();
        const GoldenPicture sheet = DrawModelSheet();
        ok = WritePng(output, sheet);
        if (!ok) std::fprintf(stderr, "model_sheet: cannot write %s\n", output.c_str());
    }
    ReleaseSceneServices();
    ReleaseRender();
    ReleaseWindowSystem();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER OUTPUT.png\n", argv[0]);
        return 2;
    }
    const std::string gameData = Absolute(argv[1]) + "/Data";
    const std::string output = Absolute(argv[2]);
    char pattern[] = "/tmp/quorvik-sheet-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("model_sheet: scratch folder");
        return 1;
    }
    const std::string scratch = pattern;
    const std::string home = Absolute(".");
    bool ok = LinkData(gameData, scratch + "/Data") && chdir(scratch.c_str()) == 0 && WriteSheetSetup();
    if (ok) ok = DrawInto(output);
    if (chdir(home.c_str()) != 0) std::perror(home.c_str());
    RemoveScratch(scratch);
    return ok ? 0 : 1;
}
