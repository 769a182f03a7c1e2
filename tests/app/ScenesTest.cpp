/*
 * Builds the game's scenes in a test engine and checks their wiring, the flow between views, the
 * layout and one whole won run. ScenesTest installs the services, registers the scenes and records
 * game events; ReachMain goes from the splash to the main scene, and ReachMenu goes on to the end
 * of start-up. Tests then take the session from GameMgr::Registered() and look up other objects
 * with Find. Parameterised suites cover the graph file, the event buttons, several screen shapes
 * and the ad captions. A profile has to be stored before the splash loads, and a screen's data set
 * before its view is shown.
 */
#include "app/MainScene.h"
#include "app/SceneTestData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Services.h"
#include "app/Settings.h"
#include "app/SplashScene.h"
#include "app/ui/AdOverlay.h"
#include "app/ui/EffectBadge.h"
#include "app/ui/ShareToast.h"
#include "content/ContentEnvelope.h"
#include "content/PlayerSettings.h"
#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "content/StreamingAssetLoader.h"
#include "flow/GameEventMgr.h"
#include "flow/GameMgr.h"
#include "flow/Init.h"
#include "flow/ServicesInit.h"
#include "flow/SocialShare.h"
#include "flow/SplashScreen.h"
#include "gameplay/Character.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RenderSettings.h"
#include "platform/services/ClipboardShareSheet.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowGraph.h"
#include "platform/ui/FlowGraphController.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "screens/Ingame.h"
#include "screens/IngameProgress.h"
#include "screens/Loading.h"
#include "screens/MainMenu.h"
#include "screens/PopupCalibration.h"
#include "screens/PopupGiveUp.h"
#include "screens/PopupLoading.h"
#include "screens/PopupSettings.h"
#include "screens/Result.h"
#include "screens/Revival.h"
#include "screens/SelectSong.h"
#include "services/LocalNotification.h"
#include "services/RemoteConfigFetcher.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace vt::test {
namespace {

using ::testing::IsEmpty;

using Reference = std::pair<const char*, const void*>;

// The names of the references that are not set.
std::vector<std::string> Unset(std::initializer_list<Reference> references) {
    // Gathers the names instead of stopping at the first, so one failure lists everything that is
    // missing. The untyped pointers let references of different types share one list.
    std::vector<std::string> missing;
    for (const auto& [name, pointer] : references) {
        if (!pointer)
            missing.emplace_back(name);
    }
    return missing;
}

// ButtonPlay is left out because its rule differs: a cell of the menu's list must have it, while
// the result's suggestion must not. The callers check it themselves.
std::vector<std::string> UnsetCellReferences(const SelectSong& cell) {
    return Unset({{"Title", cell.Title},
                  {"ObjectPlay", cell.ObjectPlay},
                  {"ObjectUnlock", cell.ObjectUnlock},
                  {"ObjectWatchAds", cell.ObjectWatchAds},
                  {"ObjectStarContainer", cell.ObjectStarContainer},
                  {"m_ObjectStars[0]", cell.m_ObjectStars[0]},
                  {"m_ObjectStars[1]", cell.m_ObjectStars[1]},
                  {"m_ObjectStars[2]", cell.m_ObjectStars[2]},
                  {"ObjectTag", cell.ObjectTag},
                  {"ObjectTagText", cell.ObjectTagText},
                  {"TextBest", cell.TextBest}});
}

// Two records are shared by the tests: the names of the events heard so far, and the view that was
// up when init_completed arrived. The second also serves as the sign that start-up has ended.
class ScenesTest : public EngineFixture {
protected:
    void SetUp() override {
        // No remote configuration server: start-up goes on with the built-in defaults.
        Services::Install(*engine, Settings{});
        // The scenes are loaded by name later, so they have to be registered before a test calls
        // LoadScene.
        RegisterScenes(*engine, test::kSceneSettings);
        // Listening starts before any scene is loaded, so events of start-up itself are recorded
        // too.
        mEvents =
            engine->Service<GameEventBus>().AddListener([this](const GameEventMessage& message) {
                mHeard.push_back(message.eventName);
                // There is no graph until the main scene exists. By the time this listener runs
                // the graph has already followed the event, so the view noted is the menu and not
                // the start view.
                if (message.eventName == "init_completed" && graph())
                    mViewAtInit = graph()->currentView();
            });
    }

    void TearDown() override {
        // The listener writes into this object's members, so it goes before the engine does.
        mEvents.Reset();
        EngineFixture::TearDown();
    }

    std::string ActiveScene() const {
        const Scene* scene = engine->scenes().activeScene();
        // An empty name stands for no active scene, which lets callers compare names from the very
        // first frame.
        return scene ? scene->name() : "";
    }

    // From the splash to the main scene; false if the switch did not come within 5 s.
    bool ReachMain() {
        engine->scenes().LoadScene(SplashScene::kName);
        // At 60 frames a second 300 frames are 5 s, well over the two seconds the splash stays up.
        for (int frame = 0; frame < 300 && ActiveScene() != MainScene::kName; ++frame)
            engine->RunFrame();
        return ActiveScene() == MainScene::kName;
    }

    // On to the end of start-up; false if "init_completed" did not come. The services' check
    // answers from a worker thread, so the wait is bounded in real time, not in frames.
    bool ReachMenu(bool returning = true) {
        // Start-up reads the profile, so it has to be stored before the splash is loaded. With
        // returning false nothing is stored, and start-up takes the player for a new one.
        if (returning)
            engine->prefs().SetString(ProfileMgr::KEY_PROFILES, test::kReturningProfile);
        if (!ReachMain())
            return false;
        // The outcome of the wait is not looked at here, because the return value below tests the
        // same condition.
        RunUntil(*engine, [this] { return mViewAtInit.has_value(); });
        // Two more frames let what the event set off take effect, such as the first launch's
        // switch from the menu to loading.
        Frames(2);
        return mViewAtInit.has_value();
    }

