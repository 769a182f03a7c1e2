/*
 * Builds the view that offers to continue a lost run and returns its Revival component with its
 * parts already set. The scrim and the Revival share the root, and the labels, bars and buttons
 * are placed from the view's centre, so the column keeps its spacing on any screen shape. No press
 * is handled here: the buttons get event names, and Revival gets pointers to the parts that
 * change.
 */
#include "app/ui/RevivalView.h"

#include "app/ui/Icons.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "screens/Revival.h"

namespace vt {

Revival& RevivalView::Build(Transform& parent) {
    GameObject& view = UiKit::Element(parent, "RevivalView");
    UiKit::Fill(view);
    view.AddComponent<Image>(Style::kScrim);
    Revival& revival = view.AddComponent<Revival>();
    Transform& at = view.transform();

    UiKit::PinnedLabel(at, "Heading", "OUT OF LIVES", Style::kHeadingSize, Style::kText,
                       {0.5f, 0.5f}, {0, 520}, {1000, 120});
    ProgressBar& completion = UiKit::Bar(at, "ProgressBar", Style::kPanelRaised, Style::kTeal);
    UiKit::Pin(completion.gameObject(), {0.5f, 0.5f}, {0, 380}, {840, 44});
    revival.ProgressBar = &completion;
    revival.TextPercent =
        &UiKit::PinnedLabel(at, "TextPercent", Revival::PercentText(0), Style::kLargeSize,
                            Style::kTeal, {0.5f, 0.5f}, {0, 290}, {1000, 90});

    UiKit::PinnedLabel(at, "Offer", "CONTINUE FROM HERE?", Style::kBodySize, Style::kTextMuted,
                       {0.5f, 0.5f}, {0, 120}, {1000, 80});
    Button& watch = UiKit::MakeButton(at, "ButtonWatchAds", "WATCH A VIDEO",
                                      UiKit::ButtonKind::Primary, Style::kButtonFontSize);
    UiKit::Pin(watch.gameObject(), {0.5f, 0.5f}, {0, -20}, {840, 170});
    UiKit::ButtonIcon(watch, Icons::kVideo, 72);
    watch.SetClickEvent("revival_click");
    revival.ButtonWatchAds = &watch;
    // Sits just under the video button: the button spans 65 down to -105 about the centre, the bar
    // -128 to -144, so moving or resizing one means moving the other.
    ProgressBar& countdown =
        UiKit::Bar(at, "ProgressCountdown", Style::kPanelRaised, Style::kAccent);
    UiKit::Pin(countdown.gameObject(), {0.5f, 0.5f}, {0, -136}, {840, 16});
    // Starts full, at the bar's own maximum, so that it reads as time left from the first frame.
    countdown.SetValue(countdown.maxValue());
    revival.ProgressCountdown = &countdown;

    Button& noThanks = UiKit::MakeButton(at, "ButtonNoThanks", "NO, THANKS",
                                         UiKit::ButtonKind::Quiet, Style::kBodySize);
    UiKit::Pin(noThanks.gameObject(), {0.5f, 0.5f}, {0, -300}, {560, 130});
    noThanks.SetClickEvent("revival_no_thanks");
    revival.ButtonNoThanks = &noThanks;
    return revival;
}

}  // namespace vt
