#include "app/GameplayContent.h"

#include <array>
#include <memory>
#include <string>

#include "gameplay/Boss.h"
#include "gameplay/Character.h"
#include "gameplay/Ground.h"
#include "gameplay/LightFade.h"
#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleMgr.h"
#include "gameplay/UICharacter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Animator.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Rigidbody.h"

namespace vt {
namespace {

// Closes an engine batch however the builder leaves, so that the objects wake only once the
// whole tree and its references are in place.
class Batch {
public:
    explicit Batch(Engine& engine) : mEngine(engine) { mEngine.BeginBatch(); }
    ~Batch() { mEngine.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    Engine& mEngine;
};

// A placeholder box: 24 vertices so that each face is flat, wound counter-clockwise seen from
// outside.
MeshPtr BoxMesh(std::string name, Vector3 size, Vector3 center = {0, 0, 0}) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    const Vector3 half = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            Vector3 normal(0);
            normal[axis] = side;
            Vector3 u(0);
            Vector3 v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = side;
            const auto first = static_cast<uint32_t>(mesh->positions.size());
            for (const auto& [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                const Vector3 corner =
                    normal + u * static_cast<float>(a) + v * static_cast<float>(b);
                mesh->positions.push_back(center + corner * half);
                mesh->normals.push_back(normal);
            }
            for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
                mesh->indices.push_back(first + index);
        }
    }
    return mesh;
}

GameObject& Child(Engine& engine, const std::string& name, Transform& parent,
                  Vector3 localPosition = {0, 0, 0}) {
    GameObject& object = engine.CreateGameObject(name, &parent);
    object.transform().SetLocalPosition(localPosition);
    return object;
}

MeshRenderer& AddBody(GameObject& object, const MeshPtr& mesh, Color color = Color::White()) {
    return object.AddComponent<MeshRenderer>(mesh, Material(color));
}

ParticleSystem& AddParticles(Engine& engine, const std::string& name, Transform& parent,
                             const ParticleSystem::Settings& settings,
                             Vector3 localPosition = {0, 0, 0}) {
    return Child(engine, name, parent, localPosition).AddComponent<ParticleSystem>(settings);
}

ParticleSystem::Settings Burst(Color color, int count, float speed, float lifetime) {
    ParticleSystem::Settings settings;
    settings.burst = count;
    settings.speed = speed;
    settings.lifetime = lifetime;
    settings.duration = lifetime;
    settings.color = color;
    return settings;
}

ParticleSystem::Settings Stream(Color color, float rate, float speed, float lifetime) {
    ParticleSystem::Settings settings = Burst(color, 0, speed, lifetime);
    settings.looping = true;
    settings.rate = rate;
    return settings;
}

constexpr Color kFlame{1, 0.55f, 0.15f, 1};
constexpr Color kSpark{1, 0.85f, 0.2f, 1};
constexpr Color kCharge{0.6f, 0.3f, 1, 1};

// A wreck's flash: its object is switched on when the vehicle blows up, which lights it up.
void AddExplosionFlash(GameObject& object) {
    Light& light = object.AddComponent<Light>(Light::Type::Point);
    light.SetColor(kFlame);
    light.SetRange(4);
    object.AddComponent<LightFade>();
}

ObstacleGroup GroupOf(ObstacleType type) {
    switch (type) {
        case ObstacleType::VEHICLE_LARGE_GARBAGE:
        case ObstacleType::VEHICLE_LARGE_TRUCK:
            return ObstacleGroup::VEHICLE_LARGE;
        case ObstacleType::ATTACK_RING:
            return ObstacleGroup::ATTACK;
        case ObstacleType::COLLECTIBLE_COIN:
            return ObstacleGroup::COLLECTIBLE;
        default:
            return ObstacleGroup::VEHICLE_SMALL;
    }
}

const char* NameOf(ObstacleType type) {
    static constexpr std::array kNames{"VehicleFuture", "VehicleHover", "VehiclePolice",
                                       "VehicleSweepo", "VehicleTaxi",  "VehicleGarbage",
                                       "VehicleTruck",  "AttackRing",   "Coin"};
    return kNames[static_cast<size_t>(type)];
}

// The size of a type's body, which its collider matches.
Vector3 SizeOf(ObstacleType type) {
    switch (GroupOf(type)) {
        case ObstacleGroup::VEHICLE_LARGE:
            return {0.3f, 0.45f, 1.4f};
        case ObstacleGroup::ATTACK:
            return {0.5f, 0.8f, 0.5f};
        case ObstacleGroup::COLLECTIBLE:
            return {0.2f, 0.2f, 0.05f};
        case ObstacleGroup::VEHICLE_SMALL:
            break;
    }
    return {0.25f, 0.3f, 0.7f};
}

GameObject& BuildObstacle(Engine& engine, Transform* parent, ObstacleType type,
                          const MeshPtr& mesh) {
    Batch batch(engine);
    GameObject& root = engine.CreateGameObject(NameOf(type), parent);
    const ObstacleGroup group = GroupOf(type);
    root.SetTag(group == ObstacleGroup::COLLECTIBLE ? "Obstacle_Collectible" : "Obstacle_Die");
    const Vector3 size = SizeOf(type);
    root.AddComponent<BoxCollider>(Vector3(0, size.y / 2, 0), size);
    AddBody(Child(engine, "Body", root.transform()), mesh);

    Obstacle& obstacle = root.AddComponent<Obstacle>();
    obstacle.mType = type;
    obstacle.mGroup = group;
    Transform& at = root.transform();
    if (group == ObstacleGroup::ATTACK) {
        // The charge glows for the whole charge; a charge effect that stops charges anew.
        obstacle.ParticleCharge =
            &AddParticles(engine, "Charge", at, Stream(kCharge, 40, 0.6f, 0.5f), {0, 0.4f, 0});
        obstacle.ParticleExplosion =
            &AddParticles(engine, "Explosion", at, Burst(kFlame, 60, 4, 0.6f), {0, 0.4f, 0});
    } else if (group == ObstacleGroup::COLLECTIBLE) {
        obstacle.ParticleExplosion =
            &AddParticles(engine, "Explosion", at, Burst(kSpark, 24, 2, 0.4f), {0, 0.1f, 0});
    } else {
        ParticleSystem::Settings fire = Burst(kFlame, 40, 2.5f, 0.8f);
        fire.playOnAwake = true;
        ParticleSystem& explosion = AddParticles(engine, "Explosion", at, fire, {0, size.y, 0});
        AddExplosionFlash(explosion.gameObject());
        explosion.gameObject().SetActive(false);
        obstacle.ParticleExplosion = &explosion;
    }
    return root;
}

// The rider's bones: hips, spine and head, two arms with hands, two legs. Both hierarchies are
// made here, so they always have the same shape.
void BuildBones(Engine& engine, Transform& root, bool ragdoll) {
    const MeshPtr limb = ragdoll ? BoxMesh("RagdollLimb", {0.08f, 0.2f, 0.08f}) : nullptr;
    const auto bone = [&](const std::string& name, Transform& parent, Vector3 at) -> Transform& {
        GameObject& object = Child(engine, name, parent, at);
        if (ragdoll) {
            AddBody(object, limb, Color{0.9f, 0.3f, 0.2f, 1});
            object.AddComponent<Rigidbody>();
        }
        return object.transform();
    };
    Transform& hips = bone("Hips", root, {0, 0.55f, -0.1f});
    Transform& spine = bone("Spine", hips, {0, 0.25f, 0.05f});
    bone("Head", spine, {0, 0.3f, 0.05f});
    for (float side : {-1.0f, 1.0f}) {
        Transform& arm = bone(side < 0 ? "ArmL" : "ArmR", spine, {0.15f * side, 0.2f, 0.1f});
        bone(side < 0 ? "HandL" : "HandR", arm, {0, -0.1f, 0.25f});
        bone(side < 0 ? "LegL" : "LegR", hips, {0.1f * side, -0.2f, 0.15f});
    }
}

}  // namespace

