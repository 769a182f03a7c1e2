/*
 * Computes where UI elements lie by walking from the canvas down to the element. placement gathers
 * the ancestors, and PlacementIn turns each one's anchors, pivot, size and local transform into a
 * rectangle plus a matrix to screen pixels, which becomes the parent of the next step. Corners,
 * bounds and hit tests all work from that final pair. Nothing is cached, so setters only store
 * values. Elements join UiSystem while they are enabled.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

// Local space of an element to its parent's: scale, turn about z (given as the turned x axis),
// then move to the pivot. The turn is taken from the rotation itself rather than through Euler
// angles, so an unturned element maps exactly.
glm::mat3 LocalToParent(Vector2 pivotPosition, const Quaternion& rotation, Vector2 scale) {
    const Vector3 turnedX = rotation * Vector3(1, 0, 0);
    const float length = std::hypot(turnedX.x, turnedX.y);
    // An x axis turned straight out of the plane has no direction in it, so the element counts as
    // unturned instead of dividing by zero.
    const float c = length > 0 ? turnedX.x / length : 1.0f;
    const float s = length > 0 ? turnedX.y / length : 0.0f;
    glm::mat3 m(1.0f);
    // glm matrices are stored by column: the first two are the scaled, turned axes and the third
    // is the translation.
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0);
    m[2] = glm::vec3(pivotPosition, 1);
    return m;
}

}  // namespace

Vector2 RectTransform::Placement::ToScreen(Vector2 local) const {
    const glm::vec3 p = toScreen * glm::vec3(local, 1);
    return {p.x, p.y};
}

std::array<Vector2, 4> RectTransform::Placement::Corners() const {
    return {ToScreen({rect.xMin(), rect.yMin()}), ToScreen({rect.xMin(), rect.yMax()}),
            ToScreen({rect.xMax(), rect.yMax()}), ToScreen({rect.xMax(), rect.yMin()})};
}

Rect RectTransform::Placement::Bounds() const {
    const auto corners = Corners();
    Vector2 low = corners[0];
    Vector2 high = corners[0];
    for (const Vector2& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    return Rect::MinMax(low, high);
}

bool RectTransform::Placement::Contains(Vector2 screenPoint) const {
    // A squashed element (scale 0 on an axis, as at the start of a popup's animation) has no area.
    if (std::abs(glm::determinant(toScreen)) < 1e-9f)
        return false;
    // The point is taken back into the element's own space, so a turned element is hit by its real
    // shape and not by its larger bounding box.
    const glm::vec3 local = glm::inverse(toScreen) * glm::vec3(screenPoint, 1);
    return rect.Contains({local.x, local.y});
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& local = transform().localPosition();
    return {local.x, local.y};
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    mAnchorMin = min;
    mAnchorMax = max;
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    const Vector3& local = transform().localPosition();
    // Keeps z, which the layout does not use.
    transform().SetLocalPosition({value.x, value.y, local.z});
}

void RectTransform::SetOffsets(Vector2 offsetMin, Vector2 offsetMax) {
    mSizeDelta = offsetMax - offsetMin;
    // The pivot is read now, so set it before the offsets; changing it later shifts the edges. For
    // a stretched element with pivot 0.5, offsets 10 and -20 give a size delta of -30 and a
    // position of 10 - 15 = -5. In a parent 200 wide, it then spans 10 to 180.
    SetAnchoredPosition(offsetMin + mSizeDelta * mPivot);
}

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetOffsets({0, 0}, {0, 0});
}

RectTransform* RectTransform::parentRect() const {
    for (Transform* above = transform().parent(); above; above = above->parent()) {
        // Objects passed over here add nothing to the layout: their own position, scale and
        // rotation are ignored.
        if (auto* rect = above->gameObject().GetComponent<RectTransform>())
            return rect;
    }
    return nullptr;
}

RectTransform::Placement RectTransform::PlacementIn(const Placement& parent) const {
    // The parent's rectangle has its origin at the parent's pivot, so its minimum is usually
    // negative. In a parent 1080 wide with a centred pivot, x runs from -540 to 540, and an anchor
    // of 1 lies at 540. With pivot 1, position -20 and width 100, the element's pivot is at 520
    // and it covers 420 to 520.
    const Vector2 anchorLow = parent.rect.min() + mAnchorMin * parent.rect.size();
    const Vector2 anchorHigh = parent.rect.min() + mAnchorMax * parent.rect.size();
    const Vector2 size = (anchorHigh - anchorLow) + mSizeDelta;
    const Vector2 pivotPosition =
        anchorLow + (anchorHigh - anchorLow) * mPivot + anchoredPosition();
    const Vector3& scale = transform().localScale();
    Placement placement;
    placement.rect = {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
    // The local map applies first and the parent's second, so a parent's scale and turn carry over
    // to its children.
    placement.toScreen = parent.toScreen * LocalToParent(pivotPosition, transform().localRotation(),
                                                         {scale.x, scale.y});
    return placement;
}

RectTransform::Placement RectTransform::placement() const {
    std::vector<const RectTransform*> chain{this};
    while (RectTransform* above = chain.back()->parentRect())
        chain.push_back(above);
    Placement placement = engine().Service<UiSystem>().canvasPlacement();
    // The chain runs from the element up to the root, so it is walked backwards to have each
    // parent placed before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        placement = (*it)->PlacementIn(placement);
    return placement;
}

void RectTransform::OnEnable() {
    engine().Service<UiSystem>().Add(*this);
}

void RectTransform::OnDisable() {
    engine().Service<UiSystem>().Remove(*this);
}

}  // namespace vt
