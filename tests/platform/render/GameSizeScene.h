/*
 * Builds one fixed, busy scene in an engine by plain code. Build sets the fog and the camera and
 * then calls one function for each group of objects. Things in the world go through Part, elements
 * of the HUD through Element, and both take an optional parent. Positions and colours are
 * constants or worked out from loop indices, with no random numbers, so each run creates the same
 * objects. Meshes are built once for a group and shared by its objects, which leaves colour to the
 * material of each part.
 */
#pragma once

#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RenderSettings.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {

// A scene the size of a run at its busiest: seven road tiles spanning 70 units, forty roadside
// blocks, sixty vehicles of two kinds (a tinted body and dark wheels each), the rider and the
// boss, eight particle effects (about three hundred particles), two flashing lights and the HUD
// (score, combo, song title, progress bar, pause button, lives and stars). Shared by the
// renderer's test and its benchmark.
class GameSizeScene {
public:
    static constexpr int kVehicles = 60;

    static void Build(Engine& engine) {
        RenderSettings& settings = engine.Service<RenderSettings>();
        settings.fog = true;
        GameObject& camera = engine.CreateGameObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().SetPosition({0, 6, -8});
        camera.transform().SetEulerAngles({20, 0, 0});
        // The same colour as the fog, so that things fading out in the distance merge with the
        // background.
        camera.AddComponent<Camera>().SetBackgroundColor(settings.fogColor);
        Lights(engine);
        Road(engine);
        Vehicles(engine);
        Characters(engine);
        Effects(engine);
        Hud(engine);
    }

private:
    // The position is relative to the parent, or to the world when there is none. The mesh is
    // shared by pointer while each call makes a material of its own, so parts can differ in colour
    // without a mesh of their own. The object is returned so that the caller can scale it or hang
    // children on it.
    static GameObject& Part(Engine& engine, const std::string& name, const MeshPtr& mesh,
                            Color color, Vector3 position, Transform* parent = nullptr) {
        GameObject& object = engine.CreateGameObject(name, parent);
        object.transform().SetLocalPosition(position);
        object.AddComponent<MeshRenderer>(mesh, Material(color));
        return object;
    }

    static void Lights(Engine& engine) {
        GameObject& sun = engine.CreateGameObject("Sun");
        sun.transform().SetEulerAngles({50, -30, 0});
        sun.AddComponent<Light>(Light::Type::Directional);
        for (int i = 0; i < 2; ++i) {
            GameObject& flash = engine.CreateGameObject("Flash");
            flash.transform().SetPosition({i * 4.0f - 2, 1, 2});
            flash.AddComponent<Light>(Light::Type::Point).SetIntensity(3);
        }
    }

    static void Road(Engine& engine) {
        MeshBuilder tile;
        // The slab is 0.2 high and centred at -0.1, so its top lies at height 0, where the
        // vehicles stand.
        tile.Box({12, 0.2f, 10}, MeshBuilder::Place({0, -0.1f, 0}));
        // Lines at x -3, -1, 1 and 3, between the vehicle lanes at -4, -2, 0, 2 and 4.
        for (int lane = -2; lane <= 1; ++lane)
            tile.Box({0.1f, 0.02f, 3}, MeshBuilder::Place({lane * 2.0f + 1, 0.01f, 0}));
        for (float side : {-6.0f, 6.0f}) {
            tile.Box({0.3f, 0.6f, 10}, MeshBuilder::Place({side, 0.3f, 0}));
            for (float z : {-4.0f, 0.0f, 4.0f})
                tile.Cylinder(0.1f, 1.2f, 8, MeshBuilder::Place({side, 0.6f, z}));
        }
        const MeshPtr tileMesh = tile.Build("road tile");
        // Centres run from -20 to 40 in steps of the tile length, 10, so the tiles join without
        // gaps from z -25 to 45.
        for (int i = 0; i < 7; ++i)
            Part(engine, "Tile", tileMesh, {0.3f, 0.3f, 0.35f, 1}, {0, 0, -20.0f + i * 10});
        const MeshPtr block = MeshBuilder().Box({1, 1, 1}).Build("block");
        for (int i = 0; i < 40; ++i) {
            // Even indices go left and odd ones right, 9 to 11 units out: block 0 is at x -9,
            // block 1 at 10, block 2 at -11. The z values run from -20 to 48.25.
            GameObject& building = Part(engine, "Block", block, {0.4f, 0.3f, 0.6f, 1},
                                        {(i % 2 ? 1 : -1) * (9.0f + i % 3), 2, -20.0f + i * 1.75f});
            building.transform().SetLocalScale({2, 4.0f + i % 4, 1.5f});
        }
    }

