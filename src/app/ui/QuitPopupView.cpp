/*
 * Lays out the quit question as a dialog and puts PopupQuit on its root. The view only places the
 * texts and buttons; both answers are handed to the popup through its button fields, and what a
 * press does is left to it.
 */
#include "app/ui/QuitPopupView.h"

#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "screens/PopupQuit.h"

namespace vt {

PopupQuit& QuitPopupView::Build(Transform& parent) {
    const UiKit::Dialog dialog = UiKit::MakeDialog(parent, "PopupQuit", PopupQuit::kPopupName, true,
                                                   {880, 640}, Style::kDanger);
    PopupQuit& popup = dialog.root.AddComponent<PopupQuit>();
    Transform& at = dialog.panel;
    UiKit::PinnedLabel(at, "Heading", "QUIT VROMTUNE?", Style::kHeadingSize, Style::kText,
                       {0.5f, 1}, {0, -60}, {840, 110});
    UiKit::PinnedLabel(at, "Kept", "Your progress is kept.", Style::kSmallSize, Style::kTextMuted,
                       {0.5f, 1}, {0, -180}, {840, 70});
    Button& quit = UiKit::MakeButton(at, "ButtonQuit", "QUIT", UiKit::ButtonKind::Danger,
                                     Style::kButtonFontSize);
    // Offsets count up from the panel's bottom edge here, so QUIT, at 220, stands above STAY, at
    // 50.
    UiKit::Pin(quit.gameObject(), {0.5f, 0}, {0, 220}, {720, Style::kButtonHeight});
    // The question is the back key's: the confirm keys answer it.
    quit.SetDefault(true);
    popup.ButtonQuit = &quit;
    Button& stay = UiKit::MakeButton(at, "ButtonStay", "STAY", UiKit::ButtonKind::Secondary,
                                     Style::kButtonFontSize);
    // STAY reaches from 50 to 190, which leaves a gap of 30 units below QUIT; a taller STAY has to
    // move QUIT up too.
    UiKit::Pin(stay.gameObject(), {0.5f, 0}, {0, 50}, {720, 140});
    popup.ButtonStay = &stay;
    return popup;
}

}  // namespace vt