    template <typename T>
    T* Find() const {
        // The argument includes inactive objects; without it closed popups and hidden views would
        // not be found.
        return engine->FindObjectOfType<T>(true);
    }
    // Null before the main scene is loaded.
    FlowGraphController* graph() const { return Find<FlowGraphController>(); }
    bool Heard(const std::string& event) const {
        return std::find(mHeard.begin(), mHeard.end(), event) != mHeard.end();
    }

    std::vector<std::string> mHeard;
    std::optional<std::string> mViewAtInit;
    Subscription mEvents;
};

TEST_F(ScenesTest, TheSplashShowsTheGameAndSwitchesToMainAfterTwoSeconds) {
    engine->scenes().LoadScene(SplashScene::kName);
    // The load takes effect in a frame, so the splash is looked for after one.
    Frames(1);
    ASSERT_NE(Find<SplashScreen>(), nullptr);
    bool titled = false;
    // A scene holds many texts and Find would return just one of them, so the loaded scenes'
    // objects are gone through for the title.
    for (Scene* scene : engine->scenes().loadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (const Text* text = object->GetComponent<Text>(); text && text->text() == "VROMTUNE")
                titled = true;
        }
    }
    EXPECT_TRUE(titled);
    // With the frame above this stops just short of two seconds, and the 0.2 s that follow carry
    // the time past them, so the switch is pinned to a narrow window.
    Seconds(1.9);
    EXPECT_EQ(ActiveScene(), SplashScene::kName);
    Seconds(0.2);
    EXPECT_EQ(ActiveScene(), MainScene::kName);
    // The splash has to be unloaded with its scene, not merely hidden, since Find would see a
    // hidden one.
    EXPECT_EQ(Find<SplashScreen>(), nullptr);
}

TEST_F(ScenesTest, TheSessionAndStartUpHaveEveryReference) {
    ASSERT_TRUE(ReachMain());
    // The frame lets the new scene's objects take their first step, in which start-up switches the
    // road's camera off.
    Frames(1);
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);
    // Asserting on the whole list shows all missing references at once. The checks below follow
    // several of these pointers, so a gap here explains a failure there.
    EXPECT_THAT(Unset({{"MainCamera", game->MainCamera},
                       {"MainAudio", game->MainAudio},
                       {"Character", game->Character},
                       {"Boss", game->Boss},
                       {"ObstacleMgr", game->ObstacleMgr},
                       {"SongMgr", game->SongMgr},
                       {"ProfileMgr", game->ProfileMgr},
                       {"UIViewMainMenu", game->UIViewMainMenu},
                       {"UIViewLoading", game->UIViewLoading},
                       {"UIViewIngame", game->UIViewIngame},
                       {"UIViewRevival", game->UIViewRevival},
                       {"UIViewResult", game->UIViewResult}}),
                IsEmpty());
    EXPECT_EQ(game->AdAppKey, test::kSceneSettings.adAppKey);
    const StreamingAssetLoader* loader = StreamingAssetLoader::Registered();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->connectivityUrl(), test::kSceneSettings.connectivityUrl);
    // The 45 is the number given in kSceneSettings, taken as seconds.
    EXPECT_EQ(loader->limits().timeout, std::chrono::seconds(45));
    // The managers have to refer to one another's own instances; a second SongMgr would leave the
    // profile working on another list than the session.
    EXPECT_EQ(game->ProfileMgr->SongMgr, game->SongMgr);
    EXPECT_EQ(game->MainCamera->gameObject().tag(), "MainCamera");
    // Start-up switched the road's camera off behind the start view.
    EXPECT_FALSE(game->MainCamera->enabled());
    EXPECT_TRUE(engine->Service<RenderSettings>().fog);

    Init* init = Find<Init>();
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->SongMgr, game->SongMgr);
    EXPECT_EQ(init->ProfileMgr, game->ProfileMgr);
    EXPECT_EQ(init->MainGraph, graph());

    ASSERT_NE(SocialShare::Registered(), nullptr);
    EXPECT_EQ(SocialShare::Registered()->AndroidStoreLink, test::kSceneSettings.storeUrl);
    ASSERT_NE(StreamingAssetLoader::Registered(), nullptr);
    EXPECT_EQ(StreamingAssetLoader::Registered()->connectivityUrl(),
              test::kSceneSettings.connectivityUrl);
    ASSERT_NE(Find<GameEventMgr>(), nullptr);
    EXPECT_EQ(Find<GameEventMgr>()->PrivacyUrl, test::kSceneSettings.privacyUrl);
    EXPECT_EQ(Find<GameEventMgr>()->Game, game);
    EXPECT_EQ(init->UIViewMainMenu, game->UIViewMainMenu);
    EXPECT_NE(game->UIViewMainMenu->GetComponent<LocalNotification>(), nullptr);
    RemoteConfigFetcher* fetcher = Find<RemoteConfigFetcher>();
    ASSERT_NE(fetcher, nullptr);
    // These compare addresses: the fetcher has to be joined to the very events ServicesInit
    // raises, and another event of the same type would leave it waiting.
    EXPECT_EQ(fetcher->ServicesReady, &ServicesInit::OnServicesInitCompleted);
    EXPECT_EQ(fetcher->ServicesFailed, &ServicesInit::OnServicesInitFailed);

    // The screens are handed the session, and the rider asks it whether the run is paused.
    EXPECT_EQ(game->UIViewMainMenu->Session, game);
    EXPECT_EQ(game->UIViewMainMenu->Profiles, game->ProfileMgr);
    EXPECT_EQ(game->UIViewMainMenu->GameCamera, game->MainCamera);
    EXPECT_EQ(game->UIViewIngame->Session, game);
    EXPECT_EQ(game->UIViewLoading->Session, game);
    EXPECT_EQ(game->UIViewResult->Session, game);
    EXPECT_EQ(game->UIViewResult->GameCamera, game->MainCamera);
    ASSERT_NE(Find<PopupGiveUp>(), nullptr);
    EXPECT_EQ(Find<PopupGiveUp>()->Session, game);
    EXPECT_FALSE(game->Character->IsGamePause());
    // Pausing and resuming the session shows that the rider asks for its present state and does
    // not keep the answer it had at start-up.
    game->Pause();
    EXPECT_TRUE(game->Character->IsGamePause());
    game->Resume();
    EXPECT_FALSE(game->Character->IsGamePause());
}

