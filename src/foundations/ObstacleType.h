#pragma once

namespace vt {

// One obstacle model. The value is also the position of its template in the scheduler's table of
// obstacle templates. The names do not group the types: which types the scheduler draws for a
// group is its own table.
enum class ObstacleType : int {
    VEHICLE_SMALL_FUTURE = 0,
    VEHICLE_SMALL_HOVER = 1,
    VEHICLE_SMALL_POLICE = 2,
    VEHICLE_SMALL_SWEEPO = 3,
    VEHICLE_SMALL_TAXI = 4,
    VEHICLE_LARGE_GARBAGE = 5,
    VEHICLE_LARGE_TRUCK = 6,
    ATTACK_RING = 7,
    COLLECTIBLE_COIN = 8,
};

// The number of obstacle types, the size of the scheduler's template table.
inline constexpr int kObstacleTypeCount = 9;

}  // namespace vt
