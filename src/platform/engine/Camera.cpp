/*
 * Maps between screen pixels and the world and builds the renderer's matrices, from the object's
 * position and rotation, the field of view and the screen's size. ScreenPointToRay and
 * WorldToScreenPoint are opposite directions of the same mapping, so a change to the scaling in
 * one needs the matching change in the other. Nothing is cached: each call reads the transform and
 * the screen again.
 */
#include "platform/engine/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace vt {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// A point in the plane of the camera itself has no screen position; it is taken as a hair in
// front of it instead of dividing by zero.
float AwayFromZero(float z) {
    // The sign is kept, so a point just behind the camera stays behind it: -1e-7 becomes -1e-6,
    // while 0 becomes +1e-6.
    constexpr float kMin = 1e-6f;
    if (std::abs(z) >= kMin)
        return z;
    return z < 0 ? -kMin : kMin;
}

}  // namespace

Camera* Camera::main(Engine& engine) {
    for (Scene* scene : engine.scenes().loadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (object->isDestroyed() || !object->activeInHierarchy() ||
                !object->CompareTag("MainCamera"))
                continue;
            for (const auto& component : object->components()) {
                auto* camera = dynamic_cast<Camera*>(component.get());
                if (camera && camera->enabled())
                    return camera;
            }
        }
    }
    return nullptr;
}

float Camera::Aspect() const {
    return engine().screen().aspect();
}

// Pixels become -1..1 across the screen, then offsets at distance 1 ahead. On an 800 by 600 screen
// pixel (400, 300) gives x = y = 0, so the ray runs straight forward. Since local.z is 1, scaling
// by the near distance lands on the near plane.
Camera::Ray Camera::ScreenPointToRay(Vector3 screenPosition) const {
    const Screen& screen = engine().screen();
    const float tanHalf = std::tan(mFieldOfView * 0.5f * kDegToRad);
    const float x = 2 * screenPosition.x / static_cast<float>(screen.width()) - 1;
    const float y = 2 * screenPosition.y / static_cast<float>(screen.height()) - 1;
    const Vector3 local(x * tanHalf * Aspect(), y * tanHalf, 1);
    const Quaternion rotation = transform().rotation();
    return {transform().position() + rotation * (local * mNearClipPlane),
            glm::normalize(rotation * local)};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPosition) const {
    const Screen& screen = engine().screen();
    const Vector3 local =
        glm::inverse(transform().rotation()) * (worldPosition - transform().position());
    const float tanHalf = std::tan(mFieldOfView * 0.5f * kDegToRad);
    // The guarded depth serves the divisions alone; the returned z is the raw local.z, so callers
    // can still tell a point behind the camera by its sign.
    const float depth = AwayFromZero(local.z);
    const float x = local.x / (depth * tanHalf * Aspect());
    const float y = local.y / (depth * tanHalf);
    return {(x + 1) * 0.5f * static_cast<float>(screen.width()),
            (y + 1) * 0.5f * static_cast<float>(screen.height()), local.z};
}

Matrix4 Camera::worldToCameraMatrix() const {
    // The flip is the leftmost factor and so acts last: a point 5 units ahead ends at z = -5.
    const Matrix4 cameraToWorld =
        glm::translate(Matrix4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    // Eye space looks down -z, the world's objects look along +z.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    // The near distance must differ from the far one, because the projection divides by their
    // difference.
    return glm::perspective(mFieldOfView * kDegToRad, Aspect(), mNearClipPlane, mFarClipPlane);
}

}  // namespace vt
