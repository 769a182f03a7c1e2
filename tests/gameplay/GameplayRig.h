/*
 * Builds wired-up gameplay objects inside a given engine, so that a test can run them without
 * loading assets. Each maker creates a root object, adds its component, hangs the child objects
 * below it and stores pointers to them in the component's fields before its batch ends.
 * MakeGameplay puts the rider, boss and road makers together and hands the results to the
 * scheduler. The returned references and pointers own nothing, so they are usable only while the
 * engine keeps the objects.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/NoteData.h"
#include "foundations/ObstacleKind.h"
#include "foundations/ObstacleType.h"
#include "gameplay/Boss.h"
#include "gameplay/Character.h"
#include "gameplay/Ground.h"
#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleMgr.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Animator.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Rigidbody.h"

// Small gameplay objects made in code for the gameplay tests and benchmarks: the shapes the
// components expect (colliders, tags, renderers, particle references, two bone hierarchies of
// one shape), without any look.
namespace vt::test {

inline ParticleSystem& AddParticles(Engine& engine, const std::string& name, Transform& parent) {
    return engine.CreateGameObject(name, &parent).AddComponent<ParticleSystem>();
}

// A template of the type: a tagged box collider on the root, a body with a renderer, and the
// particle effects the type uses.
inline Prefab ObstacleTemplate(ObstacleType type) {
    // Holds only a copy of the type, so the template can be stored and called later, and each call
    // builds a separate object. The return type is spelled out because a lambda would otherwise
    // return the object by value.
    return [type](Engine& engine, Transform* parent) -> GameObject& {
        GameObject& root = engine.CreateGameObject("Obstacle", parent);
        const bool coin = type == ObstacleType::COLLECTIBLE_COIN;
        // The tag goes with what a contact does: the coin is collected, while every other type,
        // the attack ring included, is tagged as deadly.
        root.SetTag(coin ? "Obstacle_Collectible" : "Obstacle_Die");
        root.AddComponent<BoxCollider>(Vector3(0, 0.3f, 0), Vector3(0.3f, 0.6f, 0.8f));
        auto& body = engine.CreateGameObject("Body", &root.transform());
        body.AddComponent<MeshRenderer>(nullptr, Material(Color::White()));
        Obstacle& obstacle = root.AddComponent<Obstacle>();
        obstacle.mType = type;
        obstacle.mGroup = TemplateGroupOf(type);
        obstacle.ParticleExplosion = &AddParticles(engine, "Explosion", root.transform());
        if (type == ObstacleType::ATTACK_RING) {
            // It glows for the whole charge: a charge effect that stops charges the ring again.
            obstacle.ParticleCharge = &AddParticles(engine, "Charge", root.transform());
            obstacle.ParticleCharge->settings().looping = true;
        }
        return root;
    };
}

inline std::vector<Prefab> ObstacleTemplates() {
    // The index in the list is the numeric value of the type, so the enum has to run from 0
    // without gaps and the order must be kept.
    std::vector<Prefab> templates;
    for (int i = 0; i < kObstacleTypeCount; ++i)
        templates.push_back(ObstacleTemplate(static_cast<ObstacleType>(i)));
    return templates;
}

// A chain of bones with a branch: the same shape every time it is made.
inline void AddBones(Engine& engine, Transform& root, bool bodies) {
    // The order of creation matters: the head becomes child 0 of the spine and the arm child 1,
    // and tests reach the arm by these indices.
    Transform* spine = &engine.CreateGameObject("Spine", &root).transform();
    spine->SetLocalPosition({0, 0.4f, 0});
    Transform* head = &engine.CreateGameObject("Head", spine).transform();
    head->SetLocalPosition({0, 0.3f, 0.05f});
    Transform* arm = &engine.CreateGameObject("Arm", spine).transform();
    arm->SetLocalPosition({0.2f, 0.2f, 0.1f});
    Transform* hand = &engine.CreateGameObject("Hand", arm).transform();
    hand->SetLocalPosition({0.1f, -0.1f, 0.2f});
    if (bodies) {
        // The arm gets no body of its own, so a ragdoll has three bodies for four bones.
        for (Transform* bone : {spine, head, hand})
            bone->gameObject().AddComponent<Rigidbody>();
    }
}

// Silence in stereo at 44.1 kHz, for sounds that must be able to play.
inline std::shared_ptr<AudioClip> SilentClip(double seconds) {
    // The fraction of a frame is cut off. For 0.1 s this is 4410 frames, and with two channels
    // 8820 samples. The length must not be negative, as the cast to an unsigned size would not
    // hold it.
    const auto frames = static_cast<size_t>(seconds * 44100);
    return AudioClip::Create("silence", AudioClip::Samples(frames * 2, 0), 2, 44100);
}

inline Character& MakeRider(Engine& engine) {
    engine.BeginBatch();
    GameObject& rider = engine.CreateGameObject("Rider");
    rider.AddComponent<BoxCollider>(Vector3(0, 0.5f, 0), Vector3(0.2f, 1, 0.6f));
    rider.AddComponent<AudioSource>().SetClip(SilentClip(0.1));
    Character& character = rider.AddComponent<Character>();
    Transform& root = rider.transform();
    character.MotoBike = &engine.CreateGameObject("MotoBike", &root);
    character.CharacterModel = &engine.CreateGameObject("CharacterModel", &root);
    // None of the channels matches pure green, so a green flash changes red, green and blue, and
    // tests can see it in each.
    character.CharacterModel->AddComponent<MeshRenderer>(nullptr,
                                                         Material(Color{0.8f, 0.6f, 0.4f, 1}));
    // A second source, apart from the one on the root: the root's plays when something is
    // collected, and this one has to be silent after a fatal hit.
    character.CharacterModel->AddComponent<AudioSource>().SetClip(SilentClip(0.1));
    character.CharacterModel->AddComponent<Animator>();
    character.CharacterAnimation =
        &engine.CreateGameObject("Bones", &character.CharacterModel->transform());
    AddBones(engine, character.CharacterAnimation->transform(), false);
    character.RagdollModel = &engine.CreateGameObject("RagdollModel", &root);
    character.RagdollAnimation =
        &engine.CreateGameObject("Bones", &character.RagdollModel->transform());
    // Same bones as the animated model above, this time with bodies. A pose is copied from one
    // tree to the other at death, so both must keep the same shape.
    AddBones(engine, character.RagdollAnimation->transform(), true);
    // Hidden only once it is complete; the rider starts alive, with the animated model showing.
    character.RagdollModel->SetActive(false);
    character.ParticleExhaust = &AddParticles(engine, "Exhaust", root);
    character.ParticleCoin = &AddParticles(engine, "Coin", root);
    character.ParticleExplosion = &AddParticles(engine, "Crash", root);
    character.ParticleExplosion->gameObject().AddComponent<AudioSource>().SetClip(SilentClip(0.1));
    // The order is fixed by use: index 0 plays on a hit, index 1 on a flash.
    character.ParticlePerfect = {&AddParticles(engine, "Hit", root),
                                 &AddParticles(engine, "Beat", root)};
    engine.EndBatch();
    return character;
}

inline Boss& MakeBoss(Engine& engine) {
    engine.BeginBatch();
    GameObject& object = engine.CreateGameObject("Boss");
    Boss& boss = object.AddComponent<Boss>();
    // The bobbing moves this child's local position, which leaves the root free to follow the
    // boss's path.
    boss.ControlGroup = &engine.CreateGameObject("Body", &object.transform());
    boss.ControlGroup->AddComponent<Animator>();
    boss.PSCharge = &AddParticles(engine, "Charge", object.transform());
    // Projectiles start from here, so the offset from the root decides where a shot begins.
    boss.PSCharge->transform().SetLocalPosition({0, 1, 0.5f});
    boss.PSFire = &AddParticles(engine, "Fire", object.transform());
    boss.PSFire->gameObject().AddComponent<AudioSource>().SetClip(SilentClip(0.1));
    engine.EndBatch();
    return boss;
}

// Seven tiles of 10 units from z = -25 to 45.
inline Ground& MakeRoad(Engine& engine) {
    engine.BeginBatch();
    GameObject& object = engine.CreateGameObject("Road");
    Ground& ground = object.AddComponent<Ground>();
    for (int i = 0; i < 7; ++i) {
        GameObject& tile = engine.CreateGameObject("Tile", &object.transform());
        // Positions are tile centres: -20 for the first and -20 + 60 = 40 for the last, each
        // reaching 5 units to both sides.
        tile.transform().SetLocalPosition({0, 0, -20.0f + 10.0f * i});
        ground.Grounds.push_back(&tile);
    }
    engine.EndBatch();
    return ground;
}

// The whole run: scheduler, song, rider, boss and road.
struct GameplayRig {
    ObstacleMgr* mgr = nullptr;
    AudioSource* audio = nullptr;
    Character* rider = nullptr;
    Boss* boss = nullptr;
    Ground* road = nullptr;
};

inline GameplayRig MakeGameplay(Engine& engine, double songSeconds) {
    GameplayRig rig;
    // The three makers open and close their own batches, so they run before this function opens
    // one.
    rig.rider = &MakeRider(engine);
    rig.boss = &MakeBoss(engine);
    rig.road = &MakeRoad(engine);
    engine.BeginBatch();
    GameObject& object = engine.CreateGameObject("ObstacleMgr");
    rig.audio = &object.AddComponent<AudioSource>();
    // The song is real sample data, not just a length: 30 s takes 2,646,000 samples, which counts
    // in long runs.
    rig.audio->SetClip(SilentClip(songSeconds));
    rig.mgr = &object.AddComponent<ObstacleMgr>();
    rig.mgr->ObstacleTemplates = ObstacleTemplates();
    rig.mgr->Ground = rig.road;
    rig.mgr->MainAudio = rig.audio;
    rig.mgr->Character = rig.rider;
    rig.mgr->Boss = rig.boss;
    engine.EndBatch();
    return rig;
}

// Notes at the given times, numbered in order.
inline NoteList Notes(const std::vector<float>& times) {
    // The times are kept in the order given, not sorted: {1, 2.5} gives notes numbered 0 and 1.
    // Without times the result is an empty list, not a null pointer.
    auto notes = std::make_shared<std::vector<NoteData>>();
    for (size_t i = 0; i < times.size(); ++i) {
        NoteData note;
        note.timeAppear = times[i];
        note.noteOrder = static_cast<int>(i);
        notes->push_back(note);
    }
    return notes;
}

}  // namespace vt::test
