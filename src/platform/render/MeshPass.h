#pragma once

#include <epoxy/gl.h>

#include "platform/engine/Color.h"
#include "platform/render/GlProgram.h"
#include "platform/render/MeshCache.h"
#include "platform/render/RenderQueue.h"

namespace vt {

struct RenderStats;

// Draws a camera's prepared batches: one instanced draw call a batch, lit by the ambient light,
// up to two directional lights and eight point lights per pixel, with linear distance fog.
// Solid batches write depth; see-through ones blend over them without writing it.
class MeshPass {
public:
    struct Fog {
        bool enabled = false;
        Color color;
        float start = 0;
        float end = 1;
    };

    MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;
    ~MeshPass();

    void Draw(const RenderQueue& queue, const RenderQueue::View& view, const Color& ambient,
              const Fog& fog, RenderStats& stats);
    void EndFrame() { mMeshes.EndFrame(); }
    // Draws a triangle once in each state Draw uses (solid and see-through, with and without
    // fog), so that the driver has built every variant of the program before a frame needs it.
    void WarmUp();

private:
    void SetUniforms(const RenderQueue& queue, const RenderQueue::View& view, const Color& ambient,
                     const Fog& fog);
    void UploadInstances(const RenderQueue& queue);
    void PointInstances(uint32_t first);

    GlProgram mProgram;
    MeshCache mMeshes;
    GLuint mInstanceBuffer = 0;
    GLsizeiptr mInstanceCapacity = 0;
    struct Locations {
        GLint viewProjection, view, ambient, directionalCount, lightDirection, lightColor,
            pointCount, pointPosition, pointColor, pointRange, fog, fogColor;
    } mAt{};
};

}  // namespace vt
