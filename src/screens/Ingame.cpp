#include "screens/Ingame.h"

#include <array>
#include <string_view>

#include "foundations/Config.h"
#include "foundations/PlayerActions.h"
#include "foundations/Utils.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/Text.h"
#include "screens/IngameProgress.h"
#include "screens/SessionControls.h"
#include "screens/ViewKit.h"

namespace vt {
namespace {

constexpr std::array<std::string_view, 6> kComboWords = {"GREAT",     "AWESOME", "BRAVO",
                                                         "FANTASTIC", "SUPERB",  "INCREDIBLE"};
constexpr int kComboWordCount = static_cast<int>(kComboWords.size());

// The combo punch: out by half the size, 0.3 s, ten swings a second, no swing past rest.
constexpr float kPunch = 0.5f;
constexpr float kPunchSeconds = 0.3f;
constexpr int kPunchVibrato = 10;
constexpr float kPunchElasticity = 0;

}  // namespace

std::string Ingame::ComboText(int combo) {
    if (combo < 1)
        return "";
    if (combo <= kComboWordCount)
        return std::string(kComboWords[combo - 1]);
    return std::string(kComboWords.back()) + " +" + std::to_string(combo - kComboWordCount);
}

void Ingame::Start() {
    if (IngameProgress && Session)
        IngameProgress->Run = &Session->run();
    SetCombo(0);
    ViewKit::BindClick(ButtonGiveUp, *this, [this] { OnPauseClicked(); });
}

void Ingame::OnEnable() {
    if (!mIsStarted) {
        mIsStarted = true;
        return;
    }
    // Also brings the button back after the lose delay hid it in the last run.
    if (ButtonGiveUp)
        ViewKit::Show(&ButtonGiveUp->gameObject(), Config::Remote.General.UsePauseButton);
}

void Ingame::SetScore(std::int64_t score) {
    if (TextScore)
        TextScore->SetText(std::to_string(score));
}

void Ingame::SetCombo(int combo) {
    if (!TextCombo)
        return;
    const std::string text = ComboText(combo);
    TextCombo->SetText(text);
    if (text.empty())
        return;
    TweenManager& tweens = engine().Service<TweenManager>();
    Transform& target = TextCombo->transform();
    // The last punch ends at once, so the new one starts from the resting scale.
    tweens.Kill(&target, true);
    tweens.PunchScale(target, Vector3(kPunch), kPunchSeconds, kPunchVibrato, kPunchElasticity)
        .SetEase(Ease::OutSine);
}

void Ingame::InitLife() {
    const int max = Config::Remote.Life.Max;
    // A single life shows no icons; the icons are made once for the view's lifetime.
    if (max < 2 || !ImageLife.empty() || !ObjectLife)
        return;
    for (int i = 0; i < max; ++i) {
        GameObject& icon = engine().Instantiate(ObjectLife, ObjectLifeContainer);
        icon.transform().SetLocalPosition({kLifeSpacing * static_cast<float>(i), 0, 0});
        ImageLife.push_back(icon.GetComponentInChildren<Image>(true));
    }
}

void Ingame::SetLife(int count) {
    const int max = Config::Remote.Life.Max;
    if (max < 2)
        return;
    const Color kept = Utils::HexToColor(kLifeColor);
    const Color lost = Utils::HexToColor(kLifeLostColor);
    for (int i = 0; i < max && i < static_cast<int>(ImageLife.size()); ++i) {
        if (ImageLife[i])
            ImageLife[i]->SetColor(i < count ? kept : lost);
    }
}

void Ingame::ShowTutorial() {
    ViewKit::Show(ObjectTutorial, true);
}

void Ingame::HideTutorial() {
    ViewKit::Show(ObjectTutorial, false);
}

void Ingame::SetPauseButton(bool value) {
    if (ButtonGiveUp)
        ViewKit::Show(&ButtonGiveUp->gameObject(), value);
}

void Ingame::OnPauseClicked() {
    if (Session && Session->CanPause() && !Session->IsGamePause())
        PauseWithPopup();
}

void Ingame::PauseWithPopup() {
    if (Session)
        Session->Pause();
    engine().Service<PopupManager>().Show(kGiveUpPopup);
}

void Ingame::Update() {
    if (TextCountdown && Session) {
        const int left = Session->ResumeCountdown();
        TextCountdown->SetText(left > 0 ? std::to_string(left) : "");
    }
    if (!engine().Service<PlayerActions>().back() || !Config::Remote.General.UsePauseBackKey ||
        !Session)
        return;
    if (Session->ResumeCountdown() > 0) {
        PauseWithPopup();  // not ready yet: back to the pause
    } else if (Session->IsGamePause()) {
        Session->Resume();
        engine().Service<PopupManager>().Hide(kGiveUpPopup);
    } else if (Session->CanPause()) {
        PauseWithPopup();
    }
}

void Ingame::OnApplicationPause(bool paused) {
    if (!paused || !Config::Remote.General.UsePauseButton)
        return;
    if (Session && Session->CanPause() && !Session->IsGamePause())
        PauseWithPopup();
}

}  // namespace vt
