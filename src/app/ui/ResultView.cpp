#include "app/ui/ResultView.h"

#include "app/SoundBank.h"

#include <string>

#include "app/ui/EffectBadge.h"
#include "app/ui/RestScale.h"
#include "app/ui/ShapeLayout.h"
#include "app/ui/SongCellLayout.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/Result.h"
#include "screens/SelectSong.h"

namespace vt {
namespace {

constexpr const char* kStar = "\xE2\x98\x85";
// On a landscape window the summary (from the heading down to the score, in the top half of the
// phone's column) comes down, and the buttons with the next song (the bottom half) go up.
constexpr float kLandscapeSummaryDown = 300;
constexpr float kLandscapeActionsUp = 330;

void BuildStars(Result& result, Transform& view) {
    for (int i = 0; i < 3; ++i) {
        // The middle star sits a little higher, like a podium.
        const float x = 230.0f * static_cast<float>(i - 1);
        const float y = i == 1 ? 470.0f : 440.0f;
        GameObject& star = UiKit::Element(view, "Star" + std::to_string(i));
        UiKit::Pin(star, {0.5f, 0.5f}, {x, y}, {200, 200});
        EffectBadge& badge = star.AddComponent<EffectBadge>();
        badge.Effect = &UiKit::Signal(star);
        badge.Glyph =
            &UiKit::Label(star.transform(), "Glyph", kStar, Style::kDisplaySize, Style::kStarDim);
        badge.IdleColor = Style::kStarDim;
        badge.LitColor = Style::kGold;
        star.AddComponent<AudioSource>().SetClip(SoundBank::Star());
        result.ObjectStars.push_back(&star);
    }
}

void BuildScore(Result& result, Transform& view) {
    UiKit::PinnedLabel(view, "ScoreLabel", "SCORE", Style::kSmallSize, Style::kTextMuted,
                       {0.5f, 0.5f}, {0, 290}, {600, 50});
    Text& score = UiKit::PinnedLabel(view, "ObjectScore", "0", Style::kScoreSize, Style::kText,
                                     {0.5f, 0.5f}, {0, 190}, {900, 150});
    AudioSource& counting = score.gameObject().AddComponent<AudioSource>();
    counting.SetClip(SoundBank::Counting());
    counting.SetLoop(true);
    result.ObjectScore = &score.gameObject();
    // On the row of the score's label: the best of the song's tab left, the new best's badge
    // right.
    result.TextBest = &UiKit::PinnedLabel(view, "TextBest", "", Style::kSmallSize, Style::kGold,
                                          {0.5f, 0.5f}, {-330, 290}, {300, 56});
    Text& badge =
        UiKit::Badge(view, "ObjectNewBest", Result::kNewBestText, Style::kSmallSize, Style::kTeal,
                     Style::kNightDeep, {0.5f, 0.5f}, {330, 290}, {300, 64});
    GameObject& badgeObject = badge.transform().parent()->gameObject();
    badgeObject.SetActive(false);
    result.ObjectNewBest = &badgeObject;
}

// Places a button by its centre and ties it to a named event rather than a callback. The flows
// below drop the returned reference, so the event name is what a press is known by.
Button& EventButton(Transform& at, const std::string& name, const std::string& caption,
                    UiKit::ButtonKind kind, const char* event, Vector2 offset, Vector2 size) {
    Button& button = UiKit::MakeButton(at, name, caption, kind, Style::kButtonFontSize);
    UiKit::Pin(button.gameObject(), {0.5f, 0.5f}, offset, size);
    button.SetClickEvent(event);
    return button;
}

// The controls of a run with stars still to win: retry first.
GameObject& BuildFlow1(Transform& view) {
    GameObject& flow = UiKit::Element(view, "ObjectFlow1");
    UiKit::Pin(flow, {0.5f, 0.5f}, {0, -90}, {1000, 340});
    Transform& at = flow.transform();
    using Kind = UiKit::ButtonKind;
    // The big button spans -5 to 165 and the small ones -160 to -20, all within the flow's 340
    // units. The small pair, 410 wide at -215 and 215, ends at -420 and 420, flush with the
    // 840-unit button, with 20 units between them.
    EventButton(at, "ButtonRetry", "\xE2\x86\xBB  RETRY", Kind::Primary, "game_retry", {0, 80},
                {840, 170});
    EventButton(at, "ButtonShare", "SHARE", Kind::Secondary, "share", {-215, -90}, {410, 140});
    EventButton(at, "ButtonHome", "HOME", Kind::Secondary, "home_finish", {215, -90}, {410, 140});
    return flow;
}

// The controls of a three-star run: share it first.
GameObject& BuildFlow2(Transform& view) {
    GameObject& flow = UiKit::Element(view, "ObjectFlow2");
    UiKit::Pin(flow, {0.5f, 0.5f}, {0, -90}, {1000, 340});
    Transform& at = flow.transform();
    using Kind = UiKit::ButtonKind;
    // The event names and slots are those of the first flow, with share and retry exchanged, so
    // handling a press needs no knowledge of which flow is up.
    EventButton(at, "ButtonShare", "SHARE YOUR SCORE", Kind::Primary, "share", {0, 80}, {840, 170});
    EventButton(at, "ButtonRetry", "RETRY", Kind::Secondary, "game_retry", {-215, -90}, {410, 140});
    EventButton(at, "ButtonHome", "HOME", Kind::Secondary, "home_finish", {215, -90}, {410, 140});
    return flow;
}

void BuildSuggestion(Result& result, Transform& view) {
    // Over the cell's left end, wherever the cell is: it is centred on the screen, so the label
    // is placed from the middle too (a label at the screen's edge drifts away on a wide window).
    constexpr float kCellWidth = 1000;
    constexpr float kLabelWidth = 400;
    // The x offset is (400 - 1000) / 2 + 12 = -288, which puts the label's left edge at -488, 12
    // units in from the cell's edge at -500.
    UiKit::PinnedLabel(view, "NextLabel", "UP NEXT", Style::kSmallSize, Style::kTextMuted,
                       {0.5f, 0},
                       {(kLabelWidth - kCellWidth) / 2 + 12, 280 + Style::kCellHeight + 12},
                       {kLabelWidth, 56}, TextAlignment::MiddleLeft);
    SelectSong& cell = SongCellLayout::Build(view, SongCellLayout::Use::Suggestion);
    UiKit::Pin(cell.gameObject(), {0.5f, 0}, {0, 280}, {kCellWidth, Style::kCellHeight});
    // The pin puts the pivot at the bottom; the press animation scales about the middle.
    UiKit::Rect(cell.gameObject()).SetPivot({0.5f, 0.5f});
    // With the pivot in the middle, the position is that of the cell's centre: half a cell above
    // its bottom edge at 280.
    cell.transform().SetLocalPosition({0, 280 + Style::kCellHeight / 2, 0});
    cell.gameObject().AddComponent<RestScale>();
    result.SuggestSong = &cell.gameObject();
}

// An upright phone: one column, the run's summary above what to do next. A landscape window: the
// summary in the middle of the left half, the buttons and the next song in the middle of the
// right half, each moved up or down so that it sits in the middle of the screen's height.
void Arrange(GameObject& summary, GameObject& actions, Vector2 canvas) {
    if (!ShapeLayout::IsLandscape(canvas)) {
        UiKit::Fill(summary);
        UiKit::Fill(actions);
        return;
    }
    UiKit::Fill(summary, 0, -kLandscapeSummaryDown, 0, kLandscapeSummaryDown);
    UiKit::Rect(summary).SetAnchors({0, 0}, {0.5f, 1});
    UiKit::Fill(actions, 0, kLandscapeActionsUp, 0, -kLandscapeActionsUp);
    UiKit::Rect(actions).SetAnchors({0.5f, 0}, {1, 1});
}

}  // namespace

Result& ResultView::Build(Transform& parent) {
    GameObject& view = UiKit::Element(parent, "ResultView");
    UiKit::Fill(view);
    view.AddComponent<Image>(Style::kNight);
    Result& result = view.AddComponent<Result>();
    GameObject& summary = UiKit::Element(view.transform(), "Summary");
    GameObject& actions = UiKit::Element(view.transform(), "Actions");
    Transform& top = summary.transform();
    // Placed from the middle with the stars and the score, so that a taller phone keeps them
    // together.
    UiKit::PinnedLabel(top, "Heading", "RESULT", Style::kSmallSize, Style::kAccent, {0.5f, 0.5f},
                       {0, 862}, {600, 56});
    result.ObjectTitle = &UiKit::PinnedLabel(top, "ObjectTitle", "", Style::kLargeSize,
                                             Style::kText, {0.5f, 0.5f}, {0, 745}, {1000, 150});
    BuildStars(result, top);
    BuildScore(result, top);
    Transform& next = actions.transform();
    result.ObjectFlow1 = &BuildFlow1(next);
    result.ObjectFlow2 = &BuildFlow2(next);
    result.ObjectFlow2->SetActive(false);
    BuildSuggestion(result, next);
    view.AddComponent<ShapeLayout>().Arrange = [&summary, &actions](Vector2 canvas) {
        Arrange(summary, actions, canvas);
    };
    return result;
}

}  // namespace vt