// The menu's SETTINGS button opens the settings over the menu, and a change there is made at once.
TEST_F(ScenesTest, TheMenusSettingsButtonOpensTheSettings) {
    ASSERT_TRUE(ReachMain());
    PopupSettings* settings = Find<PopupSettings>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->ButtonOpen, nullptr);
    EXPECT_FALSE(settings->gameObject().activeInHierarchy());
    // The click event is invoked directly, so the test depends on the wiring and not on where the
    // button is laid out.
    settings->ButtonOpen->onClick().Invoke();
    // Opening a popup takes a frame to show, whereas the vibration setting below is checked with
    // no frame in between.
    engine->RunFrame();
    EXPECT_TRUE(settings->gameObject().activeInHierarchy());
    EXPECT_EQ(settings->TextVibration->text(), "ON");
    settings->ButtonVibration->onClick().Invoke();
    // The first press turns vibration off because it is on by default, as the caption checked
    // above shows.
    EXPECT_FALSE(engine->Service<PlayerSettings>().vibration());
    EXPECT_EQ(settings->TextVibration->text(), "OFF");
    // The settings are not closed first, so calibration has to open from within them.
    settings->ButtonCalibrate->onClick().Invoke();
    engine->RunFrame();
    ASSERT_NE(Find<PopupCalibration>(), nullptr);
    EXPECT_TRUE(Find<PopupCalibration>()->gameObject().activeInHierarchy());
}

TEST_F(ScenesTest, EveryScreenHasEveryReference) {
    ASSERT_TRUE(ReachMain());
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);

    const MainMenu& menu = *game->UIViewMainMenu;
    // SongTemplate and Privacy are only tested for being set, and &menu merely serves as an
    // address that is not null. The other entries pass their own pointers.
    EXPECT_THAT(Unset({{"SongTemplate", menu.SongTemplate ? &menu : nullptr},
                       {"Privacy", menu.Privacy ? &menu : nullptr},
                       {"MainAudio", menu.MainAudio},
                       {"Particle", menu.Particle},
                       {"ButtonQuickPlay", menu.ButtonQuickPlay},
                       {"QuickPlayTitle", menu.QuickPlayTitle},
                       {"ScrollView", menu.ScrollView},
                       {"UICharacter", menu.UICharacter},
                       {"ButtonTabs[0]", menu.ButtonTabs[0]},
                       {"ButtonTabs[1]", menu.ButtonTabs[1]},
                       {"ButtonTabs[2]", menu.ButtonTabs[2]},
                       {"ObjectTabMarks[0]", menu.ObjectTabMarks[0]},
                       {"ObjectTabMarks[1]", menu.ObjectTabMarks[1]},
                       {"ObjectTabMarks[2]", menu.ObjectTabMarks[2]}}),
                IsEmpty());
    // The preview is not the song's source: a late preview must never replace the song.
    EXPECT_NE(menu.MainAudio, game->MainAudio);

    const Ingame& hud = *game->UIViewIngame;
    // ObjectLife is a template like the menu's, so it too is turned into a set or unset address.
    EXPECT_THAT(Unset({{"ObjectTutorial", hud.ObjectTutorial},
                       {"TextScore", hud.TextScore},
                       {"TextCombo", hud.TextCombo},
                       {"ObjectLifeContainer", hud.ObjectLifeContainer},
                       {"ObjectLife", hud.ObjectLife ? &hud : nullptr},
                       {"IngameProgress", hud.IngameProgress},
                       {"ButtonGiveUp", hud.ButtonGiveUp}}),
                IsEmpty());
    const IngameProgress& progress = *hud.IngameProgress;
    EXPECT_THAT(Unset({{"ProgessBar", progress.ProgessBar},
                       {"Flyer", progress.Flyer},
                       {"star sound", progress.GetComponent<AudioSource>()}}),
                IsEmpty());
    // The count is asserted first, because the loop would pass without a single check on an empty
    // list.
    ASSERT_EQ(progress.Stars.size(), 3u);
    for (const ParticleSystem* star : progress.Stars)
        EXPECT_NE(star, nullptr);

    const Revival& revival = *game->UIViewRevival;
    EXPECT_THAT(Unset({{"ProgressBar", revival.ProgressBar},
                       {"TextPercent", revival.TextPercent},
                       {"ProgressCountdown", revival.ProgressCountdown},
                       {"ButtonWatchAds", revival.ButtonWatchAds},
                       {"ButtonNoThanks", revival.ButtonNoThanks}}),
                IsEmpty());

    const Result& result = *game->UIViewResult;
    EXPECT_THAT(Unset({{"SuggestSong", result.SuggestSong},
                       {"ObjectTitle", result.ObjectTitle},
                       {"ObjectScore", result.ObjectScore},
                       {"ObjectFlow1", result.ObjectFlow1},
                       {"ObjectFlow2", result.ObjectFlow2},
                       {"TextBest", result.TextBest},
                       {"ObjectNewBest", result.ObjectNewBest}}),
                IsEmpty());
    ASSERT_EQ(result.ObjectStars.size(), 3u);
    // The particle system and the sound are looked for among inactive objects too, since a star
    // may be hidden until it is awarded.
    for (GameObject* star : result.ObjectStars) {
        ASSERT_NE(star, nullptr);
        EXPECT_NE(star->GetComponentInChildren<ParticleSystem>(true), nullptr);
        EXPECT_NE(star->GetComponentInChildren<AudioSource>(true), nullptr);
    }
    EXPECT_NE(result.ObjectScore->GetComponentInChildren<Text>(true), nullptr);
    EXPECT_NE(result.ObjectScore->GetComponentInChildren<AudioSource>(true), nullptr);
    const SelectSong* suggestion = result.SuggestSong->GetComponent<SelectSong>();
    // Asserted before UnsetCellReferences, which takes the cell by reference.
    ASSERT_NE(suggestion, nullptr);
    EXPECT_NE(result.SuggestSong->GetComponent<Button>(), nullptr);
    EXPECT_THAT(UnsetCellReferences(*suggestion), IsEmpty());
    // The result binds the suggestion's button itself.
    EXPECT_EQ(suggestion->ButtonPlay, nullptr);

    const Loading& loading = *game->UIViewLoading;
    EXPECT_THAT(Unset({{"LoadingBar", loading.LoadingBar},
                       {"ButtonReload", loading.ButtonReload},
                       {"ButtonBack", loading.ButtonBack},
                       {"TextInfo", loading.TextInfo},
                       {"ObjectError", loading.ObjectError}}),
                IsEmpty());

    // The popups are closed at this point and are still found, because Find includes inactive
    // objects.
    const PopupGiveUp* giveUp = Find<PopupGiveUp>();
    ASSERT_NE(giveUp, nullptr);
    EXPECT_THAT(Unset({{"ButtonGiveUp", giveUp->ButtonGiveUp}, {"ButtonBack", giveUp->ButtonBack}}),
                IsEmpty());
    const PopupLoading* adWait = Find<PopupLoading>();
    ASSERT_NE(adWait, nullptr);
    EXPECT_THAT(Unset({{"LoadingIcon", adWait->LoadingIcon},
                       {"LoadingMessage", adWait->LoadingMessage},
                       {"ButtonClose", adWait->ButtonClose}}),
                IsEmpty());
}

