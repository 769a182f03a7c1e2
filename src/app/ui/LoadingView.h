#pragma once

namespace vt {

class Loading;
class Transform;

// The loading view of a run, over a dark veil on the road: "LOADING" with the bar and the
// progress line under it, the back button in the top left corner, and, when the song cannot be
// loaded, the error panel with the reload button in its place.
class LoadingView {
public:
    static Loading& Build(Transform& parent);
};

}  // namespace vt
