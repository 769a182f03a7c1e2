#pragma once

#include <array>

#include <glm/mat3x3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

namespace vt {

class UiSystem;

// Where a UI element sits and how large it is, relative to the nearest UI element above it (or to
// the canvas for a root element). The anchors are fractions of the parent's rectangle; equal
// anchors pin the element to one point of the parent and sizeDelta is then its size, apart
// anchors stretch it with the parent and sizeDelta is added to the stretched size. The anchored
// position, the offset of the pivot from the anchor point, is the object's local position (x, y),
// so that position tweens and code that places icons by local position move UI elements too. The
// local scale scales about the pivot and the local rotation about z turns about it.
//
// Everything is laid out in reference units of the 1080 x 1920 portrait layout; UiSystem scales
// the canvas to the screen. Results are recomputed from the root on every call, so they always
// follow the latest values and the current screen size.
class RectTransform : public Component {
public:
    // A laid-out element: its own rectangle (origin at its pivot, reference units) and the map
    // from that rectangle's space to screen pixels.
    struct Placement {
        Rect rect;
        glm::mat3 toScreen{1.0f};

        Vector2 ToScreen(Vector2 local) const;
        std::array<Vector2, 4> Corners() const;  // lower left, upper left, upper right, lower right
        Rect Bounds() const;                     // axis-aligned, screen pixels
        bool Contains(Vector2 screenPoint) const;
    };

    Vector2 anchorMin() const { return mAnchorMin; }
    Vector2 anchorMax() const { return mAnchorMax; }
    Vector2 pivot() const { return mPivot; }
    Vector2 sizeDelta() const { return mSizeDelta; }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(Vector2 value) { mAnchorMin = value; }
    void SetAnchorMax(Vector2 value) { mAnchorMax = value; }
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 value) { mPivot = value; }
    void SetSizeDelta(Vector2 value) { mSizeDelta = value; }
    void SetAnchoredPosition(Vector2 value);
    // Edge distances from the anchor rectangle: offsetMin to the lower-left corner, offsetMax to
    // the upper-right one.
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
    // Fills the parent's rectangle exactly.
    void Stretch();

    // The nearest UI element above this one, through objects without a rectangle; none for a root.
    RectTransform* parentRect() const;

    Placement placement() const;
    Placement PlacementIn(const Placement& parent) const;
    Rect rect() const { return placement().rect; }  // reference units, origin at the pivot
    Rect screenRect() const { return placement().Bounds(); }
    std::array<Vector2, 4> screenCorners() const { return placement().Corners(); }
    bool ContainsScreenPoint(Vector2 point) const { return placement().Contains(point); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 mAnchorMin{0.5f, 0.5f};
    Vector2 mAnchorMax{0.5f, 0.5f};
    Vector2 mPivot{0.5f, 0.5f};
    Vector2 mSizeDelta{100.0f, 100.0f};
};

}  // namespace vt
