/*
 * Lays out the pause dialog and gives PopupGiveUp its two buttons. The heading and question are
 * fixed texts that the popup gets no pointer to, and no click handler is attached here.
 */
#include "app/ui/GiveUpPopupView.h"

#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "screens/PopupGiveUp.h"

namespace vt {

PopupGiveUp& GiveUpPopupView::Build(Transform& parent) {
    const UiKit::Dialog dialog = UiKit::MakeDialog(parent, "PopupGiveUp", PopupGiveUp::kPopupName,
                                                   false, {880, 720}, Style::kAccent);
    PopupGiveUp& popup = dialog.root.AddComponent<PopupGiveUp>();
    Transform& at = dialog.panel;
    UiKit::PinnedLabel(at, "Heading", "PAUSED", Style::kHeadingSize, Style::kText, {0.5f, 1},
                       {0, -60}, {840, 110});
    UiKit::PinnedLabel(at, "Question", "Give up this run?\nYour score so far still counts.",
                       Style::kSmallSize, Style::kTextMuted, {0.5f, 1}, {0, -180}, {840, 120});
    Button& back = UiKit::MakeButton(at, "ButtonBack", "RESUME", UiKit::ButtonKind::Primary,
                                     Style::kButtonFontSize);
    UiKit::Pin(back.gameObject(), {0.5f, 0}, {0, 220}, {720, Style::kButtonHeight});
    popup.ButtonBack = &back;
    Button& giveUp = UiKit::MakeButton(at, "ButtonGiveUp", "GIVE UP", UiKit::ButtonKind::Danger,
                                       Style::kButtonFontSize);
    // Both buttons are placed from the panel's bottom edge: this one covers 50 to 190 and RESUME
    // starts at 220, leaving a gap of 30. Making it taller means moving RESUME up.
    UiKit::Pin(giveUp.gameObject(), {0.5f, 0}, {0, 50}, {720, 140});
    popup.ButtonGiveUp = &giveUp;
    return popup;
}

}  // namespace vt
