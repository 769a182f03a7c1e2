#include "app/ui/MainMenuView.h"

#include <algorithm>
#include <string>

#include "app/GameplayContent.h"
#include "app/ui/Icons.h"
#include "app/ui/PreviewRelease.h"
#include "app/ui/ShapeLayout.h"
#include "app/ui/SongCellLayout.h"
#include "app/ui/StageFraming.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "gameplay/OverrideFog.h"
#include "gameplay/UICharacter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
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

// On an upright phone the song column starts this far below the top of the screen, under the
// quick-play button; on a landscape window it takes the right half from near the top.
constexpr float kColumnTop = 1100;
constexpr float kLandscapeColumnTop = 170;
// The list's window starts this far below the top of its column, under the label and the tabs.
constexpr float kListTop = 80;
// On a landscape window the column is no wider than a phone's list.
constexpr float kColumnWidth = 1080;
constexpr float kQuickPlayWidth = 1000;
constexpr float kQuickPlayTop = 900;
// The stage camera's field of view, degrees (vertical), and the point of the stage it looks at.
constexpr float kStageFieldOfView = 40;
constexpr Vector3 kStageAim{0, -0.45f, 0};
// On a landscape window the quick-play button sits lower, under the larger rider.
constexpr float kLandscapeQuickPlayTop = 1240;
// The rider stands in the room between the buttons along the top and the quick-play button,
// taking this share of its height.
constexpr float kRoomTop = 260;
constexpr float kRiderShare = 0.6f;
// The menu rider bobs 10 units of its parent; the mount makes that a gentle 0.2 units.
constexpr float kMountScale = 0.02f;

// What the menu re-places for the shape of the screen.
struct MenuParts {
    GameObject* logo = nullptr;
    GameObject* logoLine = nullptr;
    GameObject* quickPlay = nullptr;
    GameObject* column = nullptr;
    Transform* stage = nullptr;
    Transform* stageCamera = nullptr;
    Transform* rider = nullptr;
};

// Where the rider is on the stage and how tall, from its models.
StageFraming::Subject RiderOnStage(const Transform& stage, const Transform& rider) {
    Vector3 low(1e9f), high(-1e9f);
    const Matrix4 toStage = stage.worldToLocalMatrix();
    for (const MeshRenderer* part :
         rider.gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
        const Matrix4 place = toStage * part->transform().localToWorldMatrix();
        for (const Vector3& point : part->mesh()->positions) {
            const Vector3 at(place * Vector4(point, 1));
            low = glm::min(low, at);
            high = glm::max(high, at);
        }
    }
    if (low.x > high.x)
        return {{0, 0, 0}, 1};
    return {(low + high) / 2.0f, high.y - low.y};
}

Transform& Under(Engine& engine, Transform* parent) {
    if (parent)
        return *parent;
    return engine.CreateGameObject("SongCells").transform();
}

// The rider's close-up: a camera of its own (without the road's fog), a neon rim light, the
// bobbing rider and the sparks that greet each new preview.
void BuildStage(MainMenu& menu, Transform& view, MenuParts& parts) {
    Engine& engine = view.gameObject().engine();
    GameObject& stage = engine.CreateGameObject("MenuStage", &view);
    stage.transform().SetLocalPosition({0, MainMenuView::kStageDepth, 0});
    Transform& at = stage.transform();

    GameObject& cameraObject = engine.CreateGameObject("MenuCamera", &at);
    // From the front right, far enough that the rider sits in the upper third, above the
    // quick-play button.
    cameraObject.transform().SetLocalPosition({3.0f, 1.8f, 4.4f});
    cameraObject.transform().LookAt(at.TransformPoint(kStageAim));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(kStageFieldOfView);
    parts.stage = &at;
    parts.stageCamera = &cameraObject.transform();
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
    parts.rider = &rider.transform();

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

void BuildQuickPlay(MainMenu& menu, Transform& view, MenuParts& parts) {
    Button& quick = UiKit::MakeButton(view, "QuickPlay", "", UiKit::ButtonKind::Primary);
    UiKit::Pin(quick.gameObject(), {0.5f, 1}, {0, -kQuickPlayTop}, {kQuickPlayWidth, 200});
    parts.quickPlay = &quick.gameObject();
    Transform& at = quick.transform();
    // The play icon, then the caption, in the middle of the top line.
    UiKit::Icon(at, "Icon", Icons::kPlay, Style::Hex(0xFFFFFF, 0.85f), {0.5f, 1}, {-130, -26},
                {42, 42});
    UiKit::PinnedLabel(at, "Caption", "QUICK PLAY", Style::kSmallSize, Style::Hex(0xFFFFFF, 0.85f),
                       {0.5f, 1}, {20, -22}, {260, 50});
    menu.QuickPlayTitle = &UiKit::PinnedLabel(at, "Title", "", Style::kHeadingSize,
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
                                           MainMenu::TabName(tab), UiKit::ButtonKind::Quiet,
                                           Style::kCaptionSize);
        const float right = -36 - kStep * static_cast<float>(MainMenu::kTabs.size() - 1 - i);
        UiKit::Pin(button.gameObject(), {1, 1}, {right, -14}, {kWidth, 60});
        Image& mark = UiKit::Line(button.transform(), "Chosen", Style::kTeal, {0.5f, 0}, {0, 4},
                                  {kWidth - 60, 6});
        menu.ButtonTabs[i] = &button;
        menu.ObjectTabMarks[i] = &mark.gameObject();
    }
}

