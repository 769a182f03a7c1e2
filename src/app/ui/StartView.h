#pragma once

namespace vt {

class GameObject;
class Transform;

// The view shown while start-up finishes in the main scene (the configuration, the catalogue
// and the profile): the splash's title with a breathing "GETTING READY" line.
class StartView {
public:
    static GameObject& Build(Transform& parent);
};

}  // namespace vt
