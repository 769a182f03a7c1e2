#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace vt {

class GameObject;
class ProgressSaving;
class Text;

// The notice that the player's progress cannot be saved: each problem ProgressSaving tells is
// shown once, for a few seconds of real time, with its reason and the data folder. It waits, and
// hides, while one of the views it is told to wait for shows: the start (so that the player reads
// it on the menu) and a run being played (so that it never covers the road). Put it on an object
// that stays active; it shows and hides its Toast.
class SaveNotice : public Component {
public:
    static constexpr float kSeconds = 6;

    ProgressSaving* Saving = nullptr;
    GameObject* Toast = nullptr;
    Text* Caption = nullptr;
    // The views a notice waits for: while one of them shows, it is not shown yet.
    std::vector<GameObject*> WaitWhile;

    bool isShowing() const { return mShowing; }
    // How many notices have been shown so far.
    int shownCount() const { return mShown; }

protected:
    void Start() override;
    void Update() override;

private:
    int mSeenProblems = 0;
    int mShown = 0;
    float mLeft = 0;  // seconds of showing left
    bool mShowing = false;
};

}  // namespace vt
