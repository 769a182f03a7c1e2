#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowFixture.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RenderSettings.h"
#include "platform/render/MeshBuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

class WindowSceneTest : public test::WindowFixture {
protected:
    GameObject& AddBox(const std::string& name, Vector3 position, Vector3 euler, float size,
                       Color color = Color::White()) {
        static const MeshPtr box = MeshBuilder().Box({1, 1, 1}).Build("box");
        GameObject& object = Create(name);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        object.transform().SetLocalScale(Vector3(size));
        object.AddComponent<MeshRenderer>(box, Material(color));
        return object;
    }
    Light& AddSun(Vector3 euler, float intensity = 1) {
        GameObject& object = Create("Sun");
        object.transform().SetEulerAngles(euler);
        Light& light = object.AddComponent<Light>(Light::Type::Directional);
        light.SetIntensity(intensity);
        return light;
    }
    Vector2 ScreenOf(Vector3 world) {
        const Vector3 point = Camera::main(*engine)->WorldToScreenPoint(world);
        return {point.x, point.y};
    }
};

TEST_F(WindowSceneTest, Look) {
    RenderSettings& settings = engine->Service<RenderSettings>();
    settings.fog = true;
    settings.fogColor = {0.05f, 0.05f, 0.1f, 1};
    settings.fogStartDistance = 5;
    settings.fogEndDistance = 40;
    AddCamera({0, 3, -6}, {15, 0, 0}).SetBackgroundColor({0.05f, 0.05f, 0.1f, 1});
    AddSun({50, 60, 0});
    AddBox("Near", {-1, 1, 1}, {0, 45, 0}, 1.5f);
    AddBox("Far", {2, 1, 25}, {0, 45, 0}, 4);
    GameObject& burst = Create("Burst");
    burst.transform().SetPosition({1.5f, 4, 4});
    ParticleSystem::Settings sparks;
    sparks.burst = 60;
    sparks.speed = 1;
    sparks.lifetime = 2;
    sparks.size = 0.4f;
    sparks.color = {1, 0.5f, 0.1f, 1};
    burst.AddComponent<ParticleSystem>(sparks).Play();
    engine->Service<UiSystem>();
    GameObject& title = Create("Title");
    auto& rect = title.AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetAnchoredPosition({0, -150});
    rect.SetSizeDelta({1000, 200});
    title.AddComponent<Text>("Vromtune 123", 120);
    Frames(10);
    const Bitmap& picture = FramePicture();
    picture.SavePng("/tmp/look.png");
}

}  // namespace
}  // namespace vt
