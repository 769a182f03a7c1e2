/*
 * Builds the start view on the same background colour and title block as the splash, then adds a
 * status line that a Pulse component on the root animates.
 */
#include "app/ui/StartView.h"

#include "app/ui/Pulse.h"
#include "app/ui/SplashView.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace vt {

GameObject& StartView::Build(Transform& parent) {
    GameObject& view = UiKit::Element(parent, "StartView");
    UiKit::Fill(view);
    view.AddComponent<Image>(Style::kNight);
    SplashView::AddTitle(view.transform());
    // Pinned to the bottom edge, unlike the title, which follows the centre.
    Text& ready =
        UiKit::PinnedLabel(view.transform(), "Ready", "GETTING READY\xE2\x80\xA6", Style::kBodySize,
                           Style::kTeal, {0.5f, 0}, {0, 260}, {1000, 80});
    view.AddComponent<Pulse>().Target = &ready;
    return view;
}

}  // namespace vt
