/*
 * Checks what a render queue picks out of a scene and in what order it would be drawn. A test
 * places objects through the fixture's helpers, calls Prepare and reads the queue's lists. Prepare
 * first has the queue collect from the engine and then gives it the camera's matrices, on which
 * culling and depth order depend. No engine frame runs, so nothing moves between placing and
 * checking. Several tests give their objects different z values, so that a list of depths tells
 * which were drawn and in what order.
 */
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/render/RenderQueue.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

// A camera at the origin looking down the road (+z); what the queue gathers and batches for it.
class RenderQueueTest : public test::EngineFixture {
protected:
    RenderQueueTest() {
        GameObject& object = Create("Camera");
        camera = &object.AddComponent<Camera>();
        camera->SetFarClipPlane(100);
    }

    // Returns the renderer so that a test can disable it or change its material. The mesh may be
    // null; one test relies on that.
    MeshRenderer& Add(const MeshPtr& mesh, Vector3 position, Color color = Color::White()) {
        GameObject& object = Create("Thing");
        object.transform().SetPosition(position);
        return object.AddComponent<MeshRenderer>(mesh, Material(color));
    }
    Light& AddLight(Light::Type type, Vector3 position, float intensity) {
        GameObject& object = Create("Light");
        object.transform().SetPosition(position);
        Light& light = object.AddComponent<Light>(type);
        light.SetIntensity(intensity);
        return light;
    }
    void Prepare() {
        queue.Collect(*engine);
        RenderQueue::View view;
        view.view = camera->worldToCameraMatrix();
        view.projection = camera->projectionMatrix();
        queue.Prepare(view);
    }
    // The z of each drawn instance, in batch order.
    std::vector<float> DrawnDepths() const {
        std::vector<float> depths;
        // The matrix is stored by columns, so elements 12, 13 and 14 are the translation and 14 is
        // z.
        for (const RenderQueue::Instance& instance : queue.instances())
            depths.push_back(instance.model[14]);
        return depths;
    }

    const MeshPtr box = MeshBuilder().Box({1, 1, 1}).Build("box");
    const MeshPtr wheel = MeshBuilder().Cylinder(0.5f, 0.2f).Build("wheel");
    Camera* camera = nullptr;
    RenderQueue queue;
};

TEST_F(RenderQueueTest, ObjectsSharingAMeshAreOneBatchWithTheirOwnColours) {
    // Boxes and wheels are mixed in order of creation, so the two boxes end up side by side only
    // if the queue groups them.
    Add(box, {0, 0, 10}, Color::Red());
    Add(wheel, {1, 0, 10});
    Add(box, {-1, 0, 20}, Color::Green());
    Add(wheel, {2, 0, 30});
    Prepare();
    ASSERT_EQ(queue.batches().size(), 2u);
    for (const RenderQueue::Batch& batch : queue.batches()) {
        EXPECT_EQ(batch.count, 2u);
        EXPECT_FALSE(batch.transparent);
    }
    // Which mesh comes first is left open; the batch is found by its mesh, and its first index
    // then leads to its run of instances.
    const RenderQueue::Batch& boxes =
        queue.batches()[0].mesh == box ? queue.batches()[0] : queue.batches()[1];
    const RenderQueue::Instance& first = queue.instances()[boxes.first];
    const RenderQueue::Instance& second = queue.instances()[boxes.first + 1];
    EXPECT_EQ(first.color[0], 1);  // red, made first
    EXPECT_EQ(second.color[1], 1);
    EXPECT_EQ(second.model[12], -1);
    EXPECT_EQ(second.model[14], 20);
}

TEST_F(RenderQueueTest, ObjectsOutsideTheViewAreCulled) {
    struct Case {
        Vector3 position;
        bool drawn;
    };
    // Each box reaches half a unit around its centre: x 3.6 means 3.1 to 4.1, z 0.1 means -0.4 to
    // 0.6. Culling by the centre alone would lose the box at x 3.6.
    const Case cases[] = {
        {{0, 0, 10}, true},     // ahead
        {{0, 0, -5}, false},    // behind the camera
        {{0, 0, 0.1f}, true},   // reaching past the near plane
        {{0, 0, 150}, false},   // beyond the far plane
        {{80, 0, 10}, false},   // far to the side
        {{3.6f, 0, 10}, true},  // just past the edge: its corner is in view
    };
    for (const Case& c : cases)
        Add(box, c.position);
    Prepare();
    // The kept depths are 10, 0.1 and 10, in order of creation and not sorted; the other three
    // boxes are culled.
    std::vector<float> expected;
    int culled = 0;
    for (const Case& c : cases) {
        if (c.drawn) {
            expected.push_back(c.position.z);
        } else {
            ++culled;
        }
    }
    EXPECT_EQ(DrawnDepths(), expected);
    EXPECT_EQ(queue.culledCount(), culled);
}

TEST_F(RenderQueueTest, HiddenAndEmptyRenderersAreNotDrawn) {
    // Each object has its own z, so a wrong survivor can be told from the list; only the last one,
    // at 11, is a plain visible box.
    Add(box, {0, 0, 5}).SetEnabled(false);
    Add(box, {0, 0, 6}).gameObject().SetActive(false);
    Add(nullptr, {0, 0, 7});
    Add(std::make_shared<Mesh>(), {0, 0, 8});
    Add(box, {0, 0, 9}, Color::Clear());
    GameObject& parent = Create("Parent");
    parent.SetActive(false);
    // The box itself stays active; its inactive parent is what hides it.
    Add(box, {0, 0, 10}).transform().SetParent(&parent.transform());
    Add(box, {0, 0, 11});
    Prepare();
    EXPECT_EQ(DrawnDepths(), (std::vector<float>{11}));
}

