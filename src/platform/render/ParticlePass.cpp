/*
 * Draws the world particles of a queue as additive, camera-facing quads. Each draw rebuilds a CPU
 * list with one record per particle that still has a size, streams it into a buffer and issues one
 * instanced strip over four shared corners. The vertex array is set up once in the constructor and
 * keeps pointing at the same buffer names, while the instance storage is replaced on every submit.
 * Warming up bypasses the queue and submits a record of its own.
 */
#include "platform/render/ParticlePass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/ParticleSystem.h"
#include "platform/render/RenderStats.h"

namespace vt {
namespace {

// Corners run from -1 to 1 and are scaled by half the size, so size is the quad's full width: size
// 4 puts corner (1, 1) 2 units right of the centre and 2 up.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenter;  // xyz, size
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out float vDepth;
void main() {
    vec3 world = aCenter.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (aCenter.w * 0.5);
    vCorner = aCorner;
    vColor = aColor;
    vDepth = -(uView * vec4(world, 1.0)).z;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The glow reaches 0 at the circle that touches the quad's edges; at r2 = 0.5 it is 0.5 squared =
// 0.25. Alpha is multiplied into the colour here because the blend function adds the source
// unscaled.
const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in float vDepth;
uniform vec3 uFog;  // start, end, on
out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    float glow = clamp(1.0 - r2, 0.0, 1.0);
    glow *= glow;
    if (uFog.z > 0.5)
        glow *= clamp((uFog.y - vDepth) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    fragColor = vec4(vColor.rgb * (vColor.a * glow), 1.0);
}
)";

}  // namespace

ParticlePass::ParticlePass() : mProgram("particle", kVertexShader, kFragmentShader) {
    mViewProjection = mProgram.Uniform("uViewProjection");
    mView = mProgram.Uniform("uView");
    mRight = mProgram.Uniform("uRight");
    mUp = mProgram.Uniform("uUp");
    mFog = mProgram.Uniform("uFog");
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    glGenBuffers(1, &mCorners);
    glBindBuffer(GL_ARRAY_BUFFER, mCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &mInstanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    glEnableVertexAttribArray(1);
    // Reads center and size as one vec4, so the two must stay adjacent at the start of Instance.
    // The divisor of 1 steps to the next record per quad instead of per corner.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
    glDeleteVertexArrays(1, &mVertexArray);
    glDeleteBuffers(1, &mCorners);
    glDeleteBuffers(1, &mInstanceBuffer);
}

void ParticlePass::Fill(const RenderQueue& queue) {
    mInstances.clear();
    for (ParticleSystem* system : queue.particleSystems()) {
        const ParticleSystem::Settings& settings = system->settings();
        const Color& c = settings.color;
        for (const ParticleSystem::Particle& p : system->particles()) {
            // Age 1 of lifetime 4 leaves 0.75, so a system size of 2 is drawn at 1.5. A lifetime
            // of 0 gives 0 without dividing, and the particle is then skipped.
            const float life = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 0;
            const float size = settings.size * life;
            if (size <= 0)
                continue;
            mInstances.push_back(
                {{p.position.x, p.position.y, p.position.z}, size, {c.r, c.g, c.b, c.a}});
        }
    }
}

void ParticlePass::Draw(const RenderQueue& queue, const RenderQueue::View& view,
                        const MeshPass::Fog& fog, RenderStats& stats) {
    Fill(queue);
    if (!mProgram.valid() || mInstances.empty())
        return;
    Submit(view, fog, stats);
}

void ParticlePass::WarmUp() {
    if (!mProgram.valid())
        return;
    // In the default identity view, size 4 reaches from -2 to 2, so the quad covers the whole
    // viewport.
    mInstances.assign(1, {{0, 0, 0.5f}, 4, {1, 1, 1, 1}});
    RenderStats stats;
    MeshPass::Fog fog;
    Submit({}, fog, stats);
    fog.enabled = true;
    Submit({}, fog, stats);
    mInstances.clear();
}

void ParticlePass::Submit(const RenderQueue::View& view, const MeshPass::Fog& fog,
                          RenderStats& stats) {
    mProgram.Use();
    const Matrix4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(mViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(mView, 1, GL_FALSE, glm::value_ptr(view.view));
    // The rows of the view matrix are the camera's right and up in the world.
    glUniform3f(mRight, view.view[0][0], view.view[1][0], view.view[2][0]);
    glUniform3f(mUp, view.view[0][1], view.view[1][1], view.view[2][1]);
    glUniform3f(mFog, fog.start, fog.end, fog.enabled ? 1.0f : 0.0f);

    const auto bytes = static_cast<GLsizeiptr>(mInstances.size() * sizeof(Instance));
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    // Capacity only grows, yet the storage is reallocated on each submit, so that the driver need
    // not wait for an earlier draw that still reads the old contents.
    mCapacity = std::max(mCapacity, bytes);
    glBufferData(GL_ARRAY_BUFFER, mCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, mInstances.data());

    glBindVertexArray(mVertexArray);
    // MeshPass leaves face culling enabled, which could drop these quads depending on the front
    // face it set last.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The sum does not depend on the order of drawing, so the particles need no sorting by depth.
    glBlendFunc(GL_ONE, GL_ONE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(mInstances.size()));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats.drawCalls;
    stats.particles += static_cast<int>(mInstances.size());
}

}  // namespace vt
