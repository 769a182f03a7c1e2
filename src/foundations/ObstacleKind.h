#pragma once

#include "foundations/ObstacleGroup.h"
#include "foundations/ObstacleType.h"

namespace vt {

// The group a template of the given type is made with: the two large vehicles are large, the
// ring attacks, the coin is collected, every other vehicle is small. (The scheduler's own draws
// do not follow the names: its large draw also holds two small types.)
inline ObstacleGroup TemplateGroupOf(ObstacleType type) {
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

}  // namespace vt