TEST_F(RenderQueueTest, SeeThroughObjectsComeAfterSolidOnesFarToNear) {
    Add(box, {0, 0, 10}, {1, 1, 1, 0.5f});
    Add(box, {0, 0, 30}, {1, 1, 1, 0.5f});
    Add(box, {0, 0, 20});
    Add(wheel, {0, 0, 15}, {1, 1, 1, 0.2f});
    Prepare();
    // The solid box at 20 comes first though it was added third. The rest follow by distance: 30,
    // 15, 10. The wheel at 15 lies between the two see-through boxes, so these cannot share a
    // batch without breaking the order, which makes four batches in all.
    EXPECT_EQ(DrawnDepths(), (std::vector<float>{20, 30, 15, 10}));
    ASSERT_EQ(queue.batches().size(), 4u);
    EXPECT_FALSE(queue.batches()[0].transparent);
    EXPECT_TRUE(queue.batches()[1].transparent);
}

TEST_F(RenderQueueTest, EmissionComesFromTheMaterialsEmissionColour) {
    MeshRenderer& glowing = Add(box, {0, 0, 10});
    // Set after the renderer was created, so the queue must read the material's current value and
    // not the one it started with.
    glowing.material().SetColor("_EmissionColor", {0.5f, 0.25f, 0, 1});
    Prepare();
    ASSERT_EQ(queue.instances().size(), 1u);
    EXPECT_EQ(queue.instances()[0].emission[0], 0.5f);
    EXPECT_EQ(queue.instances()[0].emission[1], 0.25f);
}

TEST_F(RenderQueueTest, BrightestLightsInViewWinWhenThereAreTooMany) {
    // Intensity grows with distance, from 1 at z 10 to 10 at z 19, so picking the nearest lights
    // would keep the wrong ones.
    for (int i = 0; i < 10; ++i)
        AddLight(Light::Type::Point, {0, 0, 10.0f + i}, static_cast<float>(i + 1));
    AddLight(Light::Type::Point, {0, 0, -50}, 100);                 // out of view and range
    AddLight(Light::Type::Point, {0, 0, 5}, 0);                     // switched down to nothing
    AddLight(Light::Type::Point, {0, 0, 5}, 50).SetEnabled(false);  // switched off
    Light& sun = AddLight(Light::Type::Directional, {0, 50, -50}, 0.8f);
    // Where a directional light stands does not matter; a turn of 90 degrees about x points it
    // from +z straight down.
    sun.transform().SetEulerAngles({90, 0, 0});
    Prepare();
    ASSERT_EQ(queue.pointLights().size(), static_cast<size_t>(RenderQueue::kMaxPointLights));
    for (const RenderQueue::PointLight& light : queue.pointLights())
        EXPECT_GE(light.position.z, 12);  // the two dimmest (z 10 and 11) lost out
    // The list starts with the brightest, and the colour has the intensity multiplied in: white
    // times 10.
    EXPECT_NEAR(queue.pointLights()[0].color.r, 10, 1e-5f);
    ASSERT_EQ(queue.directionalLights().size(), 1u);
    EXPECT_NEAR(queue.directionalLights()[0].direction.y, -1, 1e-5f);  // straight down
    EXPECT_NEAR(queue.directionalLights()[0].color.g, 0.8f, 1e-5f);
}

TEST_F(RenderQueueTest, CamerasAndLiveParticleSystemsAreGathered) {
    Create("Off").AddComponent<Camera>().SetEnabled(false);
    Camera& second = Create("Second").AddComponent<Camera>();
    ParticleSystem::Settings settings;
    settings.burst = 5;
    auto& burst = Create("Burst").AddComponent<ParticleSystem>(settings);
    Create("Idle").AddComponent<ParticleSystem>();
    burst.Play();
    Prepare();
    EXPECT_EQ(queue.cameras(), (std::vector<Camera*>{camera, &second}));
    EXPECT_EQ(queue.particleSystems(), (std::vector<ParticleSystem*>{&burst}));
    // No frame has run since Play, so the burst has to be there at once.
    EXPECT_EQ(queue.particleCount(), 5);
}

TEST_F(RenderQueueTest, ParticleEffectsInTheUiAreKeptApartFromTheCamerasOnes) {
    ParticleSystem::Settings settings;
    settings.burst = 2;
    GameObject& bar = Create("Bar");
    auto& rect = bar.AddComponent<RectTransform>();
    GameObject& flyer = Create("Flyer", &bar.transform());  // below the element, no rectangle
    flyer.AddComponent<ParticleSystem>(settings).Play();
    auto& stars = Create("Stars", &bar.transform());
    stars.AddComponent<RectTransform>();
    stars.AddComponent<ParticleSystem>(settings).Play();
    Prepare();
    EXPECT_TRUE(queue.particleSystems().empty());
    ASSERT_EQ(queue.uiParticleSystems().size(), 2u);
    // The flyer has no rectangle, so it is tied to the nearest one above it, the bar's; the stars
    // have their own.
    EXPECT_EQ(queue.uiParticleSystems()[0].rect, &rect);
    EXPECT_EQ(queue.uiParticleSystems()[1].rect, stars.GetComponent<RectTransform>());
}

}  // namespace
}  // namespace vt