    static void Vehicles(Engine& engine) {
        const MeshPtr carBody = MeshBuilder()
                                    .Box({1.6f, 0.6f, 3.2f}, MeshBuilder::Place({0, 0.6f, 0}))
                                    .Box({1.4f, 0.5f, 1.6f}, MeshBuilder::Place({0, 1.15f, -0.2f}))
                                    .Build("car body");
        const MeshPtr truckBody = MeshBuilder()
                                      .Box({2, 2, 5}, MeshBuilder::Place({0, 1.4f, -0.5f}))
                                      .Box({2, 1.4f, 1.5f}, MeshBuilder::Place({0, 1.1f, 2.6f}))
                                      .Build("truck body");
        // The four wheels are one mesh, so a vehicle costs two renderers and not five. They stay
        // apart from the body because a part has a single colour.
        MeshBuilder wheels;
        for (float x : {-0.85f, 0.85f}) {
            for (float z : {-1.1f, 1.1f})
                wheels.Cylinder(0.35f, 0.25f, 12, MeshBuilder::Place({x, 0.35f, z}, {0, 0, 90}));
        }
        const MeshPtr wheelMesh = wheels.Build("wheels");
        for (int i = 0; i < kVehicles; ++i) {
            // Every third vehicle is a truck, 20 of the 60.
            const bool truck = i % 3 == 0;
            // The five lanes are filled in turn, so neighbours in a lane are 5 x 1.1 = 5.5 units
            // apart; the last vehicle is at z 69.9.
            const Vector3 place((i % 5 - 2) * 2.0f, 0, 5.0f + i * 1.1f);
            GameObject& body =
                Part(engine, truck ? "Truck" : "Car", truck ? truckBody : carBody,
                     {0.5f + (i % 4) * 0.12f, 0.3f, 0.2f + (i % 3) * 0.2f, 1}, place);
            Part(engine, "Wheels", wheelMesh, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0}, &body.transform());
        }
    }

    static void Characters(Engine& engine) {
        const MeshPtr cube = MeshBuilder().Box({1, 1, 1}).Build("part");
        const MeshPtr wheel =
            MeshBuilder().Cylinder(0.4f, 0.2f, 16, MeshBuilder::Place({}, {0, 0, 90})).Build("w");
        GameObject& rider = engine.CreateGameObject("Rider");
        // The scale is set on this part and not on the rider, so it does not stretch the other
        // parts.
        Part(engine, "Frame", cube, {0.9f, 0.2f, 0.2f, 1}, {0, 0.7f, 0}, &rider.transform())
            .transform()
            .SetLocalScale({0.4f, 0.5f, 1.6f});
        Part(engine, "Body", cube, {0.2f, 0.2f, 0.9f, 1}, {0, 1.4f, -0.2f}, &rider.transform());
        for (float z : {-0.7f, 0.7f})
            Part(engine, "Wheel", wheel, {0.1f, 0.1f, 0.1f, 1}, {0, 0.4f, z}, &rider.transform());
        GameObject& boss = engine.CreateGameObject("Boss");
        boss.transform().SetPosition({0, 3, 40});
        const MeshPtr ring = MeshBuilder().Ring(1.5f, 0.3f).Build("ring");
        Part(engine, "Core", cube, {0.8f, 0.1f, 0.8f, 1}, {0, 0, 0}, &boss.transform())
            .transform()
            .SetLocalScale(Vector3(3));
        for (int i = 0; i < 3; ++i)
            Part(engine, "Halo", ring, {1, 0.8f, 0.2f, 1}, {0, 0, -2.0f - i}, &boss.transform());
    }

    static void Effects(Engine& engine) {
        for (int i = 0; i < 8; ++i) {
            GameObject& object = engine.CreateGameObject("Effect");
            object.transform().SetPosition({(i % 4 - 1.5f) * 2.5f, 1, 3.0f + i * 4});
            ParticleSystem::Settings settings;
            // Eight bursts give 240 particles at once. At 20 a second, half a second adds 10 to
            // each effect, which makes 8 x 40 = 320.
            settings.burst = 30;
            settings.rate = 20;
            settings.looping = true;
            settings.lifetime = 1.5f;
            settings.color = {1, 0.6f, 0.2f, 1};
            object.AddComponent<ParticleSystem>(settings).Play();
        }
    }

    // Both anchors are the same point, so the element keeps the given size however large the
    // screen is, and the position is an offset from that point: {0.5, 1} with {0, -120} is 120
    // units below the middle of the top edge.
    static GameObject& Element(Engine& engine, const std::string& name, Vector2 anchor,
                               Vector2 position, Vector2 size, Transform* parent = nullptr) {
        GameObject& object = engine.CreateGameObject(name, parent);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(anchor, anchor);
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return object;
    }

    static void Hud(Engine& engine) {
        engine.Service<UiSystem>();
        Element(engine, "Score", {0.5f, 1}, {0, -120}, {600, 120}).AddComponent<Text>("123450", 96);
        Element(engine, "Combo", {0.5f, 1}, {0, -240}, {600, 80}).AddComponent<Text>("x12", 64);
        Element(engine, "Song", {0, 1}, {300, -60}, {560, 60})
            .AddComponent<Text>("Night Drive", 44);
        GameObject& bar = Element(engine, "Progress", {0.5f, 1}, {0, -330}, {800, 24});
        bar.AddComponent<Image>(Color{0, 0, 0, 0.5f});
        Element(engine, "Fill", {0, 0.5f}, {200, 0}, {400, 24}, &bar.transform())
            .AddComponent<Image>(Color{1, 0.8f, 0.2f, 1});
        // Stars sit at x -100, 0 and 100 around the middle, lives at -200, -130 and -60 from the
        // right edge.
        for (int i = 0; i < 3; ++i) {
            Element(engine, "Star", {0.5f, 1}, {-100.0f + i * 100, -380}, {60, 60})
                .AddComponent<Image>(Color{1, 1, 0.3f, 1});
            Element(engine, "Life", {1, 1}, {-200.0f + i * 70, -60}, {56, 56})
                .AddComponent<Image>(Color{1, 0.2f, 0.3f, 1});
        }
        Element(engine, "Pause", {0, 1}, {70, -150}, {90, 90}).AddComponent<Image>(Color::White());
    }
};

}  // namespace vt::test
