#include "app/MainScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/AwayPause.h"
#include "app/GameplayContent.h"
#ifndef VROMTUNE_NO_OWN_SONGS
#include "app/OwnSongs.h"
#endif
#include "app/RoadFraming.h"
#include "app/SettingsApplier.h"
#include "app/SplashScene.h"
#include "app/ui/AdOverlay.h"
#include "app/ui/AdWaitPopupView.h"
#include "app/ui/GiveUpPopupView.h"
#include "app/ui/Icons.h"
#include "app/ui/IngameView.h"
#include "app/ui/LoadingView.h"
#include "app/ui/MainMenuView.h"
#ifndef VROMTUNE_NO_OWN_SONGS
#include "app/ui/OwnSongsEntry.h"
#endif
#include "app/ui/QuitPopupView.h"
#include "app/ui/ResultView.h"
#include "app/ui/RevivalView.h"
#include "app/ui/SaveNoticeView.h"
#include "app/ui/SettingsView.h"
#include "app/ui/ShareToast.h"
#include "app/ui/StartView.h"
#include "app/ui/Style.h"
#include "content/ProfileMgr.h"
#include "content/ProgressSaving.h"
#include "content/SongMgr.h"
#include "content/StreamingAssetLoader.h"
#include "flow/GameEventMgr.h"
#include "flow/GameMgr.h"
#include "flow/Init.h"
#include "flow/ServicesInit.h"
#include "flow/SocialShare.h"
#include "foundations/PlayerActions.h"
#include "gameplay/CameraShake.h"
#include "gameplay/Character.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Scene.h"
#include "platform/graphics/Pictures.h"
#include "platform/ui/FlowGraphController.h"
#include "screens/ControlsInUse.h"
#include "screens/Ingame.h"
#include "screens/Loading.h"
#include "screens/MainMenu.h"
#include "screens/PopupGiveUp.h"
#include "screens/Result.h"
#include "screens/Revival.h"
#include "screens/SaveNotice.h"
#include "services/RemoteConfigFetcher.h"

