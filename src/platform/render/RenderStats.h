#pragma once

namespace vt {

// What the renderer did in the last frame, for the benchmark and the frame-time overlay.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int meshInstances = 0;  // drawn, after culling
    int culled = 0;
    int particles = 0;
    int uiItems = 0;
    int uiDrawCalls = 0;
};

}  // namespace vt
