/*
 * Drives the window backend with hand-made SDL events and checks what the engine makes of them.
 * Each window test pushes events into SDL's queue and then runs frames, since an event has no
 * effect on the engine until a frame picks it up. The last two tests skip the fixture and build
 * their own backend from the screenshot options, one with a path that can be written and one
 * without.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "WindowFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/LogCapture.h"

namespace vt {
namespace {

class WindowTest : public test::WindowFixture {
protected:
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, so comparing with 1 catches both. A failed ASSERT leaves Push alone and not
    // the calling test.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    SDL_Event WindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = backend->window().id();
        event.window.event = what;
        return event;
    }
};

// Counts the pause reports it gets.
class PauseProbe : public Component {
public:
    std::vector<bool> reports;

protected:
    void OnApplicationPause(bool paused) override { reports.push_back(paused); }
};

TEST_F(WindowTest, TheScreenIsTheWindowsPixelSize) {
    Frames(1);
    EXPECT_EQ(engine->screen().width(), kWidth);
    EXPECT_EQ(engine->screen().height(), kHeight);
    EXPECT_EQ(backend->window().videoDriver(), "offscreen");
    EXPECT_TRUE(backend->window().headless());
}

TEST_F(WindowTest, AClickInTheWindowIsATouchFromTheBottomLeft) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 30;
    press.button.y = 400;
    Push(press);
    Frames(1);
    ASSERT_EQ(engine->input().touchCount(), 1);
    EXPECT_EQ(engine->input().GetTouch(0).phase, TouchPhase::Began);
    // SDL counts y down from the top edge and touches count up from the bottom, so y = 400 becomes
    // kHeight - 400 while x stays 30.
    EXPECT_EQ(engine->input().GetTouch(0).position, Vector2(30, kHeight - 400));
}

TEST_F(WindowTest, LosingFocusOrMinimisingPausesTheApplication) {
    auto& probe = Create("Probe").AddComponent<PauseProbe>();
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Frames(1);
    EXPECT_TRUE(engine->application().isPaused());
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Frames(1);
    EXPECT_FALSE(engine->application().isPaused());
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Frames(1);
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Frames(1);
    // Five events give four reports: RESTORED and FOCUS_GAINED arrive in the same frame and lead
    // to a single false.
    EXPECT_EQ(probe.reports, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WindowTest, ClosingTheWindowQuits) {
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    engine->Run(100);
    EXPECT_TRUE(engine->application().quitRequested());
    // The 100 is only a ceiling; the close event must end the run within its first frame.
    EXPECT_EQ(engine->time().frameCount(), 1);
}

// The screenshot run of the program: fixed 60 Hz frames, the picture at the asked game time.
TEST(ScreenshotRunTest, WritesThePictureAtTheAskedTimeAndQuits) {
    test::UseOffscreenDrivers();
    test::TempDir dir;
    SdlBackend::Options options = SdlBackend::ScreenshotOptions(dir.File("shot.png"), 0.5);
    options.window.width = 120;
    options.window.height = 200;
    auto backend = SdlBackend::Create(options);
    ASSERT_TRUE(backend);
    Engine engine(*backend, {test::SourceDir().string() + "/assets", dir.str()});
    engine.scenes().Register("Empty", [](Scene&) {});
    engine.scenes().LoadScene("Empty");
    engine.Run(1000);
    EXPECT_TRUE(backend->screenshotWritten());
    // Half a second at 60 frames a second is 30 frames, far below the ceiling of 1000, so the
    // picture is what ended the run.
    EXPECT_EQ(engine.time().frameCount(), 30);
    const Bitmap shot = Bitmap::Load(options.screenshotPath);
    EXPECT_EQ(shot.width(), 120);
    EXPECT_EQ(shot.height(), 200);
    EXPECT_EQ(shot.At(60, 100), (Bitmap::Pixel{0, 0, 0, 255}));  // no camera: black
}

TEST(ScreenshotRunTest, AFolderThatCannotBeWrittenIsReported) {
    test::UseOffscreenDrivers();
    test::TempDir dir;
    // The fresh temporary folder has no missing/folder inside it, so the write must fail. The run
    // still has to ask to quit, or a failed screenshot would keep the program going.
    SdlBackend::Options options =
        SdlBackend::ScreenshotOptions(dir.File("missing/folder/shot.png"), 0);
    options.window.width = 64;
    options.window.height = 64;
    auto backend = SdlBackend::Create(options);
    ASSERT_TRUE(backend);
    LogCapture log;
    Engine engine(*backend, {test::SourceDir().string() + "/assets", dir.str()});
    engine.Run(10);
    EXPECT_FALSE(backend->screenshotWritten());
    EXPECT_TRUE(log.Contains("Cannot write the picture " + options.screenshotPath));
    EXPECT_TRUE(engine.application().quitRequested());
}

}  // namespace
}  // namespace vt
