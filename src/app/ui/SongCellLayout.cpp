#include "app/ui/SongCellLayout.h"

#include <string>

#include "app/ui/FitText.h"
#include "app/ui/Icons.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/SelectSong.h"

namespace vt {
namespace {

constexpr const char* kStar = "\xE2\x98\x85";  // a filled star

// The cell's rectangle: its height for the list, stretched across the list's width.
void PlaceAsRow(GameObject& element, float height) {
    RectTransform& rect = UiKit::Rect(element);
    rect.SetAnchors({0, 1}, {1, 1});
    // With the pivot in the middle, moving down by half the height puts the top edge on the
    // parent's top: a height of 170 gives -85. The zero width in the size keeps the row as wide as
    // its parent.
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({0, height});
    rect.SetAnchoredPosition({0, -height / 2});
}

// The cell's parts, from its left edge (the cell is the list's width, 1008 units on every
// screen): the title along the top; the stars, the tag badge, the preview control and the best
// score along the bottom; the play face or the wider unlock face on the right, clear of all of
// them. A song that cannot be played shows its reason along the bottom instead.
constexpr float kInset = 40;
constexpr float kTitleWidth = 600;
constexpr float kTagLeft = 224;
constexpr float kTagWidth = 190;
constexpr float kListenLeft = 430;
constexpr float kListenWidth = 200;
constexpr float kBestLeft = 646;
constexpr float kBestWidth = 180;
constexpr float kFaceRight = 28;
constexpr float kFaceHeight = 118;
constexpr float kPlayWidth = 150;
constexpr float kUnlockWidth = 330;
constexpr float kCellWidth = 1008;

void AddStars(SelectSong& cell, Transform& at) {
    GameObject& container = UiKit::Element(at, "Stars");
    UiKit::Pin(container, {0, 0}, {kInset, 22}, {168, 56});
    for (int i = 0; i < 3; ++i) {
        const Vector2 place{56.0f * static_cast<float>(i), 0};
        UiKit::PinnedLabel(container.transform(), "StarDim" + std::to_string(i), kStar,
                           Style::kBodySize, Style::kStarDim, {0, 0}, place, {56, 56});
        Text& lit = UiKit::PinnedLabel(container.transform(), "Star" + std::to_string(i), kStar,
                                       Style::kBodySize, Style::kGold, {0, 0}, place, {56, 56});
        cell.m_ObjectStars[i] = &lit.gameObject();
    }
    cell.ObjectStarContainer = &container;
    // With the stars, so that a locked cell hides it with them; on the row's free end, past the
    // preview control.
    cell.TextBest = &UiKit::PinnedLabel(container.transform(), "Best", "", Style::kSmallSize,
                                        Style::kGold, {0, 0}, {kBestLeft - kInset, -4},
                                        {kBestWidth, 64}, TextAlignment::MiddleLeft);
}

void AddTag(SelectSong& cell, Transform& at) {
    Text& text = UiKit::Badge(at, "Tag", "", Style::kCaptionSize, Style::kTeal, Style::kNightDeep,
                              {0, 0}, {kTagLeft, 27}, {kTagWidth, 46});
    cell.ObjectTag = &text.transform().parent()->gameObject();
    cell.ObjectTagText = &text;
}

// The play face: the play icon on the accent; the unlock face: a padlock over "LOCKED", a video
// before "WATCH A VIDEO".
void AddFaces(SelectSong& cell, Transform& at) {
    Image& play = UiKit::Panel(at, "Play", Style::kAccent, {1, 0.5f}, {-kFaceRight, 0},
                               {kPlayWidth, kFaceHeight}, Style::kButtonRadius);
    UiKit::Icon(play.transform(), "Icon", Icons::kPlay, Style::kTextOnAccent, {0.5f, 0.5f}, {0, 0},
                {64, 64});
    cell.ObjectPlay = &play.gameObject();

    Image& unlock = UiKit::Panel(at, "Unlock", Style::kPanelRaised, {1, 0.5f}, {-kFaceRight, 0},
                                 {kUnlockWidth, kFaceHeight}, Style::kButtonRadius);
    Transform& face = unlock.transform();
    UiKit::Icon(face, "LockIcon", Icons::kLock, Style::kTextMuted, {0.5f, 1}, {-70, -12}, {36, 36});
    UiKit::PinnedLabel(face, "Locked", "LOCKED", Style::kCaptionSize, Style::kTextMuted, {0.5f, 1},
                       {22, -10}, {150, 40});
    UiKit::Icon(face, "VideoIcon", Icons::kVideo, Style::kGold, {0, 0}, {18, 18}, {48, 48});
    cell.ObjectWatchAds =
        &UiKit::PinnedLabel(face, "WatchAds", SelectSong::kWatchAdsText, Style::kSmallSize,
                            Style::kGold, {1, 0}, {-14, 14}, {kUnlockWidth - 84, 56});
    cell.ObjectUnlock = &unlock.gameObject();
}

// Why a song cannot be played, in full: up to three lines along the bottom right of the tag
// badge, where the preview and the play face of a playable song are.
void AddReason(SelectSong& cell, Transform& at) {
    Text& reason = UiKit::PinnedLabel(at, "Reason", "", Style::kSmallSize, Style::kDanger, {0, 0},
                                      {kListenLeft, 8}, {kCellWidth - kListenLeft - kFaceRight, 90},
                                      TextAlignment::MiddleLeft);
    reason.GetComponent<FitText>()->MaxLines = 3;
    reason.gameObject().SetActive(false);
    cell.TextReason = &reason;
}

// The preview control: asks the cell for its song's preview, and says so while it plays.
void AddListen(SelectSong& cell, Transform& at) {
    Button& listen = UiKit::MakeButton(at, "Listen", SelectSong::kListenText,
                                       UiKit::ButtonKind::Quiet, Style::kSmallSize);
    UiKit::Pin(listen.gameObject(), {0, 0}, {kListenLeft, 16}, {kListenWidth, 64});
    SelectSong* owner = &cell;
    listen.onClick().Subscribe([owner] { owner->Listen(); });
    cell.ObjectListen = &listen.gameObject();
    cell.TextListen = listen.GetComponentInChildren<Text>(true);
}

}  // namespace

SelectSong& SongCellLayout::Build(Transform& parent, Use use) {
    GameObject& root = UiKit::Element(parent, "SongCell");
    PlaceAsRow(root, Style::kCellHeight);
    root.AddComponent<Image>(Style::kPanel).SetCornerRadius(Style::kCellRadius);
    Button& button = root.AddComponent<Button>();
    SelectSong& cell = root.AddComponent<SelectSong>();
    Transform& at = root.transform();
    UiKit::Line(at, "Edge", Style::kAccent, {0, 0.5f}, {12, 0}, {8, Style::kCellHeight - 60});
    cell.Title = &UiKit::PinnedLabel(at, "Title", "", Style::kBodySize, Style::kText, {0, 1},
                                     {kInset, -12}, {kTitleWidth, 56}, TextAlignment::MiddleLeft);
    AddStars(cell, at);
    AddTag(cell, at);
    AddFaces(cell, at);
    AddReason(cell, at);
    if (use == Use::MenuCell) {
        AddListen(cell, at);
        cell.ButtonPlay = &button;
    }
    return cell;
}

GameObject& SongCellLayout::BuildPrivacyEntry(Transform& parent) {
    Button& entry = UiKit::MakeButton(parent, "Privacy", "Privacy policy", UiKit::ButtonKind::Quiet,
                                      Style::kSmallSize);
    PlaceAsRow(entry.gameObject(), kPrivacyHeight);
    entry.SetClickEvent("privacy");
    return entry.gameObject();
}

}  // namespace vt