TEST_F(ScenesTest, TheTemplatesMakeCompleteCellsEntriesAndLifeIcons) {
    ASSERT_TRUE(ReachMain());
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);
    MainMenu& menu = *game->UIViewMainMenu;

    // The copy is examined and not the template, because copies are what the list shows:
    // references set on the template have to survive being instantiated.
    GameObject& cellObject = engine->Instantiate(menu.SongTemplate, menu.ScrollView);
    const SelectSong* cell = cellObject.GetComponent<SelectSong>();
    ASSERT_NE(cell, nullptr);
    EXPECT_THAT(UnsetCellReferences(*cell), IsEmpty());
    // A cell of the list answers its own press, so here the button is required, unlike in the
    // result's suggestion.
    EXPECT_NE(cell->ButtonPlay, nullptr);

    GameObject& privacy = engine->Instantiate(menu.Privacy, menu.ScrollView);
    const Button* entry = privacy.GetComponentInChildren<Button>(true);
    ASSERT_NE(entry, nullptr);
    // The entry raises a named event and nothing more. The graph keeps the menu up on it, as the
    // flow cases below require.
    EXPECT_EQ(entry->clickEvent(), "privacy");

    // The icon is put under the same container the HUD uses, and its image may sit on a child or
    // be inactive.
    GameObject& life = engine->Instantiate(game->UIViewIngame->ObjectLife,
                                           game->UIViewIngame->ObjectLifeContainer);
    EXPECT_NE(life.GetComponentInChildren<Image>(true), nullptr);
}

TEST_F(ScenesTest, TheFlowGraphLoadsCleanlyAndStartsAtTheStartView) {
    // The capture starts before the scenes load, since the graph is read while the main scene is
    // built.
    LogCapture log;
    ASSERT_TRUE(ReachMain());
    Frames(1);
    for (const LogCapture::Line& line : log.Lines()) {
        // Any line that mentions the graph or its file counts as a failure, whatever its level, so
        // loading has to be silent.
        EXPECT_EQ(line.text.find("flow graph"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("Main.json"), std::string::npos) << line.text;
    }
    FlowGraphController* controller = graph();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_EQ(controller->graph().start(), MainScene::kStartView);
    EXPECT_EQ(controller->currentView(), MainScene::kStartView);
    // Each view named in the graph needs an object in the scene, or an event could lead to a view
    // that cannot be shown. Among them just the start view may be switched on, otherwise two would
    // be drawn over each other.
    for (const std::string& view : controller->graph().views()) {
        GameObject* object = controller->FindView(view);
        ASSERT_NE(object, nullptr) << view;
        EXPECT_EQ(object->activeSelf(), view == MainScene::kStartView) << view;
    }
}

// The views the game relies on, walked through the graph file itself.
struct FlowCase {
    const char* from;
    const char* event;
    const char* to;  // null: the view stays
};

// These cases need no engine or scene, because the graph is asked directly for the view that
// follows an event.
class FlowGraphPathTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowGraphPathTest, FollowsTheGameEvents) {
    // Static, so the file is read once for all the cases. It comes from the source tree, so the
    // test does not depend on built assets.
    static const FlowGraph graph =
        FlowGraph::Load((SourceDir() / "assets" / MainScene::kFlowGraph).string());
    const FlowCase& step = GetParam();
    const std::string* next = graph.Next(step.from, step.event);
    if (!step.to) {
        // The message is put together only when the check fails, and then next is not null, so
        // dereferencing it here is sound.
        EXPECT_EQ(next, nullptr) << step.from << " on " << step.event << " goes to " << *next;
        return;
    }
    // Asserted, not expected, because the comparison below dereferences the pointer.
    ASSERT_NE(next, nullptr) << step.from << " on " << step.event;
    EXPECT_EQ(*next, step.to);
}