// The song column: the list's label and the tabs over the scrolling list, placed as one by the
// menu's arrangement.
void BuildList(MainMenu& menu, Transform& view, MenuParts& parts) {
    GameObject& column = UiKit::Element(view, "SongColumn");
    parts.column = &column;
    Transform& at = column.transform();
    UiKit::PinnedLabel(at, "SongsLabel", "SONGS", Style::kSmallSize, Style::kTextMuted, {0, 1},
                       {52, -20}, {400, 56}, TextAlignment::MiddleLeft);
    BuildTabs(menu, at);
    GameObject& window = UiKit::Element(at, "SongList");
    UiKit::Fill(window, 36, 36, 36, kListTop);
    window.AddComponent<Image>(Style::kNightDeep).SetCornerRadius(Style::kCellRadius);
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

// An upright phone: everything in one column, the list under the quick-play button. A landscape
// window: the name, the rider and the quick-play button in the middle of the left half, the song
// column of a phone's width in the middle of the right half; the stage camera moves sideways so
// that the rider stands over the quick-play button.
void Arrange(const MenuParts& parts, Vector2 canvas) {
    const bool landscape = ShapeLayout::IsLandscape(canvas);
    const float left = landscape ? 0.25f : 0.5f;
    for (GameObject* part : {parts.logo, parts.logoLine, parts.quickPlay}) {
        RectTransform& rect = UiKit::Rect(*part);
        rect.SetAnchors({left, 1}, {left, 1});
        rect.SetPivot({0.5f, 1});
    }
    // The half's width, less a margin on both sides.
    const float half = canvas.x / 2 - 2 * Style::kMargin;
    RectTransform& quick = UiKit::Rect(*parts.quickPlay);
    quick.SetSizeDelta({landscape ? std::min(kQuickPlayWidth, half) : kQuickPlayWidth, 200});
    quick.SetAnchoredPosition({0, landscape ? -kLandscapeQuickPlayTop : -kQuickPlayTop});
    RectTransform& column = UiKit::Rect(*parts.column);
    if (landscape) {
        const float width = std::min(kColumnWidth, half);
        column.SetAnchors({0.75f, 0}, {0.75f, 1});
        column.SetPivot({0.5f, 0.5f});
        column.SetOffsets({-width / 2, 0}, {width / 2, -kLandscapeColumnTop});
    } else {
        UiKit::Fill(*parts.column, 0, 0, 0, kColumnTop);
    }
    // The rider in the room above the quick-play button: on a landscape window in the middle of
    // the left half, where it stands larger.
    const float quickTop = landscape ? kLandscapeQuickPlayTop : kQuickPlayTop;
    const float room = quickTop - kRoomTop;
    const Vector2 at{left, (kRoomTop + room / 2) / canvas.y};
    const Vector3 place = StageFraming::Place(
        RiderOnStage(*parts.stage, *parts.rider), parts.stageCamera->localRotation(),
        kStageFieldOfView, canvas.x / canvas.y, at, kRiderShare * room / canvas.y);
    parts.stageCamera->SetLocalPosition(place);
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

    MenuParts parts;
    parts.logo = &UiKit::PinnedLabel(at, "Logo", "VROMTUNE", Style::kTitleSize, Style::kText,
                                     {0.5f, 1}, {0, -60}, {1000, 120})
                      .gameObject();
    Image& line = UiKit::Line(at, "LogoLine", Style::kAccent, {0.5f, 1}, {0, -186}, {360, 8});
    parts.logoLine = &line.gameObject();
    BuildStage(menu, at, parts);
    BuildQuickPlay(menu, at, parts);
    BuildList(menu, at, parts);
    view.AddComponent<ShapeLayout>().Arrange = [parts](Vector2 canvas) { Arrange(parts, canvas); };
    return menu;
}

}  // namespace vt
