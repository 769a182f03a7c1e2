#pragma once

#include <span>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"

namespace vt {

class Transform;

// Small stateless helpers of the game's math: stepping a value towards a target, the world x
// under a finger, Bézier curves and colours from hex text.
class Utils {
public:
    // value moved towards valueTarget by at most |speed| * dt, never past it.
    static float MoveToTarget(float value, float valueTarget, float speed, float dt);

    // The world x at which the main camera's ray through a screen point crosses the plane
    // z = transform's z. 0 without a main camera; a ray parallel to that plane gives its own x.
    static float GetXByInputPosition(const Transform& transform, Vector3 inputPosition);

    // The Bézier curve with the control values array[i1..i2], at t. 0 for an empty range or one
    // that leaves the array.
    static float Bezier(float t, std::span<const float> array, int i1, int i2);
    static float Bezier(float t, std::span<const float> array, int i1);
    static float Bezier(float t, std::span<const float> array);

    // The colour of "#RRGGBB" or "#RRGGBBAA" (or any text the HTML colour parser reads). Text it
    // cannot read gives opaque white, so that an icon with a mistyped colour stays visible.
    static Color HexToColor(std::string_view hex);
};

}  // namespace vt
