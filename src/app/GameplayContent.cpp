/*
 * Creates the game objects of a run and of the menu rider in code, hangs meshes, colliders,
 * lights, sounds and particle systems on them, and stores pointers to those parts in the gameplay
 * components. Small helpers make one child, mesh part or particle system, and the builders compose
 * them. A builder holds a Batch while it works, so a component can be added first and given its
 * references afterwards. Obstacles are made on demand: ObstacleTemplate returns a callable that
 * builds a new one from a shared model. BuildGameplay makes the rider, boss and road before it
 * hands their addresses to the obstacle manager.
 */
#include "app/GameplayContent.h"
#include "foundations/ObstacleKind.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/BeatLights.h"
#include "app/Models.h"
#include "app/RiderAnimation.h"
#include "app/SoundBank.h"
#include "foundations/Config.h"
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
    // Held by reference, so the engine has to outlive the batch; copying is deleted because a copy
    // would end the same batch a second time.
    Engine& mEngine;
};

// The position is relative to the parent, and a child without one sits at the parent's origin.
GameObject& Child(Engine& engine, const std::string& name, Transform& parent,
                  Vector3 localPosition = {0, 0, 0}) {
    GameObject& object = engine.CreateGameObject(name, &parent);
    object.transform().SetLocalPosition(localPosition);
    return object;
}

MeshRenderer& AddPart(GameObject& object, const Models::Part& part) {
    return object.AddComponent<MeshRenderer>(part.mesh, Models::MaterialOf(part));
}

// A model's parts, each on a child of its own, in the model's order.
void AddModel(Engine& engine, Transform& parent, const Models::Model& model) {
    for (const Models::Part& part : model)
        AddPart(Child(engine, part.name, parent), part);
}

// The settings should be complete before this call; a later change has to go through the
// component's settings(), as BuildRider does for the crash.
ParticleSystem& AddParticles(Engine& engine, const std::string& name, Transform& parent,
                             const ParticleSystem::Settings& settings,
                             Vector3 localPosition = {0, 0, 0}) {
    return Child(engine, name, parent, localPosition).AddComponent<ParticleSystem>(settings);
}

// One puff of count particles. The duration equals the lifetime, so Burst(kSpark, 24, 1.2f, 0.4f,
// 0.06f) asks for 24 particles and runs for 0.4 seconds. Gravity, radius and playOnAwake keep
// their defaults until the caller sets them.
ParticleSystem::Settings Burst(Color color, int count, float speed, float lifetime, float size) {
    ParticleSystem::Settings settings;
    settings.burst = count;
    settings.speed = speed;
    settings.lifetime = lifetime;
    settings.duration = lifetime;
    settings.color = color;
    settings.size = size;
    return settings;
}

// Starts from a burst of 0, so the particles come from the rate alone. About rate times lifetime
// of them are alive at once: the rider's exhaust, at 45 a second for 0.3 seconds, holds about 13.
ParticleSystem::Settings Stream(Color color, float rate, float speed, float lifetime, float size) {
    ParticleSystem::Settings settings = Burst(color, 0, speed, lifetime, size);
    settings.looping = true;
    settings.rate = rate;
    return settings;
}

constexpr Color kFlame{1, 0.5f, 0.15f, 1};
constexpr Color kSpark{1, 0.85f, 0.25f, 1};
constexpr Color kPlasma{1, 0.2f, 0.75f, 1};
constexpr Color kBoost{0.3f, 0.75f, 1, 0.8f};

// A wreck's flash: its object is switched on when the vehicle blows up, which lights it up.
void AddExplosionFlash(GameObject& object) {
    Light& light = object.AddComponent<Light>(Light::Type::Point);
    light.SetColor(kFlame);
    light.SetRange(4);
    object.AddComponent<LightFade>();
}

// The type's value is the index into the table, with no range check, so the names must stay in the
// order of the enum and a new type needs an entry at its own place.
const char* NameOf(ObstacleType type) {
    static constexpr std::array kNames{"VehicleFuture", "VehicleHover", "VehiclePolice",
                                       "VehicleSweepo", "VehicleTaxi",  "VehicleGarbage",
                                       "VehicleTruck",  "AttackRing",   "Coin"};
    return kNames[static_cast<size_t>(type)];
}

