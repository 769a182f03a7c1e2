/*
 * Takes the requested screenshots in two steps per frame. Before drawing, shots that have come due
 * are marked and the window is asked to keep the frame; after drawing, that frame is saved for the
 * marked ones. The order matters because the picture exists only once the frame is drawn. Quitting
 * waits until the shots are done and any autoplay run is over.
 */
#include "app/ScreenshotTaker.h"

#include <algorithm>

#include "app/Autoplay.h"
#include "flow/GameMgr.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/graphics/Bitmap.h"

namespace vt {
namespace {

// A frame time that falls on the asked time within rounding counts as reaching it.
constexpr double kTimeSlack = 1e-6;

}  // namespace

ScreenshotTaker::ScreenshotTaker(Engine& engine, std::vector<CommandLine::Screenshot> shots,
                                 Window window, const Autoplay* autoplay)
    : mEngine(engine), mWindow(std::move(window)), mAutoplay(autoplay) {
    for (CommandLine::Screenshot& asked : shots) {
        Shot shot;
        // A negative start means the count has not begun: BeforeDrawing sets it when the state is
        // first seen. Other shots count from 0.
        shot.start = asked.afterState ? -1 : 0;
        shot.asked = std::move(asked);
        mShots.push_back(std::move(shot));
    }
}

bool ScreenshotTaker::written() const {
    return std::all_of(mShots.begin(), mShots.end(), [](const Shot& shot) { return shot.written; });
}

bool ScreenshotTaker::AllDone() const {
    return std::all_of(mShots.begin(), mShots.end(), [](const Shot& shot) { return shot.done; });
}

void ScreenshotTaker::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Render)
        BeforeDrawing();
    else if (phase == FramePhase::EndOfFrame)
        AfterDrawing();
}

// The frame's clock and the session's state are final here, just before the frame is drawn.
void ScreenshotTaker::BeforeDrawing() {
    const double now = mEngine.time().unscaledTime();
    const GameMgr* session = GameMgr::Registered();
    bool capture = false;
    for (Shot& shot : mShots) {
        if (shot.done || shot.requested)
            continue;
        if (shot.start < 0) {
            if (!session || session->state() != *shot.asked.afterState)
                continue;
            shot.start = now;
        }
        // With the state seen at 5 s and a shot asked for at 2, the first frame from 7 s on is
        // taken. Shots due on the same frame share one capture.
        if (now >= shot.start + shot.asked.at - kTimeSlack) {
            shot.requested = true;
            capture = true;
        }
    }
    if (capture)
        mWindow.captureNextFrame();
}

void ScreenshotTaker::AfterDrawing() {
    const bool runOver = !mAutoplay || mAutoplay->finished();
    for (Shot& shot : mShots) {
        if (shot.requested && !shot.done) {
            // Done even if saving fails, so a file that cannot be written does not keep the
            // program running; written() tells the difference.
            shot.done = true;
            shot.written = mWindow.capture().SavePng(shot.asked.file);
            if (shot.written)
                Log::Info("Screenshot written to " + shot.asked.file);
        } else if (!shot.done && runOver && mAutoplay && shot.start < 0) {
            // The session stays on the result now: the state this one waits for will not come.
            Log::Error(std::string("Screenshot: the run never reached ") +
                       GameMgr::StateName(*shot.asked.afterState) + "; no screenshot " +
                       shot.asked.file);
            shot.done = true;
        }
    }
    if (runOver && AllDone())
        mEngine.application().Quit();
}

}  // namespace vt