// Read in order, the first cases follow a run: Start, MainMenu, Loading, Ingame. A continued run
// goes from Revival back to Loading and not straight to Ingame. Cases with a null target pin the
// events that other code handles while the view stays.
INSTANTIATE_TEST_SUITE_P(
    MainGraph, FlowGraphPathTest,
    ::testing::Values(
        FlowCase{"Start", "init_completed", "MainMenu"},
        FlowCase{"MainMenu", "select_song", "Loading"},
        FlowCase{"Loading", "loading_completed", "Ingame"},
        // The back key and the back button leave a load for the menu.
        FlowCase{"Loading", "home_finish", "MainMenu"}, FlowCase{"Ingame", "revival", "Revival"},
        FlowCase{"Ingame", "result", "Result"},
        FlowCase{"Revival", "continue_completed", "Loading"},
        // Declining waits for "result": the result view shows only once filled.
        FlowCase{"Revival", "no_thanks", nullptr}, FlowCase{"Revival", "result", "Result"},
        FlowCase{"Revival", "revival_click", nullptr}, FlowCase{"Result", "select_song", "Loading"},
        FlowCase{"Result", "game_retry", "Loading"}, FlowCase{"Result", "home_finish", "MainMenu"},
        FlowCase{"Result", "share", nullptr},
        // A loading failure keeps the loading view up with its reload button.
        FlowCase{"Loading", "select_song", nullptr}, FlowCase{"MainMenu", "privacy", nullptr},
        FlowCase{"Start", "select_song", nullptr}));

TEST_F(ScenesTest, StartUpEndsOnTheMenuWithTheSongList) {
    ASSERT_TRUE(ReachMenu());
    // The first check is about the moment of the event and the second about two frames later, so a
    // menu that came up and gave way again would fail the second.
    EXPECT_EQ(mViewAtInit, MainScene::kMainMenuView);
    EXPECT_EQ(graph()->currentView(), MainScene::kMainMenuView);
    EXPECT_EQ(Find<Init>()->state(), Init::STATE::NONE);
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);
    const MainMenu& menu = *game->UIViewMainMenu;
    // The menu's count covers the whole list, while mObjectSongs holds just the cells made for the
    // window, so the two sizes may differ.
    const size_t songs = game->SongMgr->GetSongs()->size();
    ASSERT_GT(songs, 0u);
    EXPECT_EQ(menu.songCount(), static_cast<int>(songs));
    // Cells for the songs in the list's window, from the first on, and the privacy entry.
    ASSERT_FALSE(menu.mObjectSongs.empty());
    EXPECT_LE(menu.mObjectSongs.size(), songs);
    // Each cell is matched with the song of the same index, which catches cells that are shifted
    // or out of order.
    for (int i = 0; i < static_cast<int>(menu.mObjectSongs.size()); ++i) {
        ASSERT_NE(menu.GetCell(i), nullptr) << i;
        EXPECT_EQ(menu.GetCell(i)->GetSongInfo(), game->SongMgr->GetSong(i));
    }
    // The one extra child is the privacy entry.
    EXPECT_EQ(menu.ScrollView->childCount(), static_cast<int>(menu.mObjectSongs.size()) + 1);
    EXPECT_FALSE(menu.QuickPlayTitle->text().empty());
    // Behind the menu the road's camera is off and the menu rider's own is on.
    EXPECT_FALSE(game->MainCamera->enabled());
    // The main camera is looked up among enabled ones, so with the road's camera off there is
    // none.
    EXPECT_EQ(Camera::main(*engine), nullptr);
    // Called without the argument for inactive objects, so a stage camera that is switched off
    // would not be found.
    const Camera* stage = menu.gameObject().GetComponentInChildren<Camera>();
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->isActiveAndEnabled());
    // A returning player's menu has to wait for a choice and not start a song by itself.
    EXPECT_FALSE(Heard("select_song"));
}

TEST_F(ScenesTest, TheFirstLaunchStartsTheFirstSongFromTheMenu) {
    // No profile is stored, which makes this a first launch.
    ASSERT_TRUE(ReachMenu(false));
    // The menu was up when start-up ended and loading came after it, so the first song goes
    // through the menu's own path.
    EXPECT_EQ(mViewAtInit, MainScene::kMainMenuView);
    EXPECT_TRUE(Heard("select_song"));
    EXPECT_EQ(graph()->currentView(), MainScene::kLoadingView);
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->currentSong(), nullptr);
    EXPECT_EQ(game->currentSong(), game->SongMgr->GetSong(0));
    // How far the load has got after two frames is not fixed, so the state just has to have left
    // NONE.
    EXPECT_NE(game->state(), GameMgr::STATE::NONE);
    // The menu rider's camera went with the menu; the road's camera is on for the run.
    EXPECT_TRUE(game->MainCamera->enabled());
    EXPECT_FALSE(game->UIViewMainMenu->gameObject().activeSelf());
}

TEST_F(ScenesTest, TheMenuLetsGoOfAPreviewThatArrivesAfterItGaveWay) {
    // The first launch leaves the menu at once, with no preview on its way.
    ASSERT_TRUE(ReachMenu(false));
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);
    AudioSource& preview = *game->UIViewMainMenu->MainAudio;
    // 4410 mono samples at 44100 Hz make a tenth of a second of silence.
    const auto clip = AudioClip::Create("late-preview", AudioClip::Samples(4410, 0), 1, 44100);
    ASSERT_NE(clip, nullptr);
    // Setting the clip on the source by hand puts the menu in the same position as a load that
    // finishes late.
    preview.SetClip(clip);
    Frames(1);
    // The menu is hidden by now, so the clip has to be let go without relying on an active view.
    EXPECT_EQ(preview.clip(), nullptr);
    // The test still holds the clip, so this shows that its samples were released and not just
    // that the source dropped its reference.
    EXPECT_FALSE(clip->isLoaded());
    // The song's own source keeps what it holds.
    EXPECT_NE(game->MainAudio, &preview);
}

