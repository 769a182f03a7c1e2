#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/MainScene.h"
#include "app/SceneTestData.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "app/SplashScene.h"
#include "content/ContentEnvelope.h"
#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "flow/GameMgr.h"
#include "foundations/Config.h"
#include "gameplay/Character.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/ui/FlowGraphController.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/ScrollList.h"
#include "screens/MainMenu.h"
#include "screens/PopupGiveUp.h"
#include "screens/Result.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace vt::test {
namespace {

using State = GameMgr::STATE;

// One way of playing: what a tap, a quick push to the right, holding left and the back key are,
// how fast holding left steers (units a second), and whether the quick push steps a lane (keys
// and the d-pad) or only moves the rider for as long as it lasts (the stick).
struct Scheme {
    const char* name;
    std::function<void(HeadlessBackend&)> tap;
    std::function<void(HeadlessBackend&, bool)> right;  // down, then up a few frames later
    std::function<void(HeadlessBackend&, bool)> holdLeft;
    std::function<void(HeadlessBackend&)> back;
    float holdLeftSpeed;
    bool stepsALane;
};

// The whole game without a window, played by keys or a controller alone.
class ControlsTest : public EngineFixture {
protected:
    void SetUp() override {
        // The packaged songs open with the build's keys, as the program's start-up hands them on.
        const Settings settings = Settings::Load((AssetsDir() / "settings.json").string());
        if (!ContentEnvelope::SetKeyHex(settings.contentKey) ||
            !ContentEnvelope::SetPublicKeyHex(settings.contentPublicKey)) {
            GTEST_SKIP() << "the packaged songs are not built";
        }
        Services::Install(*engine, Settings{});
        RegisterScenes(*engine, test::kSceneSettings);
        mEvents = engine->Service<GameEventBus>().AddListener(
            [this](const GameEventMessage& message) { mHeard.push_back(message.eventName); });
    }
    void TearDown() override {
        mEvents.Reset();
        EngineFixture::TearDown();
        ContentEnvelope::ClearKey();
        ContentEnvelope::ClearPublicKey();
    }

    bool Heard(const std::string& event) const {
        return std::find(mHeard.begin(), mHeard.end(), event) != mHeard.end();
    }
    // Frames until the condition holds; the services' check answers from a worker thread, so
    // the wait is bounded in real time as well.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 1200) {
        return test::RunUntil(*engine, condition, maxFrames);
    }
    // Start-up done, the menu up with its song list: the session, else none.
    GameMgr* ReachMenu() {
        engine->prefs().SetString(ProfileMgr::KEY_PROFILES, test::kReturningProfile);
        engine->scenes().LoadScene(SplashScene::kName);
        if (!RunUntil([this] { return Heard("init_completed"); }, 60 * 60))
            return nullptr;
        Frames(2);
        return GameMgr::Registered();
    }
    float RiderX() const { return GameMgr::Registered()->Character->transform().position().x; }
    bool GiveUpShown() {
        const Popup* popup = engine->Service<PopupManager>().Find(PopupGiveUp::kPopupName);
        return popup && popup->isVisible();
    }

    std::vector<std::string> mHeard;
    Subscription mEvents;
};

class ControlsSchemeTest : public ControlsTest, public ::testing::WithParamInterface<Scheme> {};

