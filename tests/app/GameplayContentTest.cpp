/*
 * Checks that the obstacles, rider, road and menu rider made by GameplayContent have the parts and
 * measures the gameplay relies on. Some tests build a piece and look at its components; others
 * also let the engine run. One of those moves the rider past real vehicles and compares the
 * collisions with PerfectLine's figures, another plays a song of forty notes through to a win and
 * a crash. Events are counted by callbacks into local counters, so they are subscribed before the
 * frames that raise them.
 */
#include "app/GameplayContent.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/PerfectLine.h"
#include "foundations/Config.h"
#include "gameplay/Boss.h"
#include "gameplay/Character.h"
#include "gameplay/Ground.h"
#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleMgr.h"
#include "gameplay/UICharacter.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Rigidbody.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

using GameplayContentTest = EngineFixture;

// Compares two trees child by child, by position in the list; names and poses are not looked at.
// Two leaves are equal, as there is nothing to loop over. The order counts: children with 0 and 3
// children of their own differ from children with 3 and 0.
bool SameShape(const Transform& a, const Transform& b) {
    if (a.childCount() != b.childCount())
        return false;
    for (int i = 0; i < a.childCount(); ++i) {
        if (!SameShape(*a.GetChild(i), *b.GetChild(i)))
            return false;
    }
    return true;
}

TEST_F(GameplayContentTest, EveryTemplateIsTheObstacleOfItsType) {
    const std::vector<Prefab> templates = GameplayContent::ObstacleTemplates();
    // The list is indexed by the number of the type, so it needs one template for each, in the
    // order of the enum. A shorter list must stop the test before templates[i] is read.
    ASSERT_EQ(templates.size(), static_cast<size_t>(kObstacleTypeCount));
    for (int i = 0; i < kObstacleTypeCount; ++i) {
        const auto type = static_cast<ObstacleType>(i);
        GameObject& object = engine->Instantiate(templates[i]);
        const Obstacle* obstacle = object.GetComponent<Obstacle>();
        ASSERT_NE(obstacle, nullptr) << i;
        EXPECT_EQ(obstacle->GetObstacleType(), type);
        EXPECT_NE(object.GetComponent<BoxCollider>(), nullptr) << i;
        EXPECT_NE(object.GetComponentInChildren<MeshRenderer>(true), nullptr) << i;
        ASSERT_NE(obstacle->ParticleExplosion, nullptr) << i;
        const bool coin = type == ObstacleType::COLLECTIBLE_COIN;
        // The coin is the one type with the collectible tag; the attack ring is expected to carry
        // the deadly one like the vehicles.
        EXPECT_EQ(object.tag(), coin ? "Obstacle_Collectible" : "Obstacle_Die") << i;
        if (type == ObstacleType::ATTACK_RING) {
            EXPECT_EQ(obstacle->GetObstacleGroup(), ObstacleGroup::ATTACK);
            ASSERT_NE(obstacle->ParticleCharge, nullptr);
            EXPECT_TRUE(obstacle->ParticleCharge->settings().looping);
        }
        // Vehicles are recognised by their place in the enum, up to VEHICLE_LARGE_TRUCK. A type
        // inserted before it is expected to be a small vehicle unless it is added to the condition
        // for large ones.
        if (i <= static_cast<int>(ObstacleType::VEHICLE_LARGE_TRUCK)) {
            const bool large = type == ObstacleType::VEHICLE_LARGE_GARBAGE ||
                               type == ObstacleType::VEHICLE_LARGE_TRUCK;
            EXPECT_EQ(obstacle->GetObstacleGroup(),
                      large ? ObstacleGroup::VEHICLE_LARGE : ObstacleGroup::VEHICLE_SMALL);
        }
    }
}