TEST_F(ScenesTest, TheSuggestionComesBackAtFullSizeAfterThePressThatPlayedIt) {
    ASSERT_TRUE(ReachMenu());
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);
    Result& result = *game->UIViewResult;
    // The result is filled before its view is shown, as the game does it, because showing the view
    // uses these values.
    result.SetInfo("The Entertainer", 3, 1, 0, game->SongMgr->GetSong(0));
    graph()->ShowView(MainScene::kResultView);
    Frames(1);
    // Leaves the button at its pressed size, as if the view had changed before the press could
    // spring back.
    result.SuggestSong->transform().SetLocalScale(
        {Result::kReleaseScale, Result::kReleaseScale, 1});
    graph()->ShowView(MainScene::kLoadingView);
    Frames(1);
    result.SetInfo("The Entertainer", 3, 1, 0, game->SongMgr->GetSong(0));
    graph()->ShowView(MainScene::kResultView);
    Frames(1);
    // Nothing in the test restores the scale, so the second showing has to do it. Otherwise the
    // suggestion would stay at the release scale.
    EXPECT_EQ(result.SuggestSong->transform().localScale(), Vector3(1, 1, 1));
}

// The wiring of the buttons that only raise a named game event.
struct EventButtonCase {
    const char* view;
    const char* path;  // objects down from the view, the button last
    const char* event;
};

// Joins the scene fixture with a parameter, so each button is checked in a freshly built main
// scene.
class ScenesEventButtonTest : public ScenesTest,
                              public ::testing::WithParamInterface<EventButtonCase> {};

TEST_P(ScenesEventButtonTest, RaisesItsEvent) {
    ASSERT_TRUE(ReachMain());
    const EventButtonCase& wiring = GetParam();
    GameObject* view = graph()->FindView(wiring.view);
    ASSERT_NE(view, nullptr);
    GameObject* at = view;
    std::string path = wiring.path;
    // Walks the path part by part. "ObjectFlow1/ButtonRetry" has its slash at 11, so the first
    // part is the eleven characters before it and begin becomes 12. No slash follows, end is the
    // length 23, and begin becomes 24, which ends the loop. A part that is not found ends it too,
    // with at null.
    for (size_t begin = 0; at && begin <= path.size();) {
        const size_t end = std::min(path.find('/', begin), path.size());
        // FindChild searches at any depth and returns the first match. Both groups of the result
        // hold a ButtonRetry, so the group has to be named first to reach the right one.
        at = test::FindChild(*at, path.substr(begin, end - begin));
        begin = end + 1;
    }
    ASSERT_NE(at, nullptr) << wiring.path;
    const Button* button = at->GetComponent<Button>();
    ASSERT_NE(button, nullptr) << wiring.path;
    // The event's name is read and not raised, so the check has no effect on the view.
    EXPECT_EQ(button->clickEvent(), wiring.event);
}

// The two groups of the result stand in for each other and have to raise the same three events.
INSTANTIATE_TEST_SUITE_P(
    Views, ScenesEventButtonTest,
    ::testing::Values(EventButtonCase{"Revival", "ButtonWatchAds", "revival_click"},
                      EventButtonCase{"Revival", "ButtonNoThanks", "revival_no_thanks"},
                      EventButtonCase{"Result", "ObjectFlow1/ButtonRetry", "game_retry"},
                      EventButtonCase{"Result", "ObjectFlow1/ButtonShare", "share"},
                      EventButtonCase{"Result", "ObjectFlow1/ButtonHome", "home_finish"},
                      EventButtonCase{"Result", "ObjectFlow2/ButtonRetry", "game_retry"},
                      EventButtonCase{"Result", "ObjectFlow2/ButtonShare", "share"},
                      EventButtonCase{"Result", "ObjectFlow2/ButtonHome", "home_finish"}));

// Every view and popup, laid out on screens of several shapes: nothing lies off the screen, and
// every button shown can be pressed where it is drawn.
class ScenesLayoutTest : public ScenesTest,
                         public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Shows the parts that wait for their moment, so that they are laid out too.
    void ShowEverything(GameMgr& game) {
        game.UIViewIngame->ShowTutorial();
        game.UIViewLoading->ObjectError->SetActive(true);
        // This leaves the result with a group it would not show together with the other, which is
        // why its buttons are not tested for being covered.
        game.UIViewResult->ObjectFlow2->SetActive(true);
    }

    // Goes through the whole interface and reports each drawn object that leaves the screen. The
    // checks do not stop at the first, so one run lists all of them.
    void CheckOnScreen(const std::string& what) {
        UiSystem& ui = engine->Service<UiSystem>();
        const Rect screen{0, 0, static_cast<float>(engine->screen().width()),
                          static_cast<float>(engine->screen().height())};
        // One pixel of tolerance absorbs rounding: on a screen 540 wide an edge at 540.6 passes
        // and one at 541.5 fails.
        constexpr float kSlack = 1;
        ui.Walk([&](const UiSystem::Visit& visit) {
            // Parts inside a scrolling list may well lie beyond the screen, since the list's
            // window cuts them off.
            if (visit.clipped)
                return;
            // Objects with neither an image nor a text draw nothing here, so a container may be
            // larger than the screen.
            if (!visit.object.GetComponent<Image>() && !visit.object.GetComponent<Text>())
                return;
            const Rect bounds = visit.placement.Bounds();
            EXPECT_TRUE(bounds.xMin() >= screen.xMin() - kSlack &&
                        bounds.xMax() <= screen.xMax() + kSlack &&
                        bounds.yMin() >= screen.yMin() - kSlack &&
                        bounds.yMax() <= screen.yMax() + kSlack)
                << what << ": " << visit.object.name() << " lies off the screen";
        });
    }

    // A button scrolled out of its list's window is not pressable, and need not be. Nothing lies
    // over a button's middle, nor over any corner of it (a tenth of it in from each side).
    void CheckButtonsPressable(GameObject& root, const std::string& what) {
        UiSystem& ui = engine->Service<UiSystem>();
        // The rectangles read below have to belong to the present size and view, so the layout is
        // brought up to date first.
        ui.RefreshLayout();
        // Holds the window of each clipped object. A button that is not in the map is not cut by
        // anything and is tested in full.
        std::map<const GameObject*, Rect> clips;
        ui.Walk([&](const UiSystem::Visit& visit) {
            if (visit.clipped)
                clips[&visit.object] = visit.clip;
        });
        // Buttons that are inactive are left out by this call, so parts hidden at the moment are
        // not tested.
        for (Button* button : root.GetComponentsInChildren<Button>()) {
            const Vector2 centre = button->GetComponent<RectTransform>()->screenRect().center();
            const auto clip = clips.find(&button->gameObject());
            if (clip != clips.end() && !clip->second.Contains(centre))
                continue;
            // ButtonAt gives the button that would take a touch at that point. Another button on
            // top gives a different pointer, and a cover that is no button gives null, so both
            // fail.
            EXPECT_EQ(ui.ButtonAt(centre), button)
                << what << ": " << button->gameObject().name() << " is covered";
            const Rect area = button->GetComponent<RectTransform>()->screenRect();
            // The four points lie a tenth in from each side. A button 200 wide and 100 high is
            // tried at 20 and 180 across and at 10 and 90 up or down, counted from its minimum
            // corner.
            for (const float u : {0.1f, 0.9f}) {
                for (const float v : {0.1f, 0.9f}) {
                    const Vector2 corner{area.xMin() + u * area.width,
                                         area.yMin() + v * area.height};
                    // Each corner is held against the window separately, because a button half
                    // scrolled out can have its middle inside and a corner outside.
                    if (clip != clips.end() && !clip->second.Contains(corner))
                        continue;
                    EXPECT_EQ(ui.ButtonAt(corner), button)
                        << what << ": a corner of " << button->gameObject().name() << " is covered";
                }
            }
        }
    }
};

