#pragma once

namespace vt {

// The kind of an obstacle as the scheduler draws it and the rider meets it; set on each
// obstacle's template.
enum class ObstacleGroup : int {
    VEHICLE_SMALL = 0,
    VEHICLE_LARGE = 1,
    ATTACK = 2,
    COLLECTIBLE = 3,
};

}  // namespace vt
