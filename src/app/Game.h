#pragma once

#include <functional>
#include <string>

#include "app/CommandLine.h"
#include "app/ScreenshotTaker.h"

namespace vt {

class Backend;
class HeadlessBackend;

// The whole program on a given backend: settings, the data folder, the platform services, the
// two scenes, and, when asked, the autoplay rider; then the frame loop until the game quits.
class Game {
public:
    struct Paths {
        std::string assets;
        std::string data;
    };
    // What the window offers beyond drawing: its clipboard, and copies of the frames it draws
    // (for --screenshot).
    struct Window {
        std::function<void(const std::string&)> clipboard;
        ScreenshotTaker::Window frames;
    };

    // The packaged assets next to the program (or --assets), the data folder in the user's data
    // folder (or --data-dir).
    static Paths ResolvePaths(const CommandLine& line);
    // Returns the program's exit code. headless is the backend again when it is the headless one
    // (for the audio recording); window is what the window offers, when there is one.
    static int Run(Backend& backend, const CommandLine& line, const Paths& paths,
                   HeadlessBackend* headless = nullptr, Window window = {});
};

}  // namespace vt
