#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/render/GlProgram.h"
#include "platform/render/MeshPass.h"
#include "platform/render/RenderQueue.h"

namespace vt {

struct RenderStats;

// Draws every live particle of the frame as a soft round billboard facing the camera, added onto
// the picture (glowing: overlaps brighten), in one instanced draw call. A particle shrinks from
// its system's size to nothing over its life. Particles test depth against the solid objects but
// do not write it, and fade out in the fog instead of brightening it.
class ParticlePass {
public:
    ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;
    ~ParticlePass();

    void Draw(const RenderQueue& queue, const RenderQueue::View& view, const MeshPass::Fog& fog,
              RenderStats& stats);
    // Draws one particle with and without fog, so that the driver has built the program's
    // variants before a frame needs them.
    void WarmUp();

private:
    struct Instance {
        float center[3];
        float size;
        float color[4];
    };

    void Fill(const RenderQueue& queue);
    void Submit(const RenderQueue::View& view, const MeshPass::Fog& fog, RenderStats& stats);

    GlProgram mProgram;
    GLuint mVertexArray = 0;
    GLuint mCorners = 0;
    GLuint mInstanceBuffer = 0;
    GLsizeiptr mCapacity = 0;
    std::vector<Instance> mInstances;
    GLint mViewProjection = -1, mView = -1, mRight = -1, mUp = -1, mFog = -1;
};

}  // namespace vt