// From the menu to a ride and through its pause without touching the screen: the confirm
// control plays the song on the quick-play button, starts the ride at "tap to play" and
// resumes from the pause dialog; a quick press of a steering key steps one lane, one held
// glides at a steady speed and stops where it is let go, the stick steers as it is tilted.
TEST_P(ControlsSchemeTest, PlaysFromTheMenuToARideAndThroughItsPause) {
    const Scheme& scheme = GetParam();
    GameMgr* game = ReachMenu();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(RunUntil([game] { return game->UIViewMainMenu->MainAudio->isPlaying(); }))
        << "the quick-play song's preview";
    scheme.tap(backend);
    ASSERT_TRUE(RunUntil([game] { return game->state() == State::TAP_TO_PLAY; }))
        << GameMgr::StateName(game->state());
    Frames(5);
    EXPECT_EQ(game->state(), State::TAP_TO_PLAY) << "it waits for the player";
    scheme.tap(backend);
    Frames(1);
    ASSERT_EQ(game->state(), State::PLAYING);

    const float lane = Config::LaneDistance;
    scheme.right(backend, true);
    Frames(2);
    scheme.right(backend, false);
    Seconds(0.3);
    // Two frames of the stick at full tilt.
    const float pushed = scheme.stepsALane ? lane : 2 * Character::kStickSpeed / 60;
    EXPECT_NEAR(RiderX(), pushed, 1e-4);
    scheme.holdLeft(backend, true);
    Seconds(0.5);
    scheme.holdLeft(backend, false);
    const float held = pushed - 0.5f * scheme.holdLeftSpeed;
    EXPECT_NEAR(RiderX(), held, 1e-4) << "held, a steady glide";
    Frames(30);
    EXPECT_NEAR(RiderX(), held, 1e-4) << "and it stops where it is let go";

    scheme.back(backend);
    Frames(1);
    EXPECT_TRUE(game->IsGamePause());
    EXPECT_TRUE(GiveUpShown());
    Seconds(Popup::kShowSeconds + 0.1);
    const float paused = RiderX();
    scheme.right(backend, true);
    Frames(2);
    scheme.right(backend, false);
    Frames(10);
    EXPECT_EQ(RiderX(), paused) << "no steering in the pause";
    scheme.tap(backend);  // the dialog's main button: resume, after the 3-2-1
    Frames(1);
    EXPECT_GT(game->ResumeCountdown(), 0);
    Seconds(3.1);
    EXPECT_FALSE(game->IsGamePause());
    EXPECT_FALSE(GiveUpShown());
    EXPECT_EQ(game->state(), State::PLAYING);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, ControlsSchemeTest,
    ::testing::Values(
        Scheme{"Keyboard", [](HeadlessBackend& b) { b.PressKey(KeyCode::Space); },
               [](HeadlessBackend& b, bool down) {
                   if (down)
                       b.PressKey(KeyCode::Right);
               },
               [](HeadlessBackend& b, bool down) { b.HoldKey(KeyCode::A, down); },
               [](HeadlessBackend& b) { b.PressBack(); }, Character::kGlideSpeed, true},
        Scheme{"Letters", [](HeadlessBackend& b) { b.PressKey(KeyCode::Return); },
               [](HeadlessBackend& b, bool down) { b.HoldKey(KeyCode::D, down); },
               [](HeadlessBackend& b, bool down) { b.HoldKey(KeyCode::Left, down); },
               [](HeadlessBackend& b) { b.PressBack(); }, Character::kGlideSpeed, true},
        Scheme{"DPad", [](HeadlessBackend& b) { b.PressPadButton(PadButton::A); },
               [](HeadlessBackend& b, bool down) {
                   if (down)
                       b.PressPadButton(PadButton::DPadRight);
               },
               [](HeadlessBackend& b, bool down) { b.HoldPadButton(PadButton::DPadLeft, down); },
               [](HeadlessBackend& b) { b.PressPadButton(PadButton::B); }, Character::kGlideSpeed,
               true},
        Scheme{
            "Stick", [](HeadlessBackend& b) { b.PressPadButton(PadButton::A); },
            // Let go to inside the dead zone: it stops at once.
            [](HeadlessBackend& b, bool down) { b.SetPadAxis(PadAxis::LeftX, down ? 1 : 0.1f); },
            [](HeadlessBackend& b, bool down) { b.SetPadAxis(PadAxis::LeftX, down ? -0.83f : 0); },
            [](HeadlessBackend& b) { b.PressPadButton(PadButton::B); },
            // 0.83 is four fifths of the way from the dead zone's edge to full tilt.
            0.8f * Character::kStickSpeed, false}),
    [](const ::testing::TestParamInfo<Scheme>& info) { return std::string(info.param.name); });

struct WindowSize {
    int width, height;
};

class ControlsDragTest : public ControlsTest, public ::testing::WithParamInterface<WindowSize> {};

