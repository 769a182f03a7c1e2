#pragma once

#include <algorithm>

#include "platform/engine/Math.h"

namespace vt {

// An axis-aligned rectangle: the lower-left corner and the size. UI rectangles are in reference
// units (the 1080 x 1920 portrait layout) or in screen pixels, origin at the bottom left.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Edges count as inside, so that a touch on the border of a button still presses it.
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x <= xMax() && point.y >= y && point.y <= yMax();
    }

    // The overlap of two rectangles; empty (zero size) where they do not meet.
    Rect Intersect(const Rect& other) const {
        const float left = std::max(x, other.x);
        const float bottom = std::max(y, other.y);
        const float right = std::min(xMax(), other.xMax());
        const float top = std::min(yMax(), other.yMax());
        return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
    }

    // Whether the two share some area (touching edges do not count).
    bool Overlaps(const Rect& other) const {
        return x < other.xMax() && other.x < xMax() && y < other.yMax() && other.y < yMax();
    }

    static Rect MinMax(Vector2 min, Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vt
