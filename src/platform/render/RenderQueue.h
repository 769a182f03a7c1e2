#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/engine/Mesh.h"

namespace vt {

class Camera;
class Component;
class Engine;
class ParticleSystem;
class RectTransform;

// What the loaded scenes show in one frame, gathered once, then culled and batched for each
// camera: the mesh renderers with their world matrices and colours, the lights, the particle
// systems and the cameras. It touches no graphics state, so culling and batching can be checked
// without a window. Every object that shares a mesh lands in one batch (one instanced draw);
// see-through colours (alpha below 1) are drawn after the solid ones, far to near.
class RenderQueue {
public:
    // One drawn object as the GPU reads it: model matrix, normal matrix (3 columns), main colour,
    // emission ("_EmissionColor", added unlit).
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[3];
    };
    struct Batch {
        MeshPtr mesh;
        uint32_t first = 0;  // into instances()
        uint32_t count = 0;
        bool transparent = false;
    };
    struct DirectionalLight {
        Vector3 direction;  // the way the light travels, unit length
        Vector3 color;      // times intensity
    };
    struct PointLight {
        Vector3 position;
        Vector3 color;  // times intensity
        float range = 10;
    };
    // A particle effect placed in the UI (on a UI element or below one): drawn on top of the UI
    // in the element's own units instead of by the cameras.
    struct UiParticles {
        ParticleSystem* system;
        RectTransform* rect;
    };
    struct View {
        Matrix4 view{1};
        Matrix4 projection{1};
        Vector3 position{0, 0, 0};
    };

    static constexpr int kMaxDirectionalLights = 2;
    static constexpr int kMaxPointLights = 8;

    void Collect(Engine& engine);
    // Culls and batches the collected objects for one view.
    void Prepare(const View& view);

    // Cameras that draw this frame, in scene order.
    const std::vector<Camera*>& cameras() const { return mCameras; }
    const std::vector<ParticleSystem*>& particleSystems() const { return mParticleSystems; }
    const std::vector<UiParticles>& uiParticleSystems() const { return mUiParticles; }
    int particleCount() const { return mParticleCount; }

    // For the prepared view.
    const std::vector<Instance>& instances() const { return mInstances; }
    const std::vector<Batch>& batches() const { return mBatches; }
    const std::vector<DirectionalLight>& directionalLights() const { return mDirectional; }
    const std::vector<PointLight>& pointLights() const { return mPoints; }
    int collectedCount() const { return static_cast<int>(mItems.size()); }
    int culledCount() const { return mCulled; }

private:
    enum class Kind { Other, MeshRenderer, Light, ParticleSystem, Camera };
    struct Item {
        MeshPtr mesh;
        Instance instance;
        Vector3 center;  // world bounding sphere
        float radius;
        bool transparent;
    };
    struct Bounds {
        std::weak_ptr<const Mesh> mesh;
        Vector3 center;
        float radius;
    };
    struct LightItem {
        bool directional;
        Vector3 vector;  // direction or position
        Vector3 color;
        float range;
        float intensity;
    };

    Kind KindOf(const Component& component);
    void CollectObject(Component& component, Kind kind);
    void AddRenderer(const Component& component);
    const Bounds& BoundsOf(const MeshPtr& mesh);
    void ChooseLights(const std::vector<Vector4>& planes);

    std::unordered_map<std::type_index, Kind> mKinds;
    std::unordered_map<const Mesh*, Bounds> mBounds;
    std::vector<Item> mItems;
    std::vector<LightItem> mLights;
    std::vector<Camera*> mCameras;
    std::vector<ParticleSystem*> mParticleSystems;
    std::vector<UiParticles> mUiParticles;
    int mParticleCount = 0;
    long mFrames = 0;

    std::vector<uint32_t> mVisible;
    std::vector<float> mDepth;
    std::vector<Instance> mInstances;
    std::vector<Batch> mBatches;
    std::vector<DirectionalLight> mDirectional;
    std::vector<PointLight> mPoints;
    int mCulled = 0;
};

}  // namespace vt