Prefab GameplayContent::ObstacleTemplate(ObstacleType type) {
    const Vector3 size = SizeOf(type);
    const MeshPtr mesh = BoxMesh(NameOf(type), size, {0, size.y / 2, 0});
    return [type, mesh](Engine& engine, Transform* parent) -> GameObject& {
        return BuildObstacle(engine, parent, type, mesh);
    };
}

std::vector<Prefab> GameplayContent::ObstacleTemplates() {
    std::vector<Prefab> templates;
    for (int i = 0; i < kObstacleTypeCount; ++i)
        templates.push_back(ObstacleTemplate(static_cast<ObstacleType>(i)));
    return templates;
}

Character& GameplayContent::BuildRider(Engine& engine, Transform* parent) {
    Batch batch(engine);
    GameObject& rider = engine.CreateGameObject("Character", parent);
    // The trigger through which obstacles touch the rider, and the coin sound.
    rider.AddComponent<BoxCollider>(Vector3(0, 0.5f, 0), Vector3(0.2f, 1, 0.8f));
    rider.AddComponent<AudioSource>();
    Character& character = rider.AddComponent<Character>();
    Transform& at = rider.transform();

    character.MotoBike = &Child(engine, "MotoBike", at);
    AddBody(*character.MotoBike, BoxMesh("MotoBike", {0.16f, 0.35f, 0.9f}, {0, 0.3f, 0}),
            Color{0.2f, 0.2f, 0.25f, 1});
    character.CharacterModel = &Child(engine, "CharacterModel", character.MotoBike->transform());
    AddBody(*character.CharacterModel, BoxMesh("Rider", {0.3f, 0.6f, 0.25f}, {0, 0.85f, -0.1f}));
    character.CharacterModel->AddComponent<AudioSource>();  // the hit sound
    character.CharacterModel->AddComponent<Animator>();
    character.CharacterAnimation = &Child(engine, "Bones", character.CharacterModel->transform());
    BuildBones(engine, character.CharacterAnimation->transform(), false);
    character.RagdollModel = &Child(engine, "RagdollModel", at);
    character.RagdollAnimation = &Child(engine, "Bones", character.RagdollModel->transform());
    BuildBones(engine, character.RagdollAnimation->transform(), true);
    character.RagdollModel->SetActive(false);

    character.ParticleExhaust = &AddParticles(
        engine, "Exhaust", at, Stream({0.7f, 0.7f, 0.8f, 0.6f}, 30, 0.5f, 0.5f), {0, 0.2f, -0.5f});
    character.ParticleCoin =
        &AddParticles(engine, "Coin", at, Burst(kSpark, 20, 1.5f, 0.5f), {0, 0.8f, 0});
    character.ParticleExplosion =
        &AddParticles(engine, "Crash", at, Burst(kFlame, 80, 4, 1), {0, 0.5f, 0});
    GameObject& crash = character.ParticleExplosion->gameObject();
    crash.AddComponent<AudioSource>();  // the crash sound
    crash.GetComponent<ParticleSystem>()->settings().playOnAwake = true;
    AddExplosionFlash(crash);
    crash.SetActive(false);
    character.ParticlePerfect = {
        &AddParticles(engine, "PerfectHit", at, Burst(Color::Red(), 30, 2, 0.4f), {0, 0.6f, 0}),
        &AddParticles(engine, "PerfectBeat", at, Burst(Color::Green(), 12, 1.2f, 0.3f),
                      {0, 0.6f, 0})};
    return character;
}

