/*
 * Starts one endless tween on a text's alpha, which then runs without further help from the
 * component.
 */
#include "app/ui/Pulse.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"

namespace vt {

void Pulse::Start() {
    if (!Target)
        return;
    // A local copy, so the lambdas hold the text and not the component; the link to the text's
    // lifetime below ends the tween with it.
    Text* text = Target;
    engine()
        .Service<TweenManager>()
        .To([text] { return text->color().a; },
            [text](float alpha) {
                // Read afresh at each step, so a change of hue made elsewhere survives.
                Color color = text->color();
                color.a = alpha;
                text->SetColor(color);
            },
            LowAlpha, Seconds, text)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true)
        .SetLink(text->gameObject().lifetime());
}

}  // namespace vt