// The size of a type's body, which its collider matches.
Vector3 SizeOf(ObstacleType type) {
    // There is no default case: small vehicles break out to the return below, which also gives
    // every path a result.
    switch (TemplateGroupOf(type)) {
        case ObstacleGroup::VEHICLE_LARGE:
            return {Config::LargeVehicleWidth, 0.45f, Config::LargeVehicleLength};
        case ObstacleGroup::ATTACK:
            return {0.5f, 0.8f, 0.5f};
        case ObstacleGroup::COLLECTIBLE:
            return {0.2f, 0.2f, 0.05f};
        case ObstacleGroup::VEHICLE_SMALL:
            break;
    }
    return {Config::SmallVehicleWidth, 0.3f, Config::SmallVehicleLength};
}

GameObject& BuildObstacle(Engine& engine, Transform* parent, ObstacleType type,
                          const Models::Model& model) {
    // Declared before the first object is made, so its destructor runs last, after the references
    // below are filled in and the return value is formed.
    Batch batch(engine);
    GameObject& root = engine.CreateGameObject(NameOf(type), parent);
    const ObstacleGroup group = TemplateGroupOf(type);
    root.SetTag(group == ObstacleGroup::COLLECTIBLE ? "Obstacle_Collectible" : "Obstacle_Die");
    const Vector3 size = SizeOf(type);
    // The collider's centre is raised by half its height so that the box stands on the root's
    // origin: a large vehicle 0.45 high gets its centre at 0.225 and reaches from 0 to 0.45.
    root.AddComponent<BoxCollider>(Vector3(0, size.y / 2, 0), size);
    AddModel(engine, root.transform(), model);

    Obstacle& obstacle = root.AddComponent<Obstacle>();
    obstacle.mType = type;
    obstacle.mGroup = group;
    Transform& at = root.transform();
    // An attack gets both a charge and an explosion; the other groups get an explosion and leave
    // ParticleCharge as it was.
    if (group == ObstacleGroup::ATTACK) {
        // The ring marks where the shot will land: sparks rise from the road in a dome round the
        // spot for the whole charge (a charge effect that stops charges anew), and burst at the
        // beat.
        ParticleSystem::Settings mark = Stream(kPlasma, 70, 0, 0.55f, 0.07f);
        // The particles start with speed 0, so the radius spreads them round the spot and the
        // upward gravity set next is what makes them rise.
        mark.radius = 0.28f;
        mark.gravity = {0, 0.8f, 0};
        obstacle.ParticleCharge = &AddParticles(engine, "Charge", at, mark, {0, 0.02f, 0});
        ParticleSystem::Settings blast = Burst(kPlasma, 90, 2.4f, 0.5f, 0.14f);
        blast.gravity = {0, -3, 0};
        obstacle.ParticleExplosion = &AddParticles(engine, "Explosion", at, blast, {0, 0.15f, 0});
    } else if (group == ObstacleGroup::COLLECTIBLE) {
        // The sparks start at the middle of the coin's height, 0.1 above the root.
        obstacle.ParticleExplosion = &AddParticles(
            engine, "Explosion", at, Burst(kSpark, 24, 1.2f, 0.4f, 0.06f), {0, size.y / 2, 0});
    } else {
        ParticleSystem::Settings fire = Burst(kFlame, 40, 1.2f, 0.8f, 0.12f);
        // Together with the SetActive(false) below, this makes switching the object on the one
        // trigger for both fire and flash. It must be off before the batch closes, or the vehicle
        // would burn as soon as it is created.
        fire.playOnAwake = true;
        fire.gravity = {0, 1, 0};
        ParticleSystem& explosion = AddParticles(engine, "Explosion", at, fire, {0, size.y, 0});
        AddExplosionFlash(explosion.gameObject());
        explosion.gameObject().SetActive(false);
        obstacle.ParticleExplosion = &explosion;
    }
    return root;
}

// The rider's bones: hips, spine, head with its visor, two arms with hands, two legs. Both
// hierarchies are made here from one table, so they always have the same shape and the same
// places: the ragdoll's pieces sit where the animated rider's body has them. The animated bones
// carry no pieces (the body is one mesh on CharacterModel, tinted as one); the ragdoll's carry
// their pieces and rigid bodies.
void BuildBones(Engine& engine, Transform& root, bool ragdoll) {
    const std::vector<Models::Bone>& bones = Models::RiderBones();
    // The transforms made so far, at the same indices as the bone table, so that a bone can find
    // its parent by number.
    std::vector<Transform*> made;
    for (size_t i = 0; i < bones.size(); ++i) {
        const Models::Bone& bone = bones[i];
        // A negative parent means the root. Any other parent must come earlier in the table than
        // its child, because its transform is looked up here before the child exists.
        Transform& parent = bone.parent < 0 ? root : *made[static_cast<size_t>(bone.parent)];
        GameObject& object = Child(engine, bone.name, parent, bone.localPosition);
        // Done before either continue below, since skipping a bone would shift the indices of
        // those after it.
        made.push_back(&object.transform());
        // Wrapped in a string so that the text is compared and not the pointers. The visor is a
        // separate part in both hierarchies, so it is handled before the ragdoll check.
        if (std::string(bone.name) == "Visor") {
            AddPart(object, Models::RiderVisor());
            continue;
        }
        if (!ragdoll)
            continue;
        // A piece is looked up by bone index and may be null, in which case the bone stays a bare
        // transform that still carries its children.
        if (MeshPtr piece = Models::RiderPiece(static_cast<int>(i)))
            AddPart(object, {bone.name, piece, Models::kSuit});
        if (bone.rigid)
            object.AddComponent<Rigidbody>();
    }
}

