/*
 * Gathers the drawable components of the loaded scenes once per frame and turns them, per view,
 * into sorted instance batches and a short list of lights. Collect has to run first; Prepare
 * leaves the gathered items alone, so it can be repeated for several cameras, each time replacing
 * the previous view's results. The collected particle systems, cameras and UI rects are raw
 * pointers, valid only while their scene objects live. Component kinds and mesh bounds are cached
 * across frames.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Scene.h"
#include "platform/ui/RectTransform.h"

namespace vt {
namespace {

constexpr const char* kEmissionColor = "_EmissionColor";
constexpr long kSweepFrames = 600;

// The six planes of a view's frustum (left, right, bottom, top, near, far), inside positive.
std::vector<Vector4> FrustumPlanes(const Matrix4& m) {
    // glm stores columns, so a row is picked across them. Clip space keeps x between -w and w: w +
    // x >= 0 is row 3 plus row 0, the left plane, and the others follow the same way.
    const auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::vector<Vector4> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                   row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vector4& plane : planes) {
        // With a unit normal, the plane equation gives a distance in world units, which
        // SphereVisible can compare with a radius.
        const float length = glm::length(Vector3(plane));
        if (length > 0)
            plane /= length;
    }
    return planes;
}

// A sphere whose centre is 3 units outside a plane is dropped with radius 2 and kept with radius
// 4. The test errs towards keeping: near a frustum corner a sphere can pass every plane without
// being in view.
bool SphereVisible(const std::vector<Vector4>& planes, const Vector3& center, float radius) {
    for (const Vector4& plane : planes) {
        if (glm::dot(Vector3(plane), center) + plane.w < -radius)
            return false;
    }
    return true;
}

Vector3 Rgb(const Color& color) {
    return {color.r, color.g, color.b};
}

}  // namespace

// Runs the dynamic_cast chain once per concrete type and remembers the answer, Other included.
// Subclasses get their base's kind, which is what makes the static_casts in CollectObject and
// AddRenderer valid.
RenderQueue::Kind RenderQueue::KindOf(const Component& component) {
    const std::type_index type(typeid(component));
    auto found = mKinds.find(type);
    if (found != mKinds.end())
        return found->second;
    Kind kind = Kind::Other;
    if (dynamic_cast<const MeshRenderer*>(&component)) {
        kind = Kind::MeshRenderer;
    } else if (dynamic_cast<const Light*>(&component)) {
        kind = Kind::Light;
    } else if (dynamic_cast<const ParticleSystem*>(&component)) {
        kind = Kind::ParticleSystem;
    } else if (dynamic_cast<const Camera*>(&component)) {
        kind = Kind::Camera;
    }
    mKinds.emplace(type, kind);
    return kind;
}

void RenderQueue::Collect(Engine& engine) {
    mItems.clear();
    mLights.clear();
    mCameras.clear();
    mParticleSystems.clear();
    mUiParticles.clear();
    mParticleCount = 0;
    for (Scene* scene : engine.scenes().loadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (object->isDestroyed() || !object->activeInHierarchy())
                continue;
            for (const auto& component : object->components()) {
                if (!component->enabled())
                    continue;
                const Kind kind = KindOf(*component);
                if (kind != Kind::Other)
                    CollectObject(*component, kind);
            }
        }
    }
    if (++mFrames % kSweepFrames == 0)
        std::erase_if(mBounds, [](const auto& entry) { return entry.second.mesh.expired(); });
}

void RenderQueue::CollectObject(Component& component, Kind kind) {
    switch (kind) {
        case Kind::MeshRenderer:
            AddRenderer(component);
            break;
        case Kind::Light: {
            const auto& light = static_cast<const Light&>(component);
            if (light.intensity() <= 0)
                break;
            const bool directional = light.type() == Light::Type::Directional;
            const Transform& place = component.transform();
            // The colour is already multiplied by intensity, (1, 0.5, 0) at 2 becoming (2, 1, 0);
            // the intensity is kept as well for the ranking in ChooseLights.
            mLights.push_back({directional, directional ? place.forward() : place.position(),
                               Rgb(light.color()) * light.intensity(), light.range(),
                               light.intensity()});
            break;
        }
        case Kind::ParticleSystem: {
            auto& system = static_cast<ParticleSystem&>(component);
            if (system.particles().empty())
                break;
            // Effects under a RectTransform stay out of the list ParticlePass reads, but both
            // kinds add to mParticleCount.
            if (auto* rect = component.gameObject().GetComponentInParent<RectTransform>()) {
                mUiParticles.push_back({&system, rect});
            } else {
                mParticleSystems.push_back(&system);
            }
            mParticleCount += static_cast<int>(system.particles().size());
            break;
        }
        case Kind::Camera:
            mCameras.push_back(&static_cast<Camera&>(component));
            break;
        case Kind::Other:
            break;
    }
}

void RenderQueue::AddRenderer(const Component& component) {
    const auto& renderer = static_cast<const MeshRenderer&>(component);
    const MeshPtr& mesh = renderer.mesh();
    const Color color = renderer.material().color();
    if (!mesh || mesh->indices.empty() || color.a <= 0)
        return;
    const Matrix4 model = component.transform().localToWorldMatrix();
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: with
    // scale (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0). The shader restores unit length.
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    Item item;
    item.mesh = mesh;
    std::memcpy(item.instance.model, glm::value_ptr(model), sizeof(item.instance.model));
    std::memcpy(item.instance.normal, glm::value_ptr(normal), sizeof(item.instance.normal));
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    std::memcpy(item.instance.color, rgba, sizeof(rgba));
    const Color glow = renderer.material().HasProperty(kEmissionColor)
                           ? renderer.material().GetColor(kEmissionColor)
                           : Color::Black();
    const float emission[3] = {glow.r, glow.g, glow.b};
    std::memcpy(item.instance.emission, emission, sizeof(emission));
    const Bounds& bounds = BoundsOf(mesh);
    item.center = Vector3(model * Vector4(bounds.center, 1));
    // The largest axis scale is applied to the whole radius: with scale (1, 3, 2), radius 2
    // becomes 6.
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                  glm::length(Vector3(model[2]))});
    item.radius = bounds.radius * scale;
    // Alpha from 0.999 up counts as solid, so a rounding error just below 1 does not cost an
    // object its depth writes.
    item.transparent = color.a < 0.999f;
    mItems.push_back(std::move(item));
}

// Keyed by address, and an address can be reused after a mesh is freed; the expired check keeps a
// new mesh from inheriting the old one's bounds. Positions are read once while a mesh lives.
const RenderQueue::Bounds& RenderQueue::BoundsOf(const MeshPtr& mesh) {
    auto found = mBounds.find(mesh.get());
    if (found != mBounds.end() && !found->second.mesh.expired())
        return found->second;
    Vector3 low(0), high(0);
    if (!mesh->positions.empty()) {
        low = high = mesh->positions.front();
        for (const Vector3& p : mesh->positions) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    // The centre is the middle of the box, the radius the distance to the farthest vertex:
    // vertices at x = 0 and x = 4 give centre 2 and radius 2. A mesh without vertices gets radius
    // 0 at the origin.
    Bounds bounds{mesh, (low + high) * 0.5f, 0};
    for (const Vector3& p : mesh->positions)
        bounds.radius = std::max(bounds.radius, glm::length(p - bounds.center));
    return mBounds[mesh.get()] = bounds;
}

void RenderQueue::Prepare(const View& view) {
    const std::vector<Vector4> planes = FrustumPlanes(view.projection * view.view);
    mVisible.clear();
    mDepth.assign(mItems.size(), 0);
    for (uint32_t i = 0; i < mItems.size(); ++i) {
        const Item& item = mItems[i];
        if (!SphereVisible(planes, item.center, item.radius))
            continue;
        mVisible.push_back(i);
        // Stored by item index, not by place in mVisible, because the sort below looks depths up
        // that way. The view looks down negative z, so the sign is flipped to make farther larger.
        mDepth[i] = -(view.view * Vector4(item.center, 1)).z;
    }
    mCulled = static_cast<int>(mItems.size() - mVisible.size());
    // Solid objects by mesh (one batch each); see-through ones after them, far to near.
    std::stable_sort(mVisible.begin(), mVisible.end(), [&](uint32_t a, uint32_t b) {
        const Item &x = mItems[a], &y = mItems[b];
        if (x.transparent != y.transparent)
            return !x.transparent;
        if (x.transparent)
            return mDepth[a] > mDepth[b];
        return std::less<const Mesh*>()(x.mesh.get(), y.mesh.get());
    });
    mInstances.clear();
    mBatches.clear();
    for (uint32_t index : mVisible) {
        const Item& item = mItems[index];
        // A batch is a run of neighbours. Solid meshes A, A, B give {first 0, count 2} and {first
        // 2, count 1}; see-through ones are in depth order, so A, B, A makes three batches.
        if (mBatches.empty() || mBatches.back().mesh != item.mesh ||
            mBatches.back().transparent != item.transparent) {
            mBatches.push_back(
                {item.mesh, static_cast<uint32_t>(mInstances.size()), 0, item.transparent});
        }
        mInstances.push_back(item.instance);
        ++mBatches.back().count;
    }
    ChooseLights(planes);
}

void RenderQueue::ChooseLights(const std::vector<Vector4>& planes) {
    std::vector<const LightItem*> chosen;
    for (const LightItem& light : mLights) {
        // A point light adds nothing beyond its range, so one whose sphere misses the view can be
        // left out.
        if (light.directional || SphereVisible(planes, light.vector, light.range))
            chosen.push_back(&light);
    }
    // The brightest lights win where there are more than the shader takes.
    std::stable_sort(chosen.begin(), chosen.end(), [](const LightItem* a, const LightItem* b) {
        return a->intensity > b->intensity;
    });
    mDirectional.clear();
    mPoints.clear();
    for (const LightItem* light : chosen) {
        // Once one kind is full, further lights of it match neither branch and are dropped, while
        // the other kind goes on filling.
        if (light->directional && mDirectional.size() < kMaxDirectionalLights) {
            mDirectional.push_back({glm::normalize(light->vector), light->color});
        } else if (!light->directional && mPoints.size() < kMaxPointLights) {
            mPoints.push_back({light->vector, light->color, light->range});
        }
    }
}

}  // namespace vt
