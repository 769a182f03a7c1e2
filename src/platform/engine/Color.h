#pragma once

#include <optional>
#include <string_view>

namespace vt {

// An RGBA colour with components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    friend bool operator==(const Color&, const Color&) = default;
};

Color Lerp(const Color& a, const Color& b, float t);  // unclamped t

// The HTML colour parser: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and a few colour names
// ("red", "white", ...). Returns nothing for text it cannot read.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace vt
