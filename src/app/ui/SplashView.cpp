/*
 * Builds the splash picture, with the title block kept in a method of its own so that another view
 * can carry the same one. AddTitle only adds children to the view it is given; the background is
 * the caller's part. Its offsets count from the view's centre, so the block keeps its place there
 * on any canvas height.
 */
#include "app/ui/SplashView.h"

#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace vt {

void SplashView::AddTitle(Transform& view) {
    UiKit::PinnedLabel(view, "Title", "VROMTUNE", Style::kLogoSize, Style::kText, {0.5f, 0.5f},
                       {0, 260}, {1000, 220});
    // The road line under the name: a neon stripe with a teal one under it.
    UiKit::Panel(view, "RoadLine", Style::kAccent, {0.5f, 0.5f}, {0, 130}, {760, 12})
        .SetRaycastTarget(false);
    // The pink stripe ends at 130 - 6 = 124 and this one begins at 104 + 4 = 108, a gap of 16.
    UiKit::Panel(view, "RoadLineTeal", Style::kTeal, {0.5f, 0.5f}, {0, 104}, {520, 8})
        .SetRaycastTarget(false);
    UiKit::PinnedLabel(view, "Subtitle", "RIDE THE BEAT", Style::kLargeSize, Style::kAccent,
                       {0.5f, 0.5f}, {0, 10}, {1000, 100});
}

GameObject& SplashView::Build(Transform& parent) {
    GameObject& view = UiKit::Element(parent, "SplashView");
    UiKit::Fill(view);
    view.AddComponent<Image>(Style::kNight);
    AddTitle(view.transform());
    UiKit::PinnedLabel(view.transform(), "Footer", "a music runner", Style::kSmallSize,
                       Style::kTextMuted, {0.5f, 0}, {0, 90}, {1000, 60});
    return view;
}

}  // namespace vt
