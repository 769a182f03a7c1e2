#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/ScreenshotTaker.h"

namespace vt {

class Autoplay;
class Backend;
class Engine;
class FolderLock;
class HeadlessBackend;

// The whole program on a given backend: settings, the data folder, the platform services, the
// two scenes, and, when asked, the autoplay rider; then the frame loop until the game quits.
class Game {
public:
    struct Paths {
        std::string assets;
        std::string data;
    };
    // What the window offers beyond drawing: its clipboard, copies of the frames it draws (for
    // --screenshot), and a message to the player when the game cannot start.
    struct Window {
        std::function<void(const std::string&)> clipboard;
        ScreenshotTaker::Window frames;
        std::function<void(const std::string&)> showError;
        // Opens a file:// address of a folder (the songs folder) in the system's file manager.
        // Whether it could show the folder.
        std::function<bool(const std::string&)> openFolder;
    };

    // The packaged assets next to the program (or --assets), the data folder in the user's data
    // folder (or --data-dir), both made absolute once: the cache's addresses are built from them.
    static Paths ResolvePaths(const CommandLine& line);
    // Returns the program's exit code: 1 when the installation is missing or damaged or another
    // copy holds the data folder (said on stderr and, in a window, to the player), 2 for an
    // autoplay song that is not in the catalogue. headless is the backend again when it is the
    // headless one (for the audio recording); window is what the window offers, when there is one.
    static int Run(Backend& backend, const CommandLine& line, const Paths& paths,
                   HeadlessBackend* headless = nullptr, Window window = {});

    // The same program a frame at a time, for a page whose browser calls it once per frame: Start
    // gives nothing, with the exit code set, when the game cannot start; Frame runs one frame and
    // says whether the game goes on; Finish ends it and gives the exit code.
    static std::unique_ptr<Game> Start(Backend& backend, const CommandLine& line,
                                       const Paths& paths, HeadlessBackend* headless, Window window,
                                       int& exitCode);
    bool Frame();
    int Finish();
    // The autoplay rider's report, once the run has ended (empty without the rider).
    std::string report() const;
    Engine& engine() { return *mEngine; }

    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

private:
    Game() = default;

    std::unique_ptr<FolderLock> mLock;
    std::unique_ptr<Engine> mEngine;
    HeadlessBackend* mHeadless = nullptr;
    Autoplay* mAutoplay = nullptr;
    std::shared_ptr<ScreenshotTaker> mScreenshot;
    long mFrameLimit = 0;  // 0: until the player quits
    long mFrames = 0;
};

}  // namespace vt
