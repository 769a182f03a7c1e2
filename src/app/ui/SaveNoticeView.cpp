/*
 * Builds the hidden notice: the root carries the SaveNotice component, and the panel under it is
 * the part that appears, with a caption left empty until there is a reason to show.
 */
#include "app/ui/SaveNoticeView.h"

#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/SaveNotice.h"

namespace vt {

SaveNotice& SaveNoticeView::Build(Transform& parent) {
    GameObject& root = UiKit::Element(parent, "SaveNotice");
    UiKit::Fill(root);
    SaveNotice& notice = root.AddComponent<SaveNotice>();
    Image& panel = UiKit::Panel(root.transform(), "Toast", Style::kPanelRaised, {0.5f, 1},
                                {0, -260}, {1000, 160}, Style::kPanelRadius);
    panel.SetRaycastTarget(false);
    notice.Caption =
        &UiKit::Label(panel.transform(), "Caption", "", Style::kSmallSize, Style::kText);
    notice.Toast = &panel.gameObject();
    // Hides the panel alone; the root stays active, so its component can still run.
    panel.gameObject().SetActive(false);
    return notice;
}

}  // namespace vt