// The perfect line's road is the game's: a rider touches a vehicle of the real templates exactly
// where the line says it does, across the road (its reach) and along it (while it is alongside),
// on a fast lane and a slow one, small and large.
TEST_F(GameplayContentTest, TheVehiclesTouchTheRiderWhereThePerfectLineSaysTheyDo) {
    Character& rider = GameplayContent::BuildRider(*engine);
    int touches = 0;
    Subscription touched(Character::onCollisionWithObstacle, [&] { ++touches; });
    Frames(1);
    rider.Init();
    rider.Run();
    // The rider at `near` from the vehicle's centre line from `from` to `to` seconds about its
    // beat, far off the road otherwise: whether it touched.
    const auto touch = [&](ObstacleType type, int lane, float near, double from, double to) {
        GameObject& object = engine->Instantiate(GameplayContent::ObstacleTemplate(type));
        Obstacle& vehicle = *object.GetComponent<Obstacle>();
        vehicle.Spawn(NoteData{}, lane);
        Frames(1);
        // The moment the vehicle is due at the rider: the time now plus what its timer still
        // shows. Both are read after the same frame, so they belong together.
        const double beat = engine->time().time() + vehicle.timer().GetTime();
        const float x = static_cast<float>(lane) * Config::LaneDistance;
        // Cleared for each vehicle, so that a touch from an earlier call is not counted again.
        touches = 0;
        // The loop stops half a second after the beat, so a `to` of 1 means that the rider stays
        // until the end.
        while (engine->time().time() < beat + 0.5) {
            const double t = engine->time().time() - beat;
            // The place is set again before each frame, from the time at which that frame starts.
            // Outside the given span the rider waits at x = 5, where no vehicle should reach it.
            rider.transform().SetPosition({t >= from && t <= to ? x + near : 5.0f, 0, 0});
            Frames(1);
        }
        object.Destroy();
        // Lets a frame pass after the removal, before the next call spawns its vehicle.
        Frames(1);
        return touches > 0;
    };
    for (ObstacleType type :
         {ObstacleType::VEHICLE_SMALL_TAXI, ObstacleType::VEHICLE_LARGE_TRUCK}) {
        const bool large = type == ObstacleType::VEHICLE_LARGE_TRUCK;
        for (int lane : {-1, 1}) {
            SCOPED_TRACE(std::to_string(lane) + (large ? " large" : " small"));
            const PerfectLine::Vehicle line = PerfectLine::OnLane(0, lane, large);
            // Across the road: the rider stays for the whole pass, 0.01 inside the reach and then
            // 0.01 outside it, on both sides of the vehicle.
            EXPECT_TRUE(touch(type, lane, line.reach - 0.01f, -1, 1));
            EXPECT_FALSE(touch(type, lane, line.reach + 0.01f, -1, 1));
            EXPECT_FALSE(touch(type, lane, -line.reach - 0.01f, -1, 1));
            // A frame and a step of the physics either side of the alongside time.
            const double slack = 1.0 / 60 + 1.0 / 120;
            // Along the road the rider is on the centre line, so only the time decides. The first
            // pair arrives late, the second leaves early. The slack is 0.025 seconds: were the
            // alongside time 0.2, arriving 0.175 after the beat would touch and 0.225 would not,
            // and leaving 0.175 before it would touch and 0.225 would not.
            EXPECT_TRUE(touch(type, lane, 0, line.alongside - slack, 1));
            EXPECT_FALSE(touch(type, lane, 0, line.alongside + slack, 1));
            EXPECT_TRUE(touch(type, lane, 0, -1, -line.alongside + slack));
            EXPECT_FALSE(touch(type, lane, 0, -1, -line.alongside - slack));
        }
    }
}

TEST_F(GameplayContentTest, RiderHasTwoBoneHierarchiesOfOneShape) {
    Character& rider = GameplayContent::BuildRider(*engine);
    ASSERT_NE(rider.CharacterAnimation, nullptr);
    ASSERT_NE(rider.RagdollAnimation, nullptr);
    // Only the tree's shape is compared, which lets a bone be matched with its counterpart by its
    // place in the tree.
    EXPECT_TRUE(
        SameShape(rider.CharacterAnimation->transform(), rider.RagdollAnimation->transform()));
    EXPECT_GE(rider.RagdollAnimation->GetComponentsInChildren<Rigidbody>(true).size(), 5u);
    EXPECT_GE(rider.ParticlePerfect.size(), 2u);
    // The members have different pointer types, and one list needs a single type, so they are all
    // turned into plain addresses.
    for (const void* reference :
         {static_cast<const void*>(rider.MotoBike), static_cast<const void*>(rider.CharacterModel),
          static_cast<const void*>(rider.RagdollModel),
          static_cast<const void*>(rider.ParticleExhaust),
          static_cast<const void*>(rider.ParticleCoin),
          static_cast<const void*>(rider.ParticleExplosion)})
        EXPECT_NE(reference, nullptr);
    EXPECT_NE(rider.GetComponent<BoxCollider>(), nullptr);
    EXPECT_NE(rider.CharacterModel->GetComponent<AudioSource>(), nullptr);
    EXPECT_NE(rider.ParticleExplosion->GetComponent<AudioSource>(), nullptr);
}