// Where the bike's exhaust pipe ends, in the rider's units.
constexpr Vector3 kExhaust{0.05f, 0.1f, -0.24f};

}  // namespace

Prefab GameplayContent::ObstacleTemplate(ObstacleType type) {
    // The model is made once, when the template is created, and shared by the obstacles built from
    // it; copying the callable copies a pointer and not the parts.
    auto model = std::make_shared<const Models::Model>(Models::ForObstacle(type, SizeOf(type)));
    // The return type is spelled out because a lambda would otherwise deduce a GameObject by value
    // instead of a reference.
    return [type, model](Engine& engine, Transform* parent) -> GameObject& {
        return BuildObstacle(engine, parent, type, *model);
    };
}

std::vector<Prefab> GameplayContent::ObstacleTemplates() {
    std::vector<Prefab> templates;
    // Pushed in the order of the enum's values, which is what makes the index of a template equal
    // to its type.
    for (int i = 0; i < kObstacleTypeCount; ++i)
        templates.push_back(ObstacleTemplate(static_cast<ObstacleType>(i)));
    return templates;
}

Character& GameplayContent::BuildRider(Engine& engine, Transform* parent) {
    Batch batch(engine);
    GameObject& rider = engine.CreateGameObject("Character", parent);
    // The trigger through which obstacles touch the rider, and the coin sound.
    rider.AddComponent<BoxCollider>(Vector3(0, 0.5f, 0),
                                    Vector3(Config::RiderWidth, 1, Config::RiderLength));
    rider.AddComponent<AudioSource>().SetClip(SoundBank::Coin());
    Character& character = rider.AddComponent<Character>();
    Transform& at = rider.transform();

    // The bike carries the character model, which carries the animated bones, so moving or hiding
    // the bike takes the rider's body with it. The ragdoll hangs on the root beside the bike and
    // can be shown without it.
    character.MotoBike = &Child(engine, "MotoBike", at);
    AddModel(engine, character.MotoBike->transform(), Models::Bike());
    character.CharacterModel = &Child(engine, "CharacterModel", character.MotoBike->transform());
    // The body is one mesh on CharacterModel itself, so it does not follow the bones made below
    // it; of those, the visor alone has a mesh.
    AddPart(*character.CharacterModel, {"Rider", Models::RiderBody(), Models::kSuit});
    character.CharacterModel->AddComponent<AudioSource>().SetClip(SoundBank::Hit());
    character.CharacterModel->AddComponent<Animator>();
    character.CharacterAnimation = &Child(engine, "Bones", character.CharacterModel->transform());
    BuildBones(engine, character.CharacterAnimation->transform(), false);
    character.CharacterModel->AddComponent<RiderAnimation>(
        character.CharacterAnimation->transform());
    character.RagdollModel = &Child(engine, "RagdollModel", at);
    character.RagdollAnimation = &Child(engine, "Bones", character.RagdollModel->transform());
    BuildBones(engine, character.RagdollAnimation->transform(), true);
    // Switched off while the batch is still open, so that the rigid bodies do not start falling
    // while the rider is riding.
    character.RagdollModel->SetActive(false);

    // A blue afterburner that the wind blows back along the road.
    ParticleSystem::Settings exhaust = Stream(kBoost, 45, 0.12f, 0.3f, 0.05f);
    exhaust.gravity = {0, 0.4f, -6};
    character.ParticleExhaust = &AddParticles(engine, "Exhaust", at, exhaust, kExhaust);
    character.ParticleCoin =
        &AddParticles(engine, "Coin", at, Burst(kSpark, 24, 1, 0.45f, 0.06f), {0, 0.45f, 0.05f});
    ParticleSystem::Settings blast = Burst(kFlame, 90, 2.2f, 0.9f, 0.16f);
    blast.gravity = {0, -2, 0};
    character.ParticleExplosion = &AddParticles(engine, "Crash", at, blast, {0, 0.25f, 0});
    GameObject& crash = character.ParticleExplosion->gameObject();
    crash.AddComponent<AudioSource>().SetClip(SoundBank::Crash());
    // Set through the component because the settings were already handed over. The crash works
    // like a vehicle's explosion: the object stays off until it is needed, and switching it on
    // starts the fire and the flash.
    crash.GetComponent<ParticleSystem>()->settings().playOnAwake = true;
    AddExplosionFlash(crash);
    crash.SetActive(false);
    // The order matters to whoever indexes the list: the larger red burst of 36 comes first, the
    // small green one of 10 second.
    character.ParticlePerfect = {
        &AddParticles(engine, "PerfectHit", at, Burst({1, 0.15f, 0.2f, 1}, 36, 1.4f, 0.35f, 0.08f),
                      {0, 0.3f, 0}),
        &AddParticles(engine, "PerfectBeat", at, Burst({0.3f, 1, 0.5f, 1}, 10, 0.7f, 0.25f, 0.05f),
                      {0, 0.3f, 0})};
    return character;
}

