#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace vt {

// A light: directional (like the sun, along the object's forward) or a point light with a range.
// Disabling the component switches the light off.
class Light : public Component {
public:
    enum class Type { Directional, Point };

    explicit Light(Type type = Type::Point) : mType(type) {}

    Type type() const { return mType; }
    void SetType(Type type) { mType = type; }
    Color color() const { return mColor; }
    void SetColor(Color color) { mColor = color; }
    float intensity() const { return mIntensity; }
    void SetIntensity(float intensity) { mIntensity = intensity; }
    float range() const { return mRange; }
    void SetRange(float range) { mRange = range; }

private:
    Type mType;
    Color mColor = Color::White();
    float mIntensity = 1;
    float mRange = 10;
};

}  // namespace vt