Boss& GameplayContent::BuildBoss(Engine& engine, Transform* parent) {
    Batch batch(engine);
    GameObject& object = engine.CreateGameObject("Boss", parent);
    Boss& boss = object.AddComponent<Boss>();
    Transform& at = object.transform();
    at.SetPosition({0, 0.5f, -10});
    boss.ControlGroup = &Child(engine, "ControlGroup", at);
    AddBody(*boss.ControlGroup, BoxMesh("Boss", {1.2f, 0.8f, 1.2f}), Color{0.5f, 0.1f, 0.6f, 1});
    boss.ControlGroup->AddComponent<Animator>();
    boss.PSCharge =
        &AddParticles(engine, "PSCharge", at, Stream(kCharge, 60, 0.8f, 0.4f), {0, 0.2f, 0.8f});
    boss.PSFire = &AddParticles(engine, "PSFire", at, Stream(kFlame, 80, 0.3f, 0.25f));
    boss.PSFire->gameObject().AddComponent<AudioSource>();  // the attack sound
    return boss;
}

Ground& GameplayContent::BuildRoad(Engine& engine, Transform* parent) {
    constexpr int kTiles = 7;
    constexpr float kTileLength = 10;
    constexpr float kFirstCentre = -20;  // the road runs from z = -25 to 45
    Batch batch(engine);
    GameObject& object = engine.CreateGameObject("Ground", parent);
    Ground& ground = object.AddComponent<Ground>();
    const MeshPtr mesh = BoxMesh("RoadTile", {2.4f, 0.1f, kTileLength}, {0, -0.05f, 0});
    for (int i = 0; i < kTiles; ++i) {
        GameObject& tile = Child(engine, "Tile" + std::to_string(i), object.transform(),
                                 {0, 0, kFirstCentre + kTileLength * i});
        AddBody(tile, mesh, Color{0.25f, 0.25f, 0.3f, 1});
        ground.Grounds.push_back(&tile);
    }
    return ground;
}