Boss& GameplayContent::BuildBoss(Engine& engine, Transform* parent) {
    Batch batch(engine);
    GameObject& object = engine.CreateGameObject("Boss", parent);
    Boss& boss = object.AddComponent<Boss>();
    Transform& at = object.transform();
    // High enough for the vehicles to pass beneath it and to clear the rider as it overtakes.
    at.SetPosition({0, 1.05f, -10});
    // The animator sits on this inner group, so its motion is added to the boss's place on the
    // road instead of overwriting it. The model and the charge hang here to share that motion.
    boss.ControlGroup = &Child(engine, "ControlGroup", at);
    boss.ControlGroup->AddComponent<Animator>();
    AddModel(engine, boss.ControlGroup->transform(), Models::Boss());
    // The charge gathers into the cannon's muzzle and bobs with it.
    ParticleSystem::Settings charge = Stream(kPlasma, 90, -1.5f, 0.18f, 0.07f);
    charge.radius = 0.27f;
    boss.PSCharge = &AddParticles(engine, "PSCharge", boss.ControlGroup->transform(), charge,
                                  Models::BossMuzzle());
    // The shot: a bolt that leaves a trail of sparks on its way to the target.
    ParticleSystem::Settings bolt = Stream(kPlasma, 400, 0.25f, 0.22f, 0.13f);
    // Added to the stream, so the bolt is visible at once: 12 particles at the start, then 400 a
    // second living 0.22 seconds, about 88 in the air.
    bolt.burst = 12;
    // Attached to the boss's root and not to ControlGroup, so the animated bobbing does not shake
    // the shot.
    boss.PSFire = &AddParticles(engine, "PSFire", at, bolt);
    boss.PSFire->gameObject().AddComponent<AudioSource>().SetClip(SoundBank::Attack());
    return boss;
}

Ground& GameplayContent::BuildRoad(Engine& engine, Transform* parent) {
    constexpr int kTiles = 7;
    constexpr float kTileLength = 10;
    constexpr float kFirstCentre = -20;  // the road runs from z = -25 to 45
    Batch batch(engine);
    GameObject& object = engine.CreateGameObject("Ground", parent);
    Ground& ground = object.AddComponent<Ground>();
    // Both variants are made once and the tiles alternate between them: even tiles take variant 0,
    // odd ones variant 1.
    const std::array<Models::Model, 2> variants{Models::RoadTile(0), Models::RoadTile(1)};
    for (int i = 0; i < kTiles; ++i) {
        GameObject& tile = Child(engine, "Tile" + std::to_string(i), object.transform(),
                                 {0, 0, kFirstCentre + kTileLength * static_cast<float>(i)});
        // The road surface is the tile's own mesh; the rest rides on it.
        const Models::Model& model = variants[static_cast<size_t>(i % 2)];
        // The first part of a road model must be its surface, and the model must not be empty:
        // front() and begin() + 1 both rely on that.
        AddPart(tile, model.front());
        AddModel(engine, tile.transform(), Models::Model(model.begin() + 1, model.end()));
        // Filled from the nearest tile to the farthest, with centres from z = -20 for tile 0 to z
        // = 40 for tile 6.
        ground.Grounds.push_back(&tile);
    }
    return ground;
}

