#pragma once

namespace vt {

class Scene;

// The first scene: the splash picture, and the SplashScreen that loads "Main" behind it and
// switches to it after at least 2 seconds.
class SplashScene {
public:
    static constexpr const char* kName = "Splash";

    static void Build(Scene& scene);
};

}  // namespace vt
