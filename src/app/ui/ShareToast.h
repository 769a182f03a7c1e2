#pragma once

#include "platform/engine/Component.h"

namespace vt {

class GameObject;
class Text;
class Transform;

// The desktop share sheet's answer: each time a score is shared (the text went to the
// clipboard), a short toast near the bottom of the screen says so for a couple of seconds of
// real time. The same toast shows, as the game starts, a reminder that came due while it was
// closed. Put it on an object that stays active; it shows and hides its Toast.
class ShareToast : public Component {
public:
    static constexpr float kSeconds = 2.5f;
    static constexpr float kReminderSeconds = 5;

    static ShareToast& Build(Transform& parent);
    bool isShowing() const { return mLeft > 0; }

    GameObject* Toast = nullptr;
    Text* Caption = nullptr;

protected:
    void Start() override;
    void Update() override;

private:
    int shareCount() const;

    int mSeenShares = 0;
    float mLeft = 0;
};

}  // namespace vt
