#pragma once

namespace vt {

// The progress of an asynchronous scene load. With activation held back the load stops at 0.9
// and waits; once activation is allowed the scene replaces the current one and the load is done.
class AsyncOperation {
public:
    float progress() const { return mProgress; }
    bool isDone() const { return mDone; }
    bool allowSceneActivation() const { return mAllowActivation; }
    void SetAllowSceneActivation(bool allow) { mAllowActivation = allow; }

    // Engine side.
    void SetProgress(float progress) { mProgress = progress; }
    void SetDone() {
        mProgress = 1;
        mDone = true;
    }

private:
    float mProgress = 0;
    bool mDone = false;
    bool mAllowActivation = true;
};

}  // namespace vt
