#pragma once

#include <functional>
#include <string>

#include "app/CommandLine.h"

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

    // The packaged assets next to the program (or --assets), the data folder in the user's data
    // folder (or --data-dir).
    static Paths ResolvePaths(const CommandLine& line);
    // Returns the program's exit code. headless is the backend again when it is the headless one
    // (for the audio recording); clipboard reaches the window's clipboard.
    static int Run(Backend& backend, const CommandLine& line, const Paths& paths,
                   HeadlessBackend* headless = nullptr,
                   std::function<void(const std::string&)> clipboard = {});
};

}  // namespace vt
