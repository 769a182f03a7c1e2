#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Color.h"

namespace vt {

// A surface's look: named colour properties ("_Color" is the main colour). A renderer holds its
// own material instance, so tinting one object does not tint the others.
class Material {
public:
    Material() = default;
    explicit Material(Color color) { SetColor(kMainColor, color); }
    Material(const Material& other) : mColors(other.mColors) {}
    Material& operator=(const Material& other) {
        mColors = other.mColors;
        return *this;
    }

    static constexpr const char* kMainColor = "_Color";

    bool HasProperty(const std::string& name) const { return mColors.count(name) > 0; }
    // White for a property never set.
    Color GetColor(const std::string& name) const {
        auto found = mColors.find(name);
        return found == mColors.end() ? Color::White() : found->second;
    }
    void SetColor(const std::string& name, Color color) { mColors[name] = color; }
    Color color() const { return GetColor(kMainColor); }
    void SetColor(Color color) { SetColor(kMainColor, color); }

    // Expires with the material: tweens of its colours stop with it.
    std::weak_ptr<void> lifetime() const { return mLifetime; }

private:
    std::map<std::string, Color> mColors;
    std::shared_ptr<int> mLifetime = std::make_shared<int>(0);
};

}  // namespace vt