void GameplayContent::BuildLights(Engine& engine, Transform* parent) {
    Batch batch(engine);
    GameObject& sun = engine.CreateGameObject("Sun", parent);
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>(Light::Type::Directional).SetIntensity(1.1f);
    GameObject& fill = engine.CreateGameObject("Fill", parent);
    fill.transform().SetPosition({0, 3, 2});
    Light& light = fill.AddComponent<Light>(Light::Type::Point);
    light.SetColor({0.6f, 0.5f, 1, 1});
    light.SetRange(12);
    light.SetIntensity(0.6f);
}

GameplayContent::Gameplay GameplayContent::BuildGameplay(Engine& engine, AudioSource& mainAudio,
                                                         Transform* parent) {
    Gameplay gameplay;
    gameplay.character = &BuildRider(engine, parent);
    gameplay.boss = &BuildBoss(engine, parent);
    gameplay.ground = &BuildRoad(engine, parent);
    Batch batch(engine);
    GameObject& object = engine.CreateGameObject("ObstacleMgr", parent);
    ObstacleMgr& mgr = object.AddComponent<ObstacleMgr>();
    mgr.ObstacleTemplates = ObstacleTemplates();
    mgr.Ground = gameplay.ground;
    mgr.MainAudio = &mainAudio;
    mgr.Character = gameplay.character;
    mgr.Boss = gameplay.boss;
    gameplay.obstacleMgr = &mgr;
    return gameplay;
}

UICharacter& GameplayContent::BuildMenuRider(Engine& engine, Transform* parent) {
    Batch batch(engine);
    GameObject& object = engine.CreateGameObject("UICharacter", parent);
    AddBody(Child(engine, "MotoBike", object.transform()),
            BoxMesh("MotoBike", {0.16f, 0.35f, 0.9f}, {0, 0.3f, 0}), Color{0.2f, 0.2f, 0.25f, 1});
    UICharacter& rider = object.AddComponent<UICharacter>();
    rider.PSFire = &AddParticles(engine, "PSFire", object.transform(),
                                 Burst(kFlame, 50, 1.5f, 0.6f), {0, 0.2f, -0.5f});
    return rider;
}

}  // namespace vt
