#pragma once

#include "platform/engine/Color.h"

namespace vt {

class Engine;

// Scene-wide look: linear distance fog and the ambient light. Reached through
// engine.Service<RenderSettings>(); a camera may switch the fog off for itself around its drawing.
class RenderSettings {
public:
    explicit RenderSettings(Engine&) {}

    bool fog = false;
    Color fogColor{0.55f, 0.45f, 0.75f, 1};
    float fogStartDistance = 20;
    float fogEndDistance = 70;
    Color ambientLight{0.35f, 0.35f, 0.4f, 1};
};

}  // namespace vt
