/*
 * Turns the batches, lights and fog of a prepared queue into instanced OpenGL draws through one
 * shader program. A draw sets the uniforms, copies the queue's whole instance list into one
 * streamed buffer, then walks the batches in order, binding each mesh's vertex array from the
 * cache and aiming its per-instance attributes at the batch's first record. The queue must have
 * been prepared for the same view, since its instances, batches and lights are per view. Warming
 * up sends a hand-made triangle through the same program, cache and buffer.
 */
#include "platform/render/MeshPass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <vector>

#include "platform/render/RenderStats.h"

namespace vt {
namespace {

// A matrix takes one location per column, and locations 2 to 10 must agree with PointInstances.
// vDepth is the distance along the view axis: the camera looks down negative z, so view z -7 gives
// depth 7.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec3 aEmission;
uniform mat4 uViewProjection;
uniform mat4 uView;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out float vDepth;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vColor = aColor;
    vEmission = aEmission;
    vDepth = -(uView * world).z;
    gl_Position = uViewProjection * world;
}
)";

// The array sizes 2 and 8 repeat kMaxDirectionalLights and kMaxPointLights and have to change with
// them. At distance 5 of range 10 the falloff is 0.5, which squared lets a quarter of a point
// light through. With fog from 10 to 50, depth 30 keeps (50 - 30) / 40 = half of the surface
// colour. The 1e-4 floors prevent a division by zero at the light's own position or with equal fog
// limits.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
in float vDepth;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uLightDirection[2];
uniform vec3 uLightColor[2];
uniform int uPointCount;
uniform vec3 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform vec3 uFog;  // start, end, on
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i)
        light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * falloff * falloff *
                 max(dot(n, toLight / max(distance, 1e-4)), 0.0);
    }
    vec3 color = vColor.rgb * light + vEmission;
    if (uFog.z > 0.5) {
        float clear = clamp((uFog.y - vDepth) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        color = mix(uFogColor, color, clear);
    }
    fragColor = vec4(color, vColor.a);
}
)";

// Instance holds 32 floats (16 + 9 + 4 + 3), so one record is 128 bytes.
constexpr GLsizei kStride = sizeof(RenderQueue::Instance);

}  // namespace

MeshPass::MeshPass() : mProgram("mesh", kVertexShader, kFragmentShader) {
    glGenBuffers(1, &mInstanceBuffer);
    // The list fills Locations in the order its fields are declared, so the two must be reordered
    // together. An array is looked up by its element 0; glUniform calls with a count fill on from
    // there.
    mAt = {mProgram.Uniform("uViewProjection"),
           mProgram.Uniform("uView"),
           mProgram.Uniform("uAmbient"),
           mProgram.Uniform("uDirectionalCount"),
           mProgram.Uniform("uLightDirection[0]"),
           mProgram.Uniform("uLightColor[0]"),
           mProgram.Uniform("uPointCount"),
           mProgram.Uniform("uPointPosition[0]"),
           mProgram.Uniform("uPointColor[0]"),
           mProgram.Uniform("uPointRange[0]"),
           mProgram.Uniform("uFog"),
           mProgram.Uniform("uFogColor")};
}

MeshPass::~MeshPass() {
    glDeleteBuffers(1, &mInstanceBuffer);
}

// Writes into the program in use, so mProgram.Use() has to come first. Light counts are sent even
// when zero, otherwise the shader would go on looping over the lights of an earlier view.
void MeshPass::SetUniforms(const RenderQueue& queue, const RenderQueue::View& view,
                           const Color& ambient, const Fog& fog) {
    const Matrix4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(mAt.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(mAt.view, 1, GL_FALSE, glm::value_ptr(view.view));
    glUniform3f(mAt.ambient, ambient.r, ambient.g, ambient.b);

    const auto& directional = queue.directionalLights();
    std::vector<Vector3> vectors, colors;
    for (const auto& light : directional) {
        vectors.push_back(light.direction);
        colors.push_back(light.color);
    }
    glUniform1i(mAt.directionalCount, static_cast<GLint>(directional.size()));
    // An empty list has no vectors[0] to point at. The old array values stay in the program, but
    // the count of 0 keeps the shader from reading them.
    if (!directional.empty()) {
        const auto count = static_cast<GLsizei>(directional.size());
        glUniform3fv(mAt.lightDirection, count, glm::value_ptr(vectors[0]));
        glUniform3fv(mAt.lightColor, count, glm::value_ptr(colors[0]));
    }

    const auto& points = queue.pointLights();
    vectors.clear();
    colors.clear();
    std::vector<float> ranges;
    for (const auto& light : points) {
        vectors.push_back(light.position);
        colors.push_back(light.color);
        // The shader divides by the range, so a light with range 0 is given a tiny one.
        ranges.push_back(std::max(light.range, 1e-3f));
    }
    glUniform1i(mAt.pointCount, static_cast<GLint>(points.size()));
    if (!points.empty()) {
        const auto count = static_cast<GLsizei>(points.size());
        glUniform3fv(mAt.pointPosition, count, glm::value_ptr(vectors[0]));
        glUniform3fv(mAt.pointColor, count, glm::value_ptr(colors[0]));
        glUniform1fv(mAt.pointRange, count, ranges.data());
    }
    glUniform3f(mAt.fog, fog.start, fog.end, fog.enabled ? 1.0f : 0.0f);
    glUniform3f(mAt.fogColor, fog.color.r, fog.color.g, fog.color.b);
}

void MeshPass::UploadInstances(const RenderQueue& queue) {
    const auto& instances = queue.instances();
    const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(RenderQueue::Instance));
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    // Growing at least doubles the buffer, so a slowly rising count does not enlarge it every
    // frame: with room for 10 instances (1280 bytes), 11 need 1408 bytes and get 2560.
    if (bytes > mInstanceCapacity) {
        mInstanceCapacity = std::max<GLsizeiptr>(bytes, mInstanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, mInstanceCapacity, nullptr, GL_STREAM_DRAW);
    } else {
        // Orphaning: the driver may still be reading last frame's instances.
        glBufferData(GL_ARRAY_BUFFER, mInstanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
}

// glVertexAttribPointer stores the bound GL_ARRAY_BUFFER in the bound vertex array, so the mesh's
// array and mInstanceBuffer must both be bound before this call. The batch's start goes into the
// pointers because the draw call takes no first instance: for first = 3, the second normal column
// begins at byte 384 + 64 + 12 = 460.
void MeshPass::PointInstances(uint32_t first) {
    const auto at = [first](size_t offset) {
        return reinterpret_cast<const void*>(first * sizeof(RenderQueue::Instance) + offset);
    };
    using I = RenderQueue::Instance;
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, kStride,
                              at(offsetof(I, model) + column * 4 * sizeof(float)));
    }
    for (GLuint column = 0; column < 3; ++column) {
        glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, kStride,
                              at(offsetof(I, normal) + column * 3 * sizeof(float)));
    }
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kStride, at(offsetof(I, color)));
    glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, kStride, at(offsetof(I, emission)));
}

