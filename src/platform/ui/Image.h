#pragma once

#include <string>
#include <utility>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace vt {

// A coloured rectangle of a UI element, optionally showing a named picture (empty name: a plain
// panel of the colour). The picture is tinted by the colour. A plain panel may have rounded
// corners, of a radius in reference units (cut to half the panel's shorter side). An image that
// is a raycast target takes touches, so one that lies over a button (a popup's backdrop) keeps
// them from it.
class Image : public Component {
public:
    Image() = default;
    explicit Image(Color color, std::string imageName = {})
        : mColor(color), mImageName(std::move(imageName)) {}

    const Color& color() const { return mColor; }
    void SetColor(const Color& color) { mColor = color; }
    const std::string& imageName() const { return mImageName; }
    void SetImageName(std::string name) { mImageName = std::move(name); }
    bool raycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool value) { mRaycastTarget = value; }
    float cornerRadius() const { return mCornerRadius; }
    void SetCornerRadius(float radius) { mCornerRadius = radius > 0 ? radius : 0; }

private:
    Color mColor = Color::White();
    std::string mImageName;
    float mCornerRadius = 0;
    bool mRaycastTarget = true;
};

}  // namespace vt
