#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vt {

// Frames the road for the shape of the screen, on the road's camera. The field of view is
// vertical, so a landscape window at the upright phone's angle sees the five lanes as a narrow
// strip in a wide city; the wider the screen, the narrower the view and the lower the camera
// looks, so that the lanes fill about half of a 16:9 window with the rider still low on it.
// Follows the screen on every frame, so a resized window is framed again at once.
class RoadFraming : public Component {
public:
    struct Framing {
        float fieldOfView;  // vertical, degrees
        Vector3 lookAt;     // in the world
    };

    // The upright phone's framing, kept up to a 3:4 screen, and the 16:9 window's one, kept
    // up to it; screens between get a blend, and wider ones the 16:9 window's width of view.
    static constexpr Framing kUpright{60, {0, 0.3f, 8}};
    static constexpr Framing kWide{40, {0, -1.2f, 8}};
    // Where the road's camera stands, behind and above the rider (the main scene puts it there).
    static constexpr Vector3 kCameraPlace{0, 2.4f, -4.2f};

    static Framing For(float aspect);

protected:
    void Start() override;
    void Update() override;

private:
    void Apply();
    float mAspect = -1;
};

}  // namespace vt
