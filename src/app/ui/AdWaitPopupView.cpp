/*
 * Lays out the ad-wait popup and hands PopupLoading the objects it works with: the spinner, the
 * message and the CLOSE button. No click handler is attached and nothing is turned or hidden here.
 */
#include "app/ui/AdWaitPopupView.h"

#include <cmath>
#include <string>

#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "screens/PopupLoading.h"

namespace vt {
namespace {

// A ring of dots fading round the circle: turning it reads as a spinner.
GameObject& BuildSpinner(Transform& at) {
    GameObject& spinner = UiKit::Element(at, "LoadingIcon");
    UiKit::Pin(spinner, {0.5f, 0.5f}, {0, -10}, {180, 180});
    constexpr int kDots = AdWaitPopupView::kSpinnerDots;
    for (int i = 0; i < kDots; ++i) {
        // Divided by kDots, so the last dot stops one step short of the first: with 8 dots the
        // step is 45 degrees, and dot 2 sits at about (0, 70).
        const float angle = 6.2831853f * static_cast<float>(i) / kDots;
        // Divided by kDots - 1, so the fade runs the full way from 0.2 at dot 0 to 1.0 at dot 7.
        // This needs at least two dots.
        const float fade = 0.2f + 0.8f * static_cast<float>(i) / (kDots - 1);
        Color color = Style::kTeal;
        color.a = fade;
        UiKit::Line(spinner.transform(), "Dot" + std::to_string(i), color, {0.5f, 0.5f},
                    {70 * std::cos(angle), 70 * std::sin(angle)}, {30, 30});
    }
    return spinner;
}

}  // namespace

PopupLoading& AdWaitPopupView::Build(Transform& parent) {
    const UiKit::Dialog dialog = UiKit::MakeDialog(parent, "PopupLoading", PopupLoading::kPopupName,
                                                   true, {820, 600}, Style::kTeal);
    PopupLoading& popup = dialog.root.AddComponent<PopupLoading>();
    Transform& at = dialog.panel;
    UiKit::PinnedLabel(at, "Heading", "REWARDED VIDEO", Style::kBodySize, Style::kText, {0.5f, 1},
                       {0, -50}, {780, 80});
    popup.LoadingIcon = &BuildSpinner(at);
    // The popup gets the label's whole object, not its Text. The message and the spinner overlap
    // in the middle of the panel, so only one should be visible at a time.
    popup.LoadingMessage =
        &UiKit::PinnedLabel(at, "LoadingMessage",
                            "No video is available right now.\nPlease try again later.",
                            Style::kSmallSize, Style::kTextMuted, {0.5f, 0.5f}, {0, 30}, {780, 140})
             .gameObject();
    Button& close = UiKit::MakeButton(at, "ButtonClose", "CLOSE", UiKit::ButtonKind::Secondary,
                                      Style::kButtonFontSize);
    UiKit::Pin(close.gameObject(), {0.5f, 0}, {0, 50}, {560, 140});
    popup.ButtonClose = &close;
    return popup;
}

}  // namespace vt