TEST_P(ScenesLayoutTest, EveryViewFitsAndItsButtonsCanBePressed) {
    // The size is set before any scene is loaded, so the views are built for this shape and not
    // adapted to it afterwards.
    engine->screen().SetSize(GetParam().first, GetParam().second);
    ASSERT_TRUE(ReachMenu());
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);
    ShowEverything(*game);
    FlowGraphController& controller = *graph();
    for (const std::string& view : controller.graph().views()) {
        // Shows the view directly and not through an event, so views without a short path from the
        // menu are reached as well.
        controller.ShowView(view);
        // The frame puts the change of view into effect before anything is measured.
        Frames(1);
        CheckOnScreen(view);
        if (view != MainScene::kResultView)  // its two control groups share one place
            CheckButtonsPressable(*controller.FindView(view), view);
    }
    PopupManager& popups = engine->Service<PopupManager>();
    for (const char* name : {PopupGiveUp::kPopupName, PopupLoading::kPopupName,
                             PopupSettings::kPopupName, PopupCalibration::kPopupName}) {
        Popup* popup = popups.Show(name);
        ASSERT_NE(popup, nullptr) << name;
        // Half a second lets the popup come to rest; measured earlier it could still be moving or
        // scaled.
        Seconds(0.5);
        CheckOnScreen(name);
        CheckButtonsPressable(popup->gameObject(), name);
        popups.Hide(name);
        // The popup needs time to go as well, or it could lie over the buttons of the next one.
        Seconds(0.5);
    }
}

// Three upright and two wide shapes, from 540 by 960 to 3840 by 2160, so both narrow and flat
// layouts are tried.
INSTANTIATE_TEST_SUITE_P(Screens, ScenesLayoutTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{720, 1560},
                                           std::pair{1200, 1920}, std::pair{1280, 720},
                                           std::pair{3840, 2160}));

TEST_F(ScenesTest, TheStandInAdCoversTheScreenWhileItPlays) {
    ASSERT_TRUE(ReachMain());
    // The service is held by its interface, and the cast gives the test this network's timings and
    // remaining seconds.
    auto* network = dynamic_cast<StandInAdNetwork*>(engine->FindService<AdService>());
    ASSERT_NE(network, nullptr);
    AdOverlay* overlay = Find<AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->Screen, nullptr);
    Frames(1);
    // The overlay component is active while its screen is off, so it can notice when an ad begins.
    EXPECT_FALSE(overlay->Screen->activeSelf());

    network->LoadInterstitial();
    // The wait comes from the network's own setting plus a margin, so changing the setting does
    // not break the test.
    Seconds(network->settings().loadSeconds + 0.1);
    ASSERT_TRUE(network->IsInterstitialReady());
    network->ShowInterstitial();
    Frames(1);
    EXPECT_TRUE(overlay->Screen->activeSelf());
    // The expected caption is computed from the time left at this very frame, so the test does not
    // depend on how much of the ad has passed.
    EXPECT_EQ(overlay->Caption->text(), AdOverlay::CaptionText(network->secondsLeft()));
    // Nothing under the ad takes the touch.
    const Vector2 middle{engine->screen().width() / 2.0f, engine->screen().height() / 2.0f};
    // The overlay has to take the hit without being a button itself, hence null and not some other
    // button.
    EXPECT_EQ(engine->Service<UiSystem>().ButtonAt(middle), nullptr);
    // The frame above already used a little of the ad's time, and the margin makes sure its end
    // has been passed.
    Seconds(network->settings().adSeconds + 0.1);
    EXPECT_FALSE(overlay->Screen->activeSelf());
}

struct CaptionCase {
    float secondsLeft;
    const char* text;
};

class AdCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// Seconds are rounded up, so 2.2 reads as 3 and 0.01 still as 1, and the caption reaches 0 only
// when no time is left. Negative values are held at 0.
TEST_P(AdCaptionTest, CountsWholeSecondsUp) {
    EXPECT_EQ(AdOverlay::CaptionText(GetParam().secondsLeft), GetParam().text);
}

// NAN is a case of its own because comparisons with it are false, so a plain test for values below
// zero would let it through.
INSTANTIATE_TEST_SUITE_P(
    Seconds, AdCaptionTest,
    ::testing::Values(CaptionCase{3, "AD \xE2\x80\x94 a stand-in video, 3s left"},
                      CaptionCase{2.2f, "AD \xE2\x80\x94 a stand-in video, 3s left"},
                      CaptionCase{0.01f, "AD \xE2\x80\x94 a stand-in video, 1s left"},
                      CaptionCase{0, "AD \xE2\x80\x94 a stand-in video, 0s left"},
                      CaptionCase{-1, "AD \xE2\x80\x94 a stand-in video, 0s left"},
                      CaptionCase{NAN, "AD \xE2\x80\x94 a stand-in video, 0s left"}));

