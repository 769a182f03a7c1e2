#include "app/ui/IngameView.h"

#include "app/SoundBank.h"

#include <string>

#include "app/ui/EffectBadge.h"
#include "app/ui/FitRow.h"
#include "app/ui/FitText.h"
#include "app/ui/Pulse.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "screens/Ingame.h"
#include "screens/IngameProgress.h"

namespace vt {
namespace {

// Written as UTF-8 bytes, so the glyph does not depend on the encoding of the source file.
constexpr const char* kStar = "\xE2\x98\x85";

void BuildTopLeft(Ingame& hud, Transform& view) {
    Button& pause = UiKit::MakeButton(view, "ButtonGiveUp", "II", UiKit::ButtonKind::Secondary,
                                      Style::kBodySize);
    UiKit::Pin(pause.gameObject(), {0, 1}, {40, -40}, {130, 130});
    hud.ButtonGiveUp = &pause;

    UiKit::PinnedLabel(view, "LifeHeart", "\xE2\x99\xA5", Style::kBodySize, Style::kAccent, {0, 1},
                       {40, -196}, {60, 60});
    GameObject& lives = UiKit::Element(view, "Lives");
    UiKit::Pin(lives, {0, 1}, {112, -206}, {96, 40});
    // Scaled about its middle left, so that a shrunk row stays on the heart's line.
    UiKit::Rect(lives).SetPivot({0, 0.5f});
    UiKit::Rect(lives).SetAnchoredPosition({112, -226});
    FitRow& row = lives.AddComponent<FitRow>();
    row.MaxWidth = IngameView::kLivesRoom;
    hud.ObjectLifeContainer = &lives.transform();
    // One pip per life, placed by the HUD at 110 units from the one before.
    hud.ObjectLife = [](Engine& engine, Transform* parent) -> GameObject& {
        Transform& under = parent ? *parent : engine.CreateGameObject("Lives").transform();
        GameObject& pip = UiKit::Element(under, "Life");
        RectTransform& rect = UiKit::Rect(pip);
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetPivot({0, 0.5f});
        rect.SetSizeDelta({96, 40});
        Image& image = pip.AddComponent<Image>(Color::White());
        image.SetRaycastTarget(false);
        image.SetCornerRadius(Style::kPillRadius);
        return pip;
    };
}

// The score in the top right corner, clear of the lives on the left and of the progress bar
// below; it shrinks as it gains digits rather than run out of its box.
void BuildScore(Ingame& hud, Transform& view) {
    UiKit::PinnedLabel(view, "ScoreLabel", "SCORE", Style::kSmallSize, Style::kTextMuted, {1, 1},
                       {-40, -48}, {IngameView::kScoreWidth, 50}, TextAlignment::MiddleRight);
    Text& score =
        UiKit::PinnedLabel(view, "TextScore", "0", Style::kScoreSize, Style::kText, {1, 1},
                           {-40, -100}, {IngameView::kScoreWidth, 150}, TextAlignment::MiddleRight);
    hud.TextScore = &score;
    // Narrower than the screen, so that it stays clear of the stars along the right edge; the
    // word shrinks rather than run off it as its number grows.
    // Its punch makes it half as large again for a moment: it fits so that even then it stays
    // within the middle's width.
    hud.TextCombo = &UiKit::PinnedLabel(view, "TextCombo", "", Style::kTitleSize, Style::kGold,
                                        {0.5f, 0.5f}, {0, 430},
                                        {IngameView::kComboWidth / IngameView::kComboPunch, 130});
    hud.TextComboCount =
        &UiKit::PinnedLabel(view, "TextComboCount", "", Style::kLargeSize, Style::kGold,
                            {0.5f, 0.5f}, {0, 330}, {IngameView::kComboWidth, 90});
    hud.TextComboCount->gameObject().SetActive(false);
    hud.TextCountdown = &UiKit::PinnedLabel(view, "TextCountdown", "", Style::kDisplaySize,
                                            Style::kText, {0.5f, 0.5f}, {0, 120}, {600, 260});
    // The first perfect or hit of the first song, named on a dark chip over the road below the
    // combo.
    Text& coach = UiKit::PinnedLabel(view, "TextCoach", "", Style::kBodySize, Style::kText,
                                     {0.5f, 0.5f}, {0, 210}, {IngameView::kComboWidth, 130});
    coach.GetComponent<FitText>()->MaxLines = 2;
    Image& chip = coach.gameObject().AddComponent<Image>(Style::Hex(0x04050F, 0.6f));
    chip.SetRaycastTarget(false);
    chip.SetCornerRadius(Style::kPanelRadius);
    coach.gameObject().SetActive(false);
    hud.TextCoach = &coach;
}

void AddStar(IngameProgress& progress, Transform& bar, int index) {
    const float along =
        IngameProgress::StarThreshold(index) * IngameView::kBarLength - IngameView::kBarLength / 2;
    GameObject& star = UiKit::Element(bar, "Star" + std::to_string(index));
    UiKit::Pin(star, {0.5f, 0.5f}, {-66, along}, {70, 70});
    EffectBadge& badge = star.AddComponent<EffectBadge>();
    badge.Effect = &UiKit::Signal(star);
    badge.Glyph =
        &UiKit::Label(star.transform(), "Glyph", kStar, Style::kLargeSize, Style::kStarDim);
    badge.IdleColor = Style::kStarDim;
    badge.LitColor = Style::kGold;
    progress.Stars.push_back(badge.Effect);
}

void BuildProgress(Ingame& hud, Transform& view) {
    GameObject& holder = UiKit::Element(view, "IngameProgress");
    UiKit::Pin(holder, {1, 0.5f}, {-56, 120}, {28, IngameView::kBarLength});
    IngameProgress& progress = holder.AddComponent<IngameProgress>();
    holder.AddComponent<AudioSource>().SetClip(SoundBank::Star());
    Transform& at = holder.transform();
    ProgressBar& bar = UiKit::Bar(at, "ProgessBar", Style::Hex(0xFFFFFF, 0.18f), Style::kTeal,
                                  FillDirection::BottomToTop);
    UiKit::Fill(bar.gameObject());
    progress.ProgessBar = &bar;
    // Ascending order matters: AddStar appends, so an entry's place in Stars equals the index its
    // threshold was taken from.
    for (int i = 0; i < 3; ++i)
        AddStar(progress, at, i);
    // The marker: a diamond that rides the bar's tip.
    GameObject& flyer = UiKit::Element(at, "Flyer");
    // Starts at the bottom end, -250, which is zero progress. Turned by 45 degrees, the 46-unit
    // square is about 65 units across, wider than the 28-unit bar under it.
    UiKit::Pin(flyer, {0.5f, 0.5f}, {0, -IngameView::kBarLength / 2}, {46, 46});
    flyer.transform().SetLocalEulerAngles({0, 0, 45});
    flyer.AddComponent<Image>(Style::kText).SetRaycastTarget(false);
    progress.Flyer = &UiKit::Signal(flyer);
    hud.IngameProgress = &progress;
}

// Before the first tap: the song's name over a panel with the call to start, the controls in
// use and what a perfect is.
void BuildTutorial(Ingame& hud, Transform& view) {
    hud.TextSongName =
        &UiKit::PinnedLabel(view, "TextSongName", "", Style::kHeadingSize, Style::kText,
                            {0.5f, 0.5f}, {0, 160}, {IngameView::kComboWidth, 120});
    hud.TextSongName->gameObject().SetActive(false);
    GameObject& hint = UiKit::Element(view, "ObjectTutorial");
    UiKit::Pin(hint, {0.5f, 0.5f}, {0, -170}, {920, 330});
    Image& panel = hint.AddComponent<Image>(Style::Hex(0x04050F, 0.6f));
    panel.SetRaycastTarget(false);
    panel.SetCornerRadius(Style::kPanelRadius);
    Transform& at = hint.transform();
    Text& tap =
        UiKit::PinnedLabel(at, "Tap", Ingame::TapText(ControlsInUse::Kind::Touch),
                           Style::kLargeSize, Style::kText, {0.5f, 1}, {0, -24}, {880, 100});
    hint.AddComponent<Pulse>().Target = &tap;
    hud.TextTapToRide = &tap;
    hud.TextControls =
        &UiKit::PinnedLabel(at, "Controls", Ingame::ControlsText(ControlsInUse::Kind::Touch),
                            Style::kBodySize, Style::kText, {0.5f, 1}, {0, -136}, {880, 76});
    UiKit::PinnedLabel(at, "Perfect", Ingame::kPerfectHint, Style::kSmallSize, Style::kGold,
                       {0.5f, 0}, {0, 28}, {880, 70});
    hud.ObjectTutorial = &hint;
}

}  // namespace

Ingame& IngameView::Build(Transform& parent) {
    GameObject& view = UiKit::Element(parent, "IngameView");
    UiKit::Fill(view);
    Ingame& hud = view.AddComponent<Ingame>();
    Transform& at = view.transform();
    BuildTopLeft(hud, at);
    BuildScore(hud, at);
    BuildProgress(hud, at);
    BuildTutorial(hud, at);
    // Hidden until a run waits for its first touch.
    hud.ObjectTutorial->SetActive(false);
    return hud;
}

}  // namespace vt
