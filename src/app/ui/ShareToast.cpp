/*
 * Shows a short toast by polling: Update compares the share sheet's count with the last one seen,
 * and a difference restarts a countdown that keeps the panel up while it is above zero. Start
 * takes the first count before Update runs, and may start the same countdown for a due reminder.
 */
#include "app/ui/ShareToast.h"

#include "platform/services/NotificationService.h"

#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ClipboardShareSheet.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vt {

// Without a ClipboardShareSheet the cast gives null and the count stays 0, so no share toast
// appears.
int ShareToast::shareCount() const {
    const auto* sheet =
        dynamic_cast<const ClipboardShareSheet*>(engine().FindService<ShareSheet>());
    return sheet ? sheet->shareCount() : 0;
}

ShareToast& ShareToast::Build(Transform& parent) {
    GameObject& root = UiKit::Element(parent, "ShareToast");
    UiKit::Fill(root);
    ShareToast& toast = root.AddComponent<ShareToast>();
    Image& panel = UiKit::Panel(root.transform(), "Toast", Style::kPanelRaised, {0.5f, 0}, {0, 200},
                                {800, 120}, Style::kPillRadius);
    panel.SetRaycastTarget(false);
    toast.Caption = &UiKit::Label(panel.transform(), "Caption", ClipboardShareSheet::kToast,
                                  Style::kSmallSize, Style::kText);
    toast.Toast = &panel.gameObject();
    panel.gameObject().SetActive(false);
    return toast;
}

void ShareToast::Start() {
    // Shares made before this point count as seen and raise no toast.
    mSeenShares = shareCount();
    if (Toast)
        Toast->SetActive(false);
    // A reminder that came due while the game was closed is shown as the game starts.
    const auto* notifications = engine().FindService<NotificationService>();
    if (notifications && !notifications->dueAtStart().empty()) {
        const auto& due = notifications->dueAtStart().front().notification;
        mLeft = kReminderSeconds;
        if (Caption)
            Caption->SetText(due.title + " " + due.text);
    }
}

void ShareToast::Update() {
    const int shares = shareCount();
    // A share during a reminder replaces its text and sets the time left to 2.5 seconds, even if
    // more remained.
    if (shares != mSeenShares) {
        mSeenShares = shares;
        mLeft = kSeconds;
        if (Caption)
            Caption->SetText(ClipboardShareSheet::kToast);
    } else if (mLeft > 0) {
        mLeft -= time().unscaledDeltaTime();
    }
    // Touches the panel only when its state has to change, not on every frame.
    if (Toast && Toast->activeSelf() != (mLeft > 0))
        Toast->SetActive(mLeft > 0);
}

}  // namespace vt
