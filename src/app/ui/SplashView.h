#pragma once

namespace vt {

class GameObject;
class Transform;

// The first picture the player sees: the game's name large on the night sky, with the neon road
// line beneath it. The splash scene and the main scene's start view share it, so the switch
// between the two scenes does not show.
class SplashView {
public:
    static GameObject& Build(Transform& parent);
    // The title block alone (name, road line, subtitle), on a view of its own.
    static void AddTitle(Transform& view);
};

}  // namespace vt
