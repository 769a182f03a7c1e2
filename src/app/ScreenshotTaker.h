#pragma once

#include <functional>
#include <vector>

#include "app/CommandLine.h"
#include "platform/engine/EngineSystem.h"

namespace vt {

class Autoplay;
class Bitmap;
class Engine;

// The screenshots of a windowed run: for each, the first frame drawn at or after its game time,
// counted from the program's start or from the session's first entry into a given state, is kept
// and written to a PNG file. Once all are written the program quits, unless the autoplay rider is
// still on its way to the result: its run is played to the end (and its report written) either
// way, and a screenshot asked for later than the result is taken of the result view.
class ScreenshotTaker : public EngineSystem {
public:
    // What the window offers: a copy of the next frame it draws, and that copy once drawn.
    struct Window {
        std::function<void()> captureNextFrame;
        std::function<const Bitmap&()> capture;
    };

    ScreenshotTaker(Engine& engine, std::vector<CommandLine::Screenshot> shots, Window window,
                    const Autoplay* autoplay);

    // Every screenshot was written.
    bool written() const;
    void OnPhase(FramePhase phase) override;

private:
    struct Shot {
        CommandLine::Screenshot asked;
        double start = -1;  // game time its count starts from, once known
        bool requested = false;
        bool done = false;
        bool written = false;
    };

    void BeforeDrawing();
    void AfterDrawing();
    bool AllDone() const;

    Engine& mEngine;
    std::vector<Shot> mShots;
    Window mWindow;
    const Autoplay* mAutoplay;
};

}  // namespace vt
