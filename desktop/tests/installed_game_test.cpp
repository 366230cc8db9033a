// The installed game: `cmake --install` of this build into a fresh prefix, its desktop entry and
// metadata checked by the desktop's own validators, and the installed program run the way its
// desktop entry runs it (from another folder, for a user whose data folder is empty) on a private
// X server with the real SDL and GTK back ends: the settings dialog first, then the game, and the
// player's files in the user's data folder only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "platform/graphics/png_file.h"
#include "platform/window/tests/xvfb_server.h"

// Xlib's macros (None, Bool, Status) would break the test framework's headers: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/window/tests/top_window_finder.h"

namespace {
// Runs a command through the shell (its arguments are this test's own temporary paths), returning
// its exit status and its output.
int RunCommand(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string MakeTemporaryFolder() {
    char pattern[] = "/tmp/quorvik-install-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// Every file below `folder` with its size and change time: what a run must leave as it was.
std::map<std::string, std::string> Listing(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::string text;
    RunCommand("find '" + folder + "' -printf '%P %s %C@ %m\\n'", &text);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) files[line.substr(0, line.find(' '))] = line;
    return files;
}

// The window titled `title` once it shows on the screen (keys reach only a mapped window), else 0.
Window WaitForWindow(Display* display, const char* title, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        XWindowAttributes attributes;
        const Window window = FindTopWindow(display, title);
        if (window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

// A key pressed with the pointer over the window: without a window manager the keyboard follows
// the pointer.
void PressKeyOver(Display* display, Window window, KeySym key) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XWarpPointer(display, 0, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    XSync(display, False);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

bool WaitForExit(pid_t pid, int seconds, int* status) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// One install for the whole suite; each test gets a user with an empty home and a folder to start from.
class InstalledGame : public ::testing::Test {
protected:
    // Installs the build into `prefix`, and copies the list of the files installed to
    // `prefix`.manifest. Every install of the build writes the build's one install_manifest.txt:
    // the lock keeps this install's list whole while other test programs install too.
    static bool Install(const std::string& prefix, std::string* log) {
        const std::string binary = QUORVIK_BINARY_DIR;
        return RunCommand("flock '" + binary + "/installed-game-test.lock' sh -c \"'" + QUORVIK_CMAKE +
                              "' --install '" + binary + "' --prefix '" + prefix + "' && cp '" + binary +
                              "/install_manifest.txt' '" + prefix + ".manifest'\"",
                          log) == 0;
    }
    static void SetUpTestSuite() {
        prefix_ = new std::string(MakeTemporaryFolder());
        installed_ = Install(*prefix_, &installLog_);
    }
    static void TearDownTestSuite() {
        RunCommand("rm -rf '" + *prefix_ + "' '" + *prefix_ + ".manifest'");
        delete prefix_;
    }
    void SetUp() override {
        ASSERT_TRUE(installed_) << installLog_;
        home_ = MakeTemporaryFolder();
        startFolder_ = MakeTemporaryFolder();
        ASSERT_FALSE(home_.empty() || startFolder_.empty());
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        if (game_ > 0) {
            kill(game_, SIGKILL);
            waitpid(game_, nullptr, 0);
        }
        RunCommand("rm -rf '" + home_ + "' '" + startFolder_ + "'");
    }
    static std::string Installed(const std::string& path) { return *prefix_ + "/" + path; }
    std::string PlayerFile(const char* name) const { return home_ + "/.local/share/quorvik/Data/" + name; }

    // The installed game as its desktop entry starts it, on `display`.
    void StartGame(const std::string& display) {
        game_ = fork();
        if (game_ == 0) {
            if (chdir(startFolder_.c_str()) != 0) _exit(126);
            setenv("HOME", home_.c_str(), 1);
            unsetenv("XDG_DATA_HOME");
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("GDK_BACKEND", "x11", 1);
            setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus on a private server
            setenv("GSETTINGS_BACKEND", "memory", 1);
            const std::string program = Installed("bin/quorvik");
            execl(program.c_str(), "quorvik", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // A private X server with the game started on it; false when no server could start.
    bool StartOnPrivateServer() {
        const std::string display = server_.Start("1024x768x24");
        if (display.empty()) return false;
        XSetErrorHandler(IgnoreXErrors);
        x_ = XOpenDisplay(display.c_str());
        if (x_) StartGame(display);
        return true;
    }
    int EndGame(int seconds) {
        int status = -1;
        if (game_ > 0 && WaitForExit(game_, seconds, &status)) game_ = -1;
        return status;
    }

    static std::string* prefix_;
    static bool installed_;
    static std::string installLog_;
    std::string home_, startFolder_;
    pid_t game_ = -1;
    XvfbServer server_;
    Display* x_ = nullptr;  // the test's own connection to the private server
};
std::string* InstalledGame::prefix_ = nullptr;
bool InstalledGame::installed_ = false;
std::string InstalledGame::installLog_;
}  // namespace

TEST_F(InstalledGame, PutsEachPieceWhereTheDesktopLooksAndTheValidatorsAcceptThem) {
    for (const char* program : {"bin/quorvik", "bin/quorvik-setup"}) {
        EXPECT_EQ(access(Installed(program).c_str(), X_OK), 0) << program;
    }
    // The shipped Data folder carries the first table but never a player's settings.
    EXPECT_EQ(ReadText(Installed("share/quorvik/Data/HighScore.dat")),
              ReadText(std::string(QUORVIK_BINARY_DIR) + "/desktop/shipped/Data/HighScore.dat"));
    EXPECT_EQ(ReadText(Installed("share/quorvik/Data/HighScore.dat")).size(), 150u);
    EXPECT_NE(access(Installed("share/quorvik/Data/Setup.vlf").c_str(), F_OK), 0);
    EXPECT_EQ(access(Installed("share/quorvik/Data/waves/wave.1").c_str(), R_OK), 0);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string edge = std::to_string(size);
        int width = 0, height = 0;
        EXPECT_TRUE(ReadPngSize(
            Installed("share/icons/hicolor/" + edge + "x" + edge + "/apps/" + QUORVIK_APP_ID + ".png").c_str(), &width,
            &height))
            << size;
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
    }

    const std::string entry = Installed(std::string("share/applications/") + QUORVIK_APP_ID + ".desktop");
    const std::string metadata = Installed(std::string("share/metainfo/") + QUORVIK_APP_ID + ".metainfo.xml");
    EXPECT_NE(ReadText(entry).find("\nExec=\"" + Installed("bin/quorvik") + "\"\n"), std::string::npos)
        << ReadText(entry);

    // The same files with a screenshot, for a prefix whose name needs every escape of the entry.
    const std::string other = MakeTemporaryFolder();
    std::string log;
    ASSERT_EQ(RunCommand(std::string("'") + QUORVIK_CMAKE + "' -DAPP_ID=" + QUORVIK_APP_ID +
                  " '-DPROGRAM=/opt/a b/$HOME\"%u`\\x/bin/quorvik'" +
                  " -DSCREENSHOT_URL=https://example.org/quorvik/play-screen.png '-DOUT=" + other + "' -P '" +
                  QUORVIK_DESKTOP_SCRIPT + "'",
                  &log),
              0)
        << log;
    const std::string otherEntry = other + "/applications/" + QUORVIK_APP_ID + ".desktop";
    const std::string otherMetadata = other + "/metainfo/" + QUORVIK_APP_ID + ".metainfo.xml";
    EXPECT_NE(ReadText(otherMetadata).find("<image>https://example.org/quorvik/play-screen.png</image>"),
              std::string::npos);
    EXPECT_NE(ReadText(otherEntry).find("\nExec=\"/opt/a b/\\\\$HOME\\\\\"%%u\\\\`\\\\\\\\x/bin/quorvik\"\n"),
              std::string::npos)
        << ReadText(otherEntry);

    for (const std::string& file : {entry, otherEntry}) {
        EXPECT_EQ(RunCommand("desktop-file-validate '" + file + "'", &log), 0) << file << "\n" << log;
        EXPECT_EQ(log, "") << file;
    }
    for (const std::string& file : {metadata, otherMetadata}) {
        EXPECT_EQ(RunCommand("appstreamcli validate --no-net '" + file + "'", &log), 0) << file << "\n" << log;
    }
    RunCommand("rm -rf '" + other + "'");
}

TEST_F(InstalledGame, AFirstStartOpensTheSettingsThenTheGameAndKeepsThePlayersFilesInTheUsersFolder) {
    const std::map<std::string, std::string> shipped = Listing(*prefix_);
    if (!StartOnPrivateServer()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    ASSERT_NE(x_, nullptr);
    Display* x = x_;
    const Window dialog = WaitForWindow(x, "Quorvik Setup", 30);
    ASSERT_NE(dialog, 0u) << "the settings dialog did not open";
    EXPECT_EQ(FindTopWindow(x, "Quorvik"), 0u) << "the game waits for the settings";
    EXPECT_EQ(ReadText(PlayerFile("HighScore.dat")), ReadText(Installed("share/quorvik/Data/HighScore.dat")))
        << "the first table was copied at the first start";
    PressKeyOver(x, dialog, XK_Return);  // "Okay", the dialog's default button

    ASSERT_NE(WaitForWindow(x, "Quorvik", 30), 0u) << "the game did not open after the settings were saved";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(kill(game_, SIGINT), 0);  // ends as the close box would, saving the table
    const int status = EndGame(15);
    ASSERT_TRUE(WIFEXITED(status)) << "the game did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_GT(ReadText(PlayerFile("Setup.vlf")).size(), 0u);
    EXPECT_EQ(ReadText(PlayerFile("HighScore.dat")).size(), 150u);
    const std::map<std::string, std::string> home = Listing(home_);
    for (const auto& [path, line] : home) {
        EXPECT_TRUE(path.empty() || std::string(".local/share/quorvik/Data/").find(path + "/") == 0 ||
                    path == ".local/share/quorvik/Data/Setup.vlf" || path == ".local/share/quorvik/Data/HighScore.dat")
            << "only the player's two files are written in the home folder: " << line;
    }
    EXPECT_EQ(Listing(startFolder_).size(), 1u) << "nothing is written where the game was started";
    EXPECT_EQ(Listing(*prefix_), shipped) << "nothing under the prefix changes";
}

TEST_F(InstalledGame, LeavingTheFirstSettingsDialogWithoutSavingStartsNoGame) {
    if (!StartOnPrivateServer()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    ASSERT_NE(x_, nullptr);
    Display* x = x_;
    const Window dialog = WaitForWindow(x, "Quorvik Setup", 30);
    ASSERT_NE(dialog, 0u) << "the settings dialog did not open";
    PressKeyOver(x, dialog, XK_Escape);
    const int status = EndGame(15);
    ASSERT_TRUE(WIFEXITED(status)) << "the game did not end";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(access(PlayerFile("Setup.vlf").c_str(), F_OK), 0);
}

TEST_F(InstalledGame, RemovingTheFilesOfInstallManifestUninstallsAllButTheFolders) {
    const std::string prefix = MakeTemporaryFolder();
    std::string log;
    ASSERT_TRUE(Install(prefix, &log)) << log;
    std::istringstream manifest(ReadText(prefix + ".manifest"));
    size_t listed = 0;
    for (std::string file; std::getline(manifest, file); ++listed) {
        ASSERT_EQ(file.rfind(prefix + "/", 0), 0u) << file;
        EXPECT_EQ(unlink(file.c_str()), 0) << file;
    }
    EXPECT_GT(listed, 100u);
    std::string left;
    RunCommand("find '" + prefix + "' -not -type d", &left);
    EXPECT_EQ(left, "") << "files the manifest does not list";
    RunCommand("rm -rf '" + prefix + "' '" + prefix + ".manifest'");
}
