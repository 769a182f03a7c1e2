/*
 * Turns colour text into float channels and blends colours. ParseHtmlColor sends text without a
 * leading '#' to the name table and reads the rest as hex digits, with HexDigit both checking and
 * converting them. Unreadable text gives an empty optional and no partly filled colour.
 */
#include "platform/engine/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace vt {
namespace {

// Returns 0..15, or -1 for a character that is no hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<Color> NamedColor(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, Color>, 10> kNames{{
        {"red", {1, 0, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"blue", {0, 0, 1, 1}},
        {"darkblue", {0, 0, 160.0f / 255, 1}},
        {"lightblue", {173.0f / 255, 216.0f / 255, 230.0f / 255, 1}},
        {"green", {0, 1, 0, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"grey", {128.0f / 255, 128.0f / 255, 128.0f / 255, 1}},
    }};
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [name, color] : kNames) {
        if (lower == name)
            return color;
    }
    return std::nullopt;
}

}  // namespace

// A t outside 0..1 extrapolates: from 0 to 1 with t = 1.5 gives 1.5.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.empty() || text[0] != '#')
        return NamedColor(text);
    const std::string_view hex = text.substr(1);
    // Checking the digits first keeps HexDigit's -1 out of the sums below.
    for (char c : hex) {
        if (HexDigit(c) < 0)
            return std::nullopt;
    }
    // Alpha starts at 1, so the forms without an alpha part come out opaque.
    std::array<float, 4> channels{0, 0, 0, 1};
    if (hex.size() == 3 || hex.size() == 4) {
        // Times 17 doubles the digit: 8 becomes 136, the same as "88", and F becomes 255.
        for (size_t i = 0; i < hex.size(); ++i)
            channels[i] = HexDigit(hex[i]) * 17 / 255.0f;
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            // "80" gives 8 * 16 + 0 = 128, about 0.502.
            channels[i] = (HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1])) / 255.0f;
        }
    } else {
        // Other lengths end here, a lone "#" included.
        return std::nullopt;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace vt
