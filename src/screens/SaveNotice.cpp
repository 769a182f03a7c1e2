#include "screens/SaveNotice.h"

#include <algorithm>

#include "content/ProgressSaving.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace vt {

void SaveNotice::Start() {
    if (Toast)
        Toast->SetActive(false);
}

// A problem that is over before it could be shown is not shown. The seconds a notice has left
// do not run while it waits.
void SaveNotice::Update() {
    const bool waiting =
        std::any_of(WaitWhile.begin(), WaitWhile.end(),
                    [](const GameObject* view) { return view->activeInHierarchy(); });
    if (!waiting && Saving && Saving->problemCount() != mSeenProblems) {
        mSeenProblems = Saving->problemCount();
        if (!Saving->problem().empty()) {
            ++mShown;
            mLeft = kSeconds;
            if (Caption)
                Caption->SetText(Saving->problem());
        }
    } else if (!waiting && mLeft > 0) {
        mLeft -= time().unscaledDeltaTime();
    }
    mShowing = mLeft > 0 && !waiting;
    if (Toast && Toast->activeSelf() != mShowing)
        Toast->SetActive(mShowing);
}

}  // namespace vt