namespace vt {
namespace {

// The night road's look: violet fog that swallows the far end of the road, where the vehicles
// come from.
void SetUpFog(Engine& engine) {
    RenderSettings& render = engine.Service<RenderSettings>();
    render.fog = true;
    render.fogColor = Style::kFog;
    render.fogStartDistance = 11;
    render.fogEndDistance = 42;
    render.ambientLight = {0.32f, 0.3f, 0.42f, 1};
}

// Behind and above the rider, looking down the road: the rider low on the screen, the boss ahead
// near the middle, the vehicles rising out of the fog.
Camera& BuildCamera(Engine& engine, Transform& world) {
    GameObject& object = engine.CreateGameObject("MainCamera", &world);
    object.SetTag("MainCamera");
    // Far enough back that the five lanes fill most of a portrait screen's width at the rider.
    object.transform().SetPosition(RoadFraming::kCameraPlace);
    object.transform().LookAt({0, 0.3f, 8});
    Camera& camera = object.AddComponent<Camera>();
    camera.SetFieldOfView(60);
    camera.SetNearClipPlane(0.2f);
    camera.SetFarClipPlane(90);
    camera.SetBackgroundColor(Style::kFog);
    // A landscape window sees the road closer.
    object.AddComponent<RoadFraming>();
    object.AddComponent<CameraShake>();
    return camera;
}

// The session's references to everything it drives.
struct Screens {
    MainMenu* menu = nullptr;
    Loading* loading = nullptr;
    Ingame* ingame = nullptr;
    Revival* revival = nullptr;
    Result* result = nullptr;
    PopupGiveUp* giveUp = nullptr;
    SaveNotice* saveNotice = nullptr;
    GameObject* start = nullptr;
};

Screens BuildUi(Scene& scene, FlowGraphController& graph) {
    GameObject& ui = scene.CreateGameObject("UI");
    Transform& at = ui.transform();
    Screens screens;
    screens.start = &StartView::Build(at);
    graph.RegisterView(MainScene::kStartView, *screens.start);
    screens.menu = &MainMenuView::Build(at);
    graph.RegisterView(MainScene::kMainMenuView, screens.menu->gameObject());
    screens.loading = &LoadingView::Build(at);
    graph.RegisterView(MainScene::kLoadingView, screens.loading->gameObject());
    screens.ingame = &IngameView::Build(at);
    graph.RegisterView(MainScene::kIngameView, screens.ingame->gameObject());
    screens.revival = &RevivalView::Build(at);
    graph.RegisterView(MainScene::kRevivalView, screens.revival->gameObject());
    screens.result = &ResultView::Build(at);
    graph.RegisterView(MainScene::kResultView, screens.result->gameObject());
    // Popups over the views, the stand-in ads and the toasts over everything.
    screens.giveUp = &GiveUpPopupView::Build(at);
    SettingsView::Build(at, screens.menu->transform());
#ifndef VROMTUNE_NO_OWN_SONGS
    // The web build leaves the songs folder out: it cannot make songs of its own yet.
    OwnSongsEntry::Build(at, screens.menu->transform());
#endif
    QuitPopupView::Build(at);
    AdWaitPopupView::Build(at);
    AdOverlay::Build(at);
    ShareToast::Build(at);
    screens.saveNotice = &SaveNoticeView::Build(at);
    return screens;
}

}  // namespace

void MainScene::Build(Scene& scene, const SceneSettings& settings) {
    Engine& engine = scene.engine();
    SetUpFog(engine);
    // Keys and controllers count from the scene's first frame on, and so does which of them the
    // player uses.
    engine.Service<PlayerActions>();
    engine.Service<ControlsInUse>();
    // The icons of the screens, drawn once for the whole run of the game.
    if (!engine.Service<Pictures>().Find(Icons::kPlay))
        Icons::AddTo(engine.Service<Pictures>());

    // The road. The camera comes first: start-up switches it off when it wakes.
    GameObject& world = scene.CreateGameObject("World");
    Camera& camera = BuildCamera(engine, world.transform());
    GameplayContent::BuildLights(engine, &world.transform());
    // The player's settings act from the first frame: volumes, calmer flashes.
    scene.CreateGameObject("Settings").AddComponent<SettingsApplier>();
    AudioSource& mainAudio =
        engine.CreateGameObject("MainAudio", &world.transform()).AddComponent<AudioSource>();
    mainAudio.SetBus(AudioBus::Music);
    const GameplayContent::Gameplay gameplay =
        GameplayContent::BuildGameplay(engine, mainAudio, &world.transform());

    // The catalogue and the profile share one song list.
    GameObject& songs = scene.CreateGameObject("Songs");
    SongMgr& songMgr = songs.AddComponent<SongMgr>();
    ProfileMgr& profileMgr = songs.AddComponent<ProfileMgr>();
    profileMgr.SongMgr = &songMgr;
    ProgressSaving& saving = songs.AddComponent<ProgressSaving>();

    StreamingAssetLoader& loader =
        scene.CreateGameObject("StreamingAssetLoader").AddComponent<StreamingAssetLoader>();
    loader.SetConnectivityUrl(settings.connectivityUrl);
    StreamingAssetLoader::Limits limits;
    limits.timeout = std::chrono::milliseconds(
        std::llround(static_cast<double>(settings.downloadTimeoutSeconds) * 1000));
    loader.SetLimits(limits);
#ifndef VROMTUNE_NO_OWN_SONGS
    // The player's own songs follow the catalogue; the loader waits for one still being made and
    // verifies them with the player's own key. A build without the synthesiser (the web's) has
    // none.
    OwnSongs& own = songs.AddComponent<OwnSongs>(settings.soundFont, settings.contentKey, &loader);
    songMgr.OwnSongs = [&own] { return own.songs(); };
    loader.Preparing = [&own](const std::string& url) { return own.Preparing(url); };
    loader.IsOwnSong = [&own](const std::string& url) { return own.Owns(url); };
#endif
    scene.CreateGameObject("SocialShare").AddComponent<SocialShare>().AndroidStoreLink =
        settings.storeUrl;

    // The flow graph hides the views it does not show before any of them starts.
    FlowGraphController& graph =
        scene.CreateGameObject("MainGraph").AddComponent<FlowGraphController>();
    graph.LoadGraph(kFlowGraph);

    GameMgr& game = scene.CreateGameObject("GameMgr").AddComponent<GameMgr>();
    game.MainCamera = &camera;
    game.MainAudio = &mainAudio;
    game.Character = gameplay.character;
    gameplay.character->HitShake = camera.gameObject().GetComponent<CameraShake>();
    // A paused run takes no steering: the drag of a paused finger must not move the rider.
    gameplay.character->IsGamePause = [&game] { return game.IsGamePause(); };
    game.Boss = gameplay.boss;
    game.ObstacleMgr = gameplay.obstacleMgr;
    game.SongMgr = &songMgr;
    game.ProfileMgr = &profileMgr;
    game.AdAppKey = settings.adAppKey;
    // The ad rules count the game's own seconds, so that a run on a fixed clock (headless, or a
    // window of fixed frames) is offered the same ads however fast the machine plays it.
    game.Now = [&engine] {
        return GameMgr::Clock::time_point(std::chrono::duration_cast<GameMgr::Clock::duration>(
            std::chrono::duration<double>(engine.time().unscaledTime())));
    };
    GameEventMgr& router = scene.CreateGameObject("GameEventMgr").AddComponent<GameEventMgr>();
    router.PrivacyUrl = settings.privacyUrl;
    router.Game = &game;

    const Screens screens = BuildUi(scene, graph);
    game.UIViewMainMenu = screens.menu;
    game.UIViewLoading = screens.loading;
    game.UIViewIngame = screens.ingame;
    game.UIViewRevival = screens.revival;
    game.UIViewResult = screens.result;
    // The screens reach the session through its controls only.
    screens.menu->Session = &game;
    // The preview is music, and it waits while the player is away from the window.
    if (AudioSource* preview = screens.menu->MainAudio) {
        preview->SetBus(AudioBus::Music);
        AwayPause& away = preview->gameObject().AddComponent<AwayPause>();
        away.Source = preview;
    }
    screens.menu->Profiles = &profileMgr;
    screens.menu->GameCamera = &camera;
    screens.loading->Session = &game;
    screens.ingame->Session = &game;
    screens.result->Session = &game;
    screens.result->GameCamera = &camera;
    screens.giveUp->Session = &game;
    screens.saveNotice->Saving = &saving;
    screens.saveNotice->WaitWhile = {screens.start, &screens.ingame->gameObject()};
#ifndef VROMTUNE_NO_OWN_SONGS
    // A song of the player's own that comes or goes while the game runs enters or leaves the
    // list, its progress kept by the profile; start-up lists them with the catalogue.
    own.onChanged = [&own, &songMgr, &profileMgr, menu = screens.menu] {
        if (!profileMgr.isLoaded())
            return;
        const SongVector now = own.songs();
        const SongVector before = songMgr.SetOwnSongs(now);
        for (const SongRef& song : now) {
            if (std::find(before.begin(), before.end(), song) == before.end())
                profileMgr.TakeKept(song);
        }
        for (const SongRef& song : before) {
            if (std::find(now.begin(), now.end(), song) == now.end())
                profileMgr.KeepAbsent(*song);
        }
        menu->RefreshSongList(*songMgr.GetSongs());
    };
#endif

    // Start-up: the fetcher listens for the services before they can report.
    GameObject& services = scene.CreateGameObject("Services");
    RemoteConfigFetcher& fetcher = services.AddComponent<RemoteConfigFetcher>();
    fetcher.ServicesReady = &ServicesInit::OnServicesInitCompleted;
    fetcher.ServicesFailed = &ServicesInit::OnServicesInitFailed;
    services.AddComponent<ServicesInit>();
    Init& init = scene.CreateGameObject("Init").AddComponent<Init>();
    init.SongMgr = &songMgr;
    init.ProfileMgr = &profileMgr;
    init.MainGraph = &graph;
    init.UIViewMainMenu = screens.menu;
}

void RegisterScenes(Engine& engine, const SceneSettings& settings) {
    engine.scenes().Register(SplashScene::kName, [](Scene& scene) { SplashScene::Build(scene); });
    engine.scenes().Register(MainScene::kName,
                             [settings](Scene& scene) { MainScene::Build(scene, settings); });
}

}  // namespace vt
