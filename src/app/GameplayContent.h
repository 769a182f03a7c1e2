#pragma once

#include <vector>

#include "foundations/ObstacleType.h"
#include "platform/engine/Prefab.h"

namespace vt {

class AudioSource;
class Boss;
class Character;
class Engine;
class Ground;
class ObstacleMgr;
class Transform;
class UICharacter;

// The gameplay's scene content, made in code: the obstacle templates, the rider with its animated
// and ragdoll bone hierarchies, the boss, the road, the night's lights and the menu
// rider, as objects with tagged colliders, the low-poly models (Models), particle effects and
// sound sources playing the synthesised sounds (SoundBank). The shapes the gameplay components
// rely on are fixed here.
class GameplayContent {
public:
    // The parts of a run, wired to each other.
    struct Gameplay {
        ObstacleMgr* obstacleMgr = nullptr;
        Character* character = nullptr;
        Boss* boss = nullptr;
        Ground* ground = nullptr;
    };

    // The template of one obstacle type: the Obstacle with its group and type, a box collider
    // tagged "Obstacle_Die" (vehicles, rings) or "Obstacle_Collectible" (coins), a body and the
    // particle effects the type uses.
    static Prefab ObstacleTemplate(ObstacleType type);
    // One template per type, indexed by the type's value.
    static std::vector<Prefab> ObstacleTemplates();

    static Character& BuildRider(Engine& engine, Transform* parent = nullptr);
    static Boss& BuildBoss(Engine& engine, Transform* parent = nullptr);
    // Seven tiles of 10 units, spanning the 70 units that the road recycles over, with the lane
    // lines, guard rails, street lamps and the city beside the road.
    static Ground& BuildRoad(Engine& engine, Transform* parent = nullptr);
    // The night's lights: the moon, a violet glow of the city from ahead, a soft fill light over
    // the rider, and two roadside lights that flash on the beats (LightFade objects taking the
    // beats in turn). The fog and the ambient light are the scene's.
    static void BuildLights(Engine& engine, Transform* parent = nullptr);
    // The scheduler with its templates, the rider, the boss and the road; mainAudio plays the
    // song.
    static Gameplay BuildGameplay(Engine& engine, AudioSource& mainAudio,
                                  Transform* parent = nullptr);
    // The bobbing rider of the main menu with its flame: the riding rider's bike and body, a 3D
    // model for a camera to look at. It bobs by 10 of its parent's units.
    static UICharacter& BuildMenuRider(Engine& engine, Transform* parent = nullptr);
};

}  // namespace vt