TEST_F(GameplayContentTest, RoadTilesSpanSeventyUnits) {
    Ground& road = GameplayContent::BuildRoad(*engine);
    ASSERT_FALSE(road.Grounds.empty());
    // Both ends start far beyond any real tile on the wrong side, so the first tile replaces them.
    float front = -1e9f;
    float back = 1e9f;
    for (GameObject* tile : road.Grounds) {
        const auto* renderer = tile->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        float low = 1e9f;
        float high = -1e9f;
        for (const Vector3& p : renderer->mesh()->positions) {
            low = std::min(low, p.z);
            high = std::max(high, p.z);
        }
        // Adds the tile's position to the mesh's own lowest z. Rotation and scale are left out, so
        // the figure holds for tiles that have neither.
        back = std::min(back, tile->transform().position().z + low);
        front = std::max(front, tile->transform().position().z + high);
    }
    // Together with the back end at -25 this puts the front end at 45.
    EXPECT_NEAR(front - back, 70, 1e-4);
    EXPECT_NEAR(back, -25, 1e-4);
}

// A short song played on the made content: every note arrives, a rider on lane 1 is hit by
// vehicles on that lane, and the run ends with a crash into the ragdoll without any error.
TEST_F(GameplayContentTest, SongPlaysOnTheMadeContent) {
    // Set up before anything is built, so that errors and warnings from the building count too.
    LogCapture log;
    GameObject& audioObject = Create("MainAudio");
    AudioSource& mainAudio = audioObject.AddComponent<AudioSource>();
    // Thirty seconds of stereo silence: 44100 samples a second for 2 channels. It outlasts the
    // 21.6 seconds played below.
    mainAudio.SetClip(AudioClip::Create("song", AudioClip::Samples(44100 * 2 * 30, 0), 2, 44100));
    GameplayContent::BuildLights(*engine);
    const GameplayContent::Gameplay game = GameplayContent::BuildGameplay(*engine, mainAudio);
    Frames(1);

    auto notes = std::make_shared<std::vector<NoteData>>();
    for (int i = 0; i < 40; ++i) {
        NoteData note;
        // A note every 0.4 seconds, with every sixth one from note 3 on half a second later. Note
        // 3 comes at 4.5 + 1.2 + 0.5 = 6.2, just after note 4 at 6.1, so the times do not strictly
        // follow noteOrder. The last, note 39, is at 20.6 and is also the latest, which the
        // playing time below relies on.
        note.timeAppear = 4.5f + 0.4f * i + (i % 3 == 0 ? 0.5f : 0.0f) * (i / 3 % 2);
        note.noteOrder = i;
        notes->push_back(note);
    }
    int beats = 0;
    int hits = 0;
    int wins = 0;
    Subscription beat(ObstacleMgr::onScore, [&](bool) { ++beats; });
    Subscription win(ObstacleMgr::onWin, [&] { ++wins; });
    Subscription hit(Character::onCollisionWithObstacle, [&] { ++hits; });
    game.character->Init();
    game.boss->Init(&game.character->transform(), false);
    // The manager shares the list with the test and must have it before its Init. The rider is put
    // in its place before that too, so it is there when the first vehicle comes.
    game.obstacleMgr->mNotes = notes;
    game.character->Run();
    game.character->transform().SetPosition({0.35f, 0, 0});
    game.obstacleMgr->Init(0);
    Seconds(notes->back().timeAppear + 1);

    // Exact, so a note that is lost or scored twice fails. The hits are only required to happen,
    // since their number is not laid down here.
    EXPECT_EQ(beats, 40);
    EXPECT_EQ(wins, 1);
    EXPECT_GT(hits, 0);
    // The crash is called directly after the win. The half second lets the ragdoll move before the
    // reset, and the log is counted last so that it covers all of this.
    game.obstacleMgr->Dead();
    game.character->Dead();
    Seconds(0.5);
    game.obstacleMgr->Reset();
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
    EXPECT_EQ(log.Count(Log::Level::Warning), 0);
}

TEST_F(GameplayContentTest, MenuRiderHasItsFlame) {
    UICharacter& rider = GameplayContent::BuildMenuRider(*engine);
    ASSERT_NE(rider.PSFire, nullptr);
    Frames(1);
    rider.Fire();
    // Read with no frame in between, so the flame has to start within Fire itself.
    EXPECT_TRUE(rider.PSFire->isPlaying());
}

}  // namespace
}  // namespace vt::test
