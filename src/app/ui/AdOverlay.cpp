#include "app/ui/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vt {

std::string AdOverlay::CaptionText(float secondsLeft) {
    // Whole seconds, rounded up, so the count never shows 0 while the ad is still up.
    const float left = std::isfinite(secondsLeft) ? std::max(secondsLeft, 0.0f) : 0.0f;
    // With 2.2 seconds left this gives 3, and a negative time gives 0. Infinity and NaN have
    // already become 0, as converting them to int would be undefined.
    const int seconds = static_cast<int>(std::ceil(left));
    return "AD \xE2\x80\x94 a stand-in video, " + std::to_string(seconds) + "s left";
}

AdOverlay& AdOverlay::Build(Transform& parent) {
    GameObject& root = UiKit::Element(parent, "AdOverlay");
    UiKit::Fill(root);
    AdOverlay& overlay = root.AddComponent<AdOverlay>();
    GameObject& screen = UiKit::Element(root.transform(), "Screen");
    UiKit::Fill(screen);
    screen.AddComponent<Image>(Style::kNightDeep);
    Transform& at = screen.transform();
    Image& badge = UiKit::Panel(at, "Badge", Style::kGold, {0.5f, 0.5f}, {0, 260}, {260, 180});
    badge.SetRaycastTarget(false);
    UiKit::Label(badge.transform(), "Ad", "AD", Style::kTitleSize, Style::kNightDeep);
    // The 0 is only a first text: Update writes the real count in the same pass that shows the
    // screen.
    overlay.Caption = &UiKit::PinnedLabel(at, "Caption", CaptionText(0), Style::kBodySize,
                                          Style::kText, {0.5f, 0.5f}, {0, 40}, {1000, 90});
    overlay.Kind = &UiKit::PinnedLabel(at, "Kind", "", Style::kSmallSize, Style::kTextMuted,
                                       {0.5f, 0.5f}, {0, -60}, {1000, 130});
    overlay.Screen = &screen;
    screen.SetActive(false);
    return overlay;
}

void AdOverlay::Update() {
    // The cast gives null both when no ad service is found and when the service is of another
    // kind. Either way the overlay stays hidden.
    auto* network = dynamic_cast<StandInAdNetwork*>(engine().FindService<AdService>());
    const bool showing = network && network->showing() != StandInAdNetwork::Showing::None;
    if (Screen && Screen->activeSelf() != showing)
        Screen->SetActive(showing);
    // Past this point network is not null, which the label code below relies on.
    if (!showing)
        return;
    if (Caption)
        Caption->SetText(CaptionText(network->secondsLeft()));
    if (Kind) {
        Kind->SetText(network->showing() == StandInAdNetwork::Showing::RewardedVideo
                          ? "REWARDED VIDEO\nwatch to the end for your reward"
                          : "INTERSTITIAL\nthe game goes on in a moment");
    }
}

}  // namespace vt