// The same share of the road's width on screen is the same lane change on any window: a drag
// across one lane's share of the road as the game's camera shows it moves the rider one lane.
TEST_P(ControlsDragTest, ADragAcrossALanesShareOfTheRoadIsOneLaneOnAnyWindow) {
    engine->screen().SetSize(GetParam().width, GetParam().height);
    GameMgr* game = ReachMenu();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(RunUntil([game] { return game->UIViewMainMenu->MainAudio->isPlaying(); }));
    backend.PressKey(KeyCode::Return);
    ASSERT_TRUE(RunUntil([game] { return game->state() == State::TAP_TO_PLAY; }));
    backend.PressKey(KeyCode::Space);
    Frames(1);
    ASSERT_EQ(game->state(), State::PLAYING);
    const Camera& camera = *game->MainCamera;
    const float road = camera.WorldToScreenPoint({Character::kRoadHalfWidth, 0, 0}).x -
                       camera.WorldToScreenPoint({-Character::kRoadHalfWidth, 0, 0}).x;
    const float laneShare = Config::LaneDistance / (2 * Character::kRoadHalfWidth);
    const Vector2 start{GetParam().width * 0.5f, GetParam().height * 0.3f};
    backend.TouchDown(start);
    Frames(1);
    backend.TouchMove(start + Vector2(laneShare * road, 0));
    Frames(1);
    EXPECT_NEAR(RiderX(), Config::LaneDistance, 1e-3);
    // Back across two lanes, in three moves.
    for (int i = 1; i <= 3; ++i) {
        backend.TouchMove(start + Vector2(laneShare * road * (1 - i * 2.0f / 3), 0));
        Frames(1);
    }
    backend.TouchUp();
    Frames(1);
    EXPECT_NEAR(RiderX(), -Config::LaneDistance, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Windows, ControlsDragTest,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920},
                                           WindowSize{1200, 900}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The result's main button: retry below three stars, sharing the score at three.
TEST_F(ControlsTest, TheConfirmKeyPressesTheResultsMainButton) {
    GameMgr* game = ReachMenu();
    ASSERT_NE(game, nullptr);
    FlowGraphController* graph = engine->FindObjectOfType<FlowGraphController>(true);
    ASSERT_NE(graph, nullptr);
    struct Case {
        int stars;
        const char* event;
    };
    for (const Case& c : {Case{1, "game_retry"}, Case{3, "share"}}) {
        graph->ShowView(MainScene::kMainMenuView);
        Frames(1);
        game->UIViewResult->SetInfo("The Entertainer", 3, c.stars, 0, game->SongMgr->GetSong(0));
        graph->ShowView(MainScene::kResultView);
        Frames(2);
        mHeard.clear();
        backend.PressKey(KeyCode::Return);
        Frames(1);
        EXPECT_TRUE(Heard(c.event)) << c.stars;
        EXPECT_FALSE(Heard("home_finish")) << c.stars;
    }
}

TEST_F(ControlsTest, TheWheelAndTheListKeysScrollTheMenusSongs) {
    GameMgr* game = ReachMenu();
    ASSERT_NE(game, nullptr);
    const MainMenu& menu = *game->UIViewMainMenu;
    ScrollList* list = menu.ScrollView->gameObject().GetComponentInParent<ScrollList>();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->maxScrollOffset(), 0) << "the song list is longer than its window";
    list->SetScrollOffset(0);
    backend.TurnWheel({0, -1});  // towards the player: down the list
    Frames(1);
    const float row = list->scrollOffset();
    EXPECT_GT(row, 0);
    // Presses a frame apart: a key down in two frames running would be held.
    backend.PressKey(KeyCode::Up);
    Frames(2);
    EXPECT_NEAR(list->scrollOffset(), 0, 1e-3);
    backend.PressKey(KeyCode::Down);
    Frames(2);
    EXPECT_NEAR(list->scrollOffset(), std::min(row, list->maxScrollOffset()), 1e-3);
    backend.PressKey(KeyCode::Down);
    Frames(2);
    EXPECT_NEAR(list->scrollOffset(), std::min(2 * row, list->maxScrollOffset()), 1e-3);
    list->SetScrollOffset(0);
    backend.PressKey(KeyCode::PageDown);
    Frames(1);
    EXPECT_GT(list->scrollOffset(), std::min(row, list->maxScrollOffset()) - 1e-3)
        << "a page is at least a row";
    backend.PressKey(KeyCode::PageUp);
    Frames(1);
    backend.TurnWheel({0, 5});
    Frames(1);
    EXPECT_EQ(list->scrollOffset(), 0);
}

}  // namespace
}  // namespace vt::test