void MeshPass::Draw(const RenderQueue& queue, const RenderQueue::View& view, const Color& ambient,
                    const Fog& fog, RenderStats& stats) {
    if (!mProgram.valid() || queue.batches().empty())
        return;
    mProgram.Use();
    SetUniforms(queue, view, ambient, fog);
    UploadInstances(queue);
    // Faces are wound so that (b - a) x (c - a) points out of the model. A view that keeps that
    // orientation shows them clockwise on the screen, whose depth axis points away from the eye.
    const bool keepsOrientation = glm::determinant(view.projection * view.view) > 0;
    glFrontFace(keepsOrientation ? GL_CW : GL_CCW);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    bool blending = false;
    for (const RenderQueue::Batch& batch : queue.batches()) {
        // Solid batches come first in the queue, so blending is switched on once and stays on; a
        // solid batch after a see-through one would be drawn without depth writes.
        if (batch.transparent && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const MeshCache::Entry& mesh = mMeshes.Bind(batch.mesh);
        // The array buffer binding is not part of the vertex array, so it is set again here rather
        // than relying on what Bind left bound.
        glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
        PointInstances(batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
        stats.meshInstances += static_cast<int>(batch.count);
    }
    glBindVertexArray(0);
    // A depth mask left off would also stop a later glClear from clearing the depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void MeshPass::WarmUp() {
    if (!mProgram.valid())
        return;
    // A triangle over the whole viewport, lit, glowing and half see-through.
    auto mesh = std::make_shared<Mesh>();
    // With identity matrices these are already clip coordinates; the corners at 3 lie outside the
    // -1 to 1 square so that one triangle can cover it.
    mesh->positions = {{-1, -1, 0.5f}, {3, -1, 0.5f}, {-1, 3, 0.5f}};
    mesh->normals.assign(3, Vector3(0, 0, -1));
    mesh->indices = {0, 1, 2};
    RenderQueue::Instance instance{};
    const Matrix4 identity(1);
    std::copy_n(glm::value_ptr(identity), 16, instance.model);
    instance.normal[0] = instance.normal[4] = instance.normal[8] = 1;
    std::fill_n(instance.color, 4, 0.5f);
    std::fill_n(instance.emission, 3, 0.5f);

    mProgram.Use();
    glUniformMatrix4fv(mAt.viewProjection, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(mAt.view, 1, GL_FALSE, glm::value_ptr(identity));
    glUniform3f(mAt.ambient, 0.5f, 0.5f, 0.5f);
    glUniform1i(mAt.directionalCount, 1);
    glUniform3f(mAt.lightDirection, 0, 0, 1);
    glUniform3f(mAt.lightColor, 1, 1, 1);
    glUniform1i(mAt.pointCount, 1);
    glUniform3f(mAt.pointPosition, 0, 0, -1);
    glUniform3f(mAt.pointColor, 1, 1, 1);
    glUniform1f(mAt.pointRange, 10);
    glUniform3f(mAt.fogColor, 0.5f, 0.5f, 0.5f);

    // The cache holds the mesh by weak_ptr only, so its entry expires once the local shared_ptr is
    // gone at the end of this method.
    const MeshCache::Entry& entry = mMeshes.Bind(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    // Recorded together with the new storage, so that the next UploadInstances compares against
    // the buffer's real size.
    mInstanceCapacity = sizeof(instance);
    glBufferData(GL_ARRAY_BUFFER, mInstanceCapacity, &instance, GL_STREAM_DRAW);
    PointInstances(0);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    for (const bool transparent : {false, true}) {
        if (transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glDepthMask(transparent ? GL_FALSE : GL_TRUE);
        for (const float fog : {0.0f, 1.0f}) {
            glUniform3f(mAt.fog, 0, 1, fog);
            glFrontFace(fog > 0 ? GL_CW : GL_CCW);
            glDrawElementsInstanced(GL_TRIANGLES, entry.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace vt