void GameplayContent::BuildLights(Engine& engine, Transform* parent) {
    Batch batch(engine);
    GameObject& moon = engine.CreateGameObject("Moon", parent);
    moon.transform().SetEulerAngles({40, 30, 0});
    Light& moonlight = moon.AddComponent<Light>(Light::Type::Directional);
    moonlight.SetColor(Models::kMoon);
    GameObject& glow = engine.CreateGameObject("CityGlow", parent);
    // A yaw of 200 degrees turns the light back towards the rider, so it shines from the far end
    // of the road.
    glow.transform().SetEulerAngles({25, 200, 0});
    Light& city = glow.AddComponent<Light>(Light::Type::Directional);
    city.SetColor({0.55f, 0.2f, 0.5f, 1});
    city.SetIntensity(0.5f);
    GameObject& fill = engine.CreateGameObject("Fill", parent);
    fill.transform().SetPosition({0, 2.5f, 1});
    Light& light = fill.AddComponent<Light>(Light::Type::Point);
    light.SetColor({0.6f, 0.5f, 1, 1});
    light.SetRange(6);
    light.SetIntensity(0.6f);

    // The beat lights; their colour is dim, as a flash starts at intensity 7.
    GameObject& beats = engine.CreateGameObject("BeatLights", parent);
    BeatLights& flashing = beats.AddComponent<BeatLights>();
    // Left and right roadside lamps as x and colour. The sign of x also picks the lamp's name
    // below.
    const std::array<std::pair<float, Color>, 2> kSides{
        {{-0.9f, {0.4f, 0.05f, 0.3f, 1}}, {0.9f, {0.05f, 0.3f, 0.4f, 1}}}};
    for (const auto& [x, color] : kSides) {
        GameObject& lamp =
            Child(engine, x < 0 ? "BeatLeft" : "BeatRight", beats.transform(), {x, 0.7f, 2});
        Light& flash = lamp.AddComponent<Light>(Light::Type::Point);
        flash.SetColor(color);
        flash.SetRange(4.5f);
        lamp.AddComponent<LightFade>();
        // The lamp's object is stored, not its Light, and the left one comes first.
        flashing.Lights.push_back(&lamp);
    }
}

GameplayContent::Gameplay GameplayContent::BuildGameplay(Engine& engine, AudioSource& mainAudio,
                                                         Transform* parent) {
    Gameplay gameplay;
    // These three builders open and close batches of their own, so the rider, boss and road are
    // complete before the manager's batch begins.
    gameplay.character = &BuildRider(engine, parent);
    gameplay.boss = &BuildBoss(engine, parent);
    gameplay.ground = &BuildRoad(engine, parent);
    Batch batch(engine);
    GameObject& object = engine.CreateGameObject("ObstacleMgr", parent);
    ObstacleMgr& mgr = object.AddComponent<ObstacleMgr>();
    mgr.ObstacleTemplates = ObstacleTemplates();
    mgr.Ground = gameplay.ground;
    // The manager keeps plain pointers to the audio source and the parts, so those must live as
    // long as it uses them.
    mgr.MainAudio = &mainAudio;
    mgr.Character = gameplay.character;
    mgr.Boss = gameplay.boss;
    gameplay.obstacleMgr = &mgr;
    return gameplay;
}

UICharacter& GameplayContent::BuildMenuRider(Engine& engine, Transform* parent) {
    Batch batch(engine);
    GameObject& object = engine.CreateGameObject("UICharacter", parent);
    Transform& at = object.transform();
    AddModel(engine, at, Models::Bike());
    AddPart(Child(engine, "Rider", at), {"Rider", Models::RiderBody(), Models::kSuit});
    const std::vector<Models::Bone>& bones = Models::RiderBones();
    // No bone hierarchy is built for the menu. The table is searched just for the visor, which
    // hangs directly on the root and so needs its place in the rider's units instead of the bone's
    // local position, which is relative to its parent.
    for (size_t i = 0; i < bones.size(); ++i) {
        if (std::string(bones[i].name) == "Visor")
            AddPart(Child(engine, "Visor", at, Models::RiderBonePosition(static_cast<int>(i))),
                    Models::RiderVisor());
    }
    UICharacter& rider = object.AddComponent<UICharacter>();
    // A burst and not a stream: 60 particles for each time it is played, blown backwards by the
    // gravity along z.
    ParticleSystem::Settings flame = Burst(kFlame, 60, 0.5f, 0.5f, 0.07f);
    flame.gravity = {0, 0.5f, -3};
    rider.PSFire = &AddParticles(engine, "PSFire", at, flame, kExhaust);
    return rider;
}

}  // namespace vt
