#pragma once

#include "foundations/RemoteGameConfig.h"

namespace vt {

// Every tuning value of the game: the road geometry and timing built into the game, and Remote,
// the tree the remote configuration replaces once at start-up. Readers go through Config::Remote
// at the moment of use and never keep a copy of a record, so the replaced tree counts at once.
// This is the one global of the game.
class Config {
public:
    // Added to the song's playback position when the scheduler starts the audio.
    static constexpr float AudioDelayTime = 0.05f;
    // Between neighbouring lanes; lane L lies at x = L * LaneDistance.
    static constexpr float LaneDistance = 0.35f;
    // An obstacle travels ObstacleMoveDistance in ObstacleMoveTime from its spawn point to the
    // rider; the road scrolls at the same speed.
    static constexpr float ObstacleMoveTime = 4;
    static constexpr float ObstacleMoveDistance = 40;
    // A perfect pass: the rider at least PerfectMin (compared in double precision) and less than
    // PerfectMax beside the vehicle's centre line as it reaches the rider.
    static constexpr double PerfectMin = 0.38;
    static constexpr float PerfectMax = 0.5f;
    // Vehicles on the lanes right of the centre close in at this share of the others' speed.
    static constexpr float RightLaneSpeedShare = 0.6f;
    // A note with more than this gap (seconds) on both sides is room enough for a large vehicle.
    static constexpr float LargeVehicleGap = 0.85f;
    // The bodies across (x) and along (z) the road, as their colliders have them: whether a
    // rider beside a vehicle touches it, and for how long a vehicle is alongside.
    static constexpr float RiderWidth = 0.2f;
    static constexpr float RiderLength = 0.8f;
    static constexpr float SmallVehicleWidth = 0.25f;
    static constexpr float SmallVehicleLength = 0.7f;
    static constexpr float LargeVehicleWidth = 0.3f;
    static constexpr float LargeVehicleLength = 1.4f;
    // The boss starts this far behind the rider and runs to half of it ahead.
    static constexpr float MonsterDistance = 10;
    // How long before an attack ring's beat the boss fires; also its projectile's flight time.
    static constexpr float MonsterAnimationDelay = 0.15f;

    // A test build: rewarded videos pay out without an ad, no interstitials, no download cache.
    static inline bool IsTestBuild = false;
    static inline RemoteGameConfig Remote;
};

}  // namespace vt
