/*
 * Builds the loading screen as a tree of widgets under one full-size element that carries the
 * Loading component. The parts that change during a load, or that take a press, are stored in that
 * component's fields as plain pointers, so they are good only while the view's objects exist. No
 * press is handled here, and the error panel is built along with the rest, not when a load fails.
 */
#include "app/ui/LoadingView.h"

#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "screens/Loading.h"

namespace vt {
namespace {

void BuildError(Loading& loading, Transform& view) {
    // Centred 240 units below the middle and 460 tall, the panel spans -10 to -470, so it starts
    // 20 units under the progress line, whose box ends at +10.
    Image& panel = UiKit::Panel(view, "ObjectError", Style::kPanel, {0.5f, 0.5f}, {0, -240},
                                {920, 460}, Style::kPanelRadius);
    Transform& at = panel.transform();
    UiKit::Line(at, "Edge", Style::kDanger, {0.5f, 1}, {0, -18}, {920 * 0.4f, 8});
    UiKit::PinnedLabel(at, "Heading", "COULDN'T LOAD THE SONG", Style::kBodySize, Style::kDanger,
                       {0.5f, 1}, {0, -50}, {880, 80});
    // The network wording is only the starting text; Loading keeps the label so that the hint can
    // be changed.
    loading.TextHint =
        &UiKit::PinnedLabel(at, "Hint", Loading::HintFor(LoadFailure::Kind::Network),
                            Style::kSmallSize, Style::kTextMuted, {0.5f, 1}, {0, -140}, {880, 120});
    Button& reload = UiKit::MakeButton(at, "ButtonReload", "RELOAD", UiKit::ButtonKind::Primary);
    // The hint's box ends 260 units below the panel's top, 200 above its bottom; starting at 48,
    // the button has 152 units before it meets the hint.
    UiKit::Pin(reload.gameObject(), {0.5f, 0}, {0, 48}, {560, Style::kButtonHeight});
    loading.ButtonReload = &reload;
    loading.ObjectError = &panel.gameObject();
    panel.gameObject().SetActive(false);
}

}  // namespace

Loading& LoadingView::Build(Transform& parent) {
    GameObject& view = UiKit::Element(parent, "LoadingView");
    UiKit::Fill(view);
    view.AddComponent<Image>(Style::kScrim);
    Loading& loading = view.AddComponent<Loading>();
    Transform& at = view.transform();
    UiKit::PinnedLabel(at, "Heading", "LOADING", Style::kHeadingSize, Style::kText, {0.5f, 0.5f},
                       {0, 240}, {1000, 120});
    ProgressBar& bar = UiKit::Bar(at, "LoadingBar", Style::kPanelRaised, Style::kTeal);
    UiKit::Pin(bar.gameObject(), {0.5f, 0.5f}, {0, 110}, {840, 36});
    loading.LoadingBar = &bar;
    loading.TextInfo = &UiKit::PinnedLabel(at, "TextInfo", "", Style::kSmallSize, Style::kTextMuted,
                                           {0.5f, 0.5f}, {0, 40}, {1000, 60});
    // Where the HUD has its pause button: the way out that does not wait for the song.
    Button& back = UiKit::MakeButton(at, "ButtonBack", "BACK", UiKit::ButtonKind::Secondary);
    UiKit::Pin(back.gameObject(), {0, 1}, {40, -40}, {260, 130});
    loading.ButtonBack = &back;
    BuildError(loading, at);
    return loading;
}

}  // namespace vt
