#include "app/ui/MainMenuView.h"

#include <string>

#include "app/GameplayContent.h"
#include "app/ui/OwnSongsEntry.h"
#include "app/ui/PreviewRelease.h"
#include "app/ui/SongCellLayout.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "gameplay/OverrideFog.h"
#include "gameplay/UICharacter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Light.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "screens/MainMenu.h"
#include "screens/SelectSong.h"
#include "services/LocalNotification.h"

namespace vt {
namespace {

// The menu list's window starts this far below the top of the screen.
constexpr float kListTop = 1180;
// The menu rider bobs 10 units of its parent; the mount makes that a gentle 0.2 units.
constexpr float kMountScale = 0.02f;

Transform& Under(Engine& engine, Transform* parent) {
    if (parent)
        return *parent;
    return engine.CreateGameObject("SongCells").transform();
}

// The rider's close-up: a camera of its own (without the road's fog), a neon rim light, the
// bobbing rider and the sparks that greet each new preview.
void BuildStage(MainMenu& menu, Transform& view) {
    Engine& engine = view.gameObject().engine();
    GameObject& stage = engine.CreateGameObject("MenuStage", &view);
    stage.transform().SetLocalPosition({0, MainMenuView::kStageDepth, 0});
    Transform& at = stage.transform();

    GameObject& cameraObject = engine.CreateGameObject("MenuCamera", &at);
    // From the front right, far enough that the rider sits in the upper third, above the
    // quick-play button.
    cameraObject.transform().SetLocalPosition({3.0f, 1.8f, 4.4f});
    cameraObject.transform().LookAt(at.TransformPoint({0, -0.45f, 0}));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(40);
    camera.SetNearClipPlane(0.1f);
    camera.SetFarClipPlane(15);
    camera.SetBackgroundColor(Style::kNight);
    cameraObject.AddComponent<OverrideFog>();

    GameObject& rim = engine.CreateGameObject("RimLight", &at);
    rim.transform().SetLocalPosition({-1.5f, 1.6f, 1.2f});
    Light& light = rim.AddComponent<Light>(Light::Type::Point);
    light.SetColor(Style::kAccent);
    light.SetRange(6);
    light.SetIntensity(1.4f);

    GameObject& mount = engine.CreateGameObject("RiderMount", &at);
    mount.transform().SetLocalScale(Vector3(kMountScale));
    UICharacter& rider = GameplayContent::BuildMenuRider(engine, &mount.transform());
    rider.transform().SetLocalScale(Vector3(1 / kMountScale));
    menu.UICharacter = &rider;

    ParticleSystem::Settings sparks;
    sparks.burst = 60;
    sparks.speed = 1.8f;
    sparks.lifetime = 0.8f;
    sparks.duration = 0.8f;
    sparks.size = 0.08f;
    sparks.color = Style::kTeal;
    GameObject& particle = engine.CreateGameObject("PreviewSparks", &at);
    particle.transform().SetLocalPosition({0, 0.6f, 0});
    menu.Particle = &particle.AddComponent<ParticleSystem>(sparks);
}

void BuildQuickPlay(MainMenu& menu, Transform& view) {
    Button& quick = UiKit::MakeButton(view, "QuickPlay", "", UiKit::ButtonKind::Primary);
    UiKit::Pin(quick.gameObject(), {0.5f, 1}, {0, -900}, {1000, 200});
    Transform& at = quick.transform();
    UiKit::PinnedLabel(at, "Caption", "\xE2\x96\xB6  QUICK PLAY", Style::kSmallSize,
                       Style::Hex(0xFFFFFF, 0.85f), {0.5f, 1}, {0, -22}, {940, 50});
    menu.QuickPlayTitle = &UiKit::PinnedLabel(at, "Title", "", Style::kLargeSize,
                                              Style::kTextOnAccent, {0.5f, 0}, {0, 30}, {940, 100});
    menu.ButtonQuickPlay = &quick;
}

// The tab selector on the row of the list's label, at its right end: one quiet button per tab,
// the chosen one underlined.
void BuildTabs(MainMenu& menu, Transform& view) {
    constexpr float kWidth = 190;
    constexpr float kStep = 200;
    for (size_t i = 0; i < MainMenu::kTabs.size(); ++i) {
        const Difficulty tab = MainMenu::kTabs[i];
        Button& button = UiKit::MakeButton(view, std::string("Tab") + MainMenu::TabName(tab),
                                           MainMenu::TabName(tab), UiKit::ButtonKind::Quiet, 30);
        const float right = -36 - kStep * static_cast<float>(MainMenu::kTabs.size() - 1 - i);
        UiKit::Pin(button.gameObject(), {1, 1}, {right, -1114}, {kWidth, 60});
        Image& mark = UiKit::Panel(button.transform(), "Chosen", Style::kTeal, {0.5f, 0}, {0, 0},
                                   {kWidth - 40, 6});
        mark.SetRaycastTarget(false);
        menu.ButtonTabs[i] = &button;
        menu.ObjectTabMarks[i] = &mark.gameObject();
    }
}

void BuildList(MainMenu& menu, Transform& view) {
    UiKit::PinnedLabel(view, "SongsLabel", "SONGS", Style::kSmallSize, Style::kTextMuted, {0, 1},
                       {52, -1120}, {400, 56}, TextAlignment::MiddleLeft);
    BuildTabs(menu, view);
    OwnSongsEntry::Build(view);
    GameObject& window = UiKit::Element(view, "SongList");
    UiKit::Fill(window, 36, 36, 36, kListTop);
    window.AddComponent<Image>(Style::kNightDeep);
    ScrollList& list = window.AddComponent<ScrollList>();
    list.SetSpacing(16);
    list.SetPadding(16, 32);
    menu.ScrollView = &list.contentTransform();
    menu.SongTemplate = [](Engine& engine, Transform* parent) -> GameObject& {
        return SongCellLayout::Build(Under(engine, parent), SongCellLayout::Use::MenuCell)
            .gameObject();
    };
    menu.Privacy = [](Engine& engine, Transform* parent) -> GameObject& {
        return SongCellLayout::BuildPrivacyEntry(Under(engine, parent));
    };
}

}  // namespace

MainMenu& MainMenuView::Build(Transform& parent) {
    GameObject& view = UiKit::Element(parent, "MainMenuView");
    Engine& engine = view.engine();
    UiKit::Fill(view);
    MainMenu& menu = view.AddComponent<MainMenu>();
    view.AddComponent<LocalNotification>();
    AudioSource& preview = view.AddComponent<AudioSource>();
    preview.SetLoop(true);
    menu.MainAudio = &preview;
    PreviewRelease& release =
        engine.CreateGameObject("MenuPreviewRelease", &parent).AddComponent<PreviewRelease>();
    release.Preview = &preview;
    release.Menu = &view;
    Transform& at = view.transform();

    UiKit::PinnedLabel(at, "Logo", "VROMTUNE", 96, Style::kText, {0.5f, 1}, {0, -60}, {1000, 120});
    UiKit::Panel(at, "LogoLine", Style::kAccent, {0.5f, 1}, {0, -186}, {360, 8})
        .SetRaycastTarget(false);
    BuildStage(menu, at);
    BuildQuickPlay(menu, at);
    BuildList(menu, at);
    return menu;
}

}  // namespace vt