TEST_F(ScenesTest, ASharedScoreShowsTheToastForAMoment) {
    ASSERT_TRUE(ReachMain());
    ShareToast* toast = Find<ShareToast>();
    ASSERT_NE(toast, nullptr);
    Frames(1);
    EXPECT_FALSE(toast->Toast->activeSelf());
    // The text is shared through the service and not through the toast, so the check covers the
    // path from one to the other.
    engine->Service<ShareSheet>().Share("Vromtune", "I scored 42");
    Frames(1);
    EXPECT_TRUE(toast->Toast->activeSelf());
    EXPECT_EQ(toast->Caption->text(), ClipboardShareSheet::kToast);
    // The margin carries the time past the end of the toast, which has to hide by itself.
    Seconds(ShareToast::kSeconds + 0.1);
    EXPECT_FALSE(toast->Toast->activeSelf());
}

TEST_F(ScenesTest, TheResultStarsLightWhenTheirEffectPlaysAndDimAtTheNextShowing) {
    ASSERT_TRUE(ReachMenu());
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);
    Result& result = *game->UIViewResult;
    // The third argument is the number of stars, so the first two badges should light and the last
    // stay dark.
    result.SetInfo("The Entertainer", 12, 2, 0, game->SongMgr->GetSong(1));
    graph()->ShowView(MainScene::kResultView);
    // The stars play their effects after the view comes up, and the wait is long enough for those
    // that were earned.
    Seconds(2.2);
    std::vector<bool> lit;
    for (GameObject* star : result.ObjectStars)
        lit.push_back(star->GetComponent<EffectBadge>()->isLit());
    EXPECT_EQ(lit, (std::vector<bool>{true, true, false}));
    // The view has to be left and shown again, because the stars are dimmed at a new showing.
    graph()->ShowView(MainScene::kMainMenuView);
    Frames(1);
    result.SetInfo("The Entertainer", 0, 0, 0, game->SongMgr->GetSong(1));
    graph()->ShowView(MainScene::kResultView);
    // Waiting as long as before makes sure that no star lights late, and the dark badges cannot be
    // explained by looking too early.
    Seconds(2.2);
    for (GameObject* star : result.ObjectStars)
        EXPECT_FALSE(star->GetComponent<EffectBadge>()->isLit());
}

// The whole game: a won run of the first song, from its menu cell to the result and home again.
// The result calls the score a new best, and the cell the menu comes back with shows the run's
// stars and best.
TEST_F(ScenesTest, AWonRunsStarsAndBestShowOnTheMenuItReturnsTo) {
    // The packaged songs open with the keys of the build's settings, for this test only.
    struct KeysGone {
        // The keys are set for the whole process, and a failed ASSERT leaves the test at once.
        // Clearing them in a destructor covers that way out too, so they do not reach later tests.
        ~KeysGone() {
            ContentEnvelope::ClearKey();
            ContentEnvelope::ClearPublicKey();
        }
    } keysGone;
    const Settings built = Settings::Load((AssetsDir() / "settings.json").string());
    // Both keys are needed before a song is loaded, one to open its content and one to check its
    // signature.
    ASSERT_TRUE(ContentEnvelope::SetKeyHex(built.contentKey));
    ASSERT_TRUE(ContentEnvelope::SetPublicKeyHex(built.contentPublicKey));
    ASSERT_TRUE(ReachMenu());
    GameMgr* game = GameMgr::Registered();
    ASSERT_NE(game, nullptr);
    MainMenu& menu = *game->UIViewMainMenu;
    ASSERT_NE(menu.GetCell(0), nullptr);
    // A locked cell would not start the song on a press, and the wait below would then run to its
    // limit.
    ASSERT_FALSE(menu.GetCell(0)->IsLocked());
    menu.GetCell(0)->ButtonPlay->Click();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The load works in real time, so the loop is bounded by the clock and each turn gives other
    // threads a millisecond. A failed load ends it early and is reported by the assertion that
    // follows.
    while (game->state() != GameMgr::STATE::TAP_TO_PLAY &&
           game->state() != GameMgr::STATE::LOADING_FAILED &&
           std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(game->state(), GameMgr::STATE::TAP_TO_PLAY);
    // Setting the state directly takes the place of the player's tap.
    game->SetState(GameMgr::STATE::PLAYING);
    for (int i = 0; i < 3; ++i)
        game->GameOnScore(true);  // 1 + 2 + 3
    game->GameWin();
    // The win does not show its result at once, so time has to pass before the state and the view
    // are read.
    Seconds(2.5);
    ASSERT_EQ(game->state(), GameMgr::STATE::RESULT);
    EXPECT_EQ(graph()->currentView(), MainScene::kResultView);
    const Result& result = *game->UIViewResult;
    EXPECT_TRUE(result.ObjectNewBest->activeInHierarchy());
    // The three scores add up to 6, and this is the first recorded run, so 6 is also the best.
    EXPECT_EQ(result.TextBest->text(), "BEST 6");
    // Raises the same event as the result's home button, which the graph answers with the menu.
    GameEventMgr::SendEvent("home_finish");
    Frames(1);
    ASSERT_EQ(graph()->currentView(), MainScene::kMainMenuView);
    // The cell is fetched again and not kept from before the run, because the menu may have built
    // its cells anew on its return.
    SelectSong* cell = menu.GetCell(0);
    ASSERT_NE(cell, nullptr);
    // A won run earns all three stars, so none of the cell's stars may be hidden.
    for (GameObject* star : cell->m_ObjectStars)
        EXPECT_TRUE(star->activeInHierarchy());
    EXPECT_TRUE(cell->TextBest->gameObject().activeInHierarchy());
    EXPECT_EQ(cell->TextBest->text(), "BEST 6");
}

}  // namespace
}  // namespace vt::test
