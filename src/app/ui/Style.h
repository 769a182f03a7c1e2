#pragma once

#include <cstdint>

#include "platform/engine/Color.h"

namespace vt {

// A colour from its 0xRRGGBB value.
constexpr Color RgbColor(uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
}

// The game's look in one place: the night-road palette with its neon accents, and the text sizes
// of the 1080 x 1920 layout (half of them in pixels on a 540 x 960 window, so nothing smaller
// than kSmall, which still reads as about 19 pixels there). A landscape window keeps the 1920
// units of height and the sizes with them; the views arrange themselves for it (ShapeLayout).
// Every view takes its colours and sizes from here, so the screens stay consistent with each
// other.
class Style {
public:
    static constexpr Color Hex(uint32_t rgb, float alpha = 1) { return RgbColor(rgb, alpha); }

    // Backgrounds, from the sky down to the raised panels.
    static constexpr Color kNight = RgbColor(0x0B0E22);
    static constexpr Color kNightDeep = RgbColor(0x06071A);
    static constexpr Color kPanel = RgbColor(0x161B3A);
    static constexpr Color kPanelRaised = RgbColor(0x232B56);
    static constexpr Color kPanelEdge = RgbColor(0x34407A);
    // Darkens the road behind a view or a popup.
    static constexpr Color kScrim = RgbColor(0x04050F, 0.72f);
    static constexpr Color kScrimLight = RgbColor(0x04050F, 0.45f);
    // The fog and the sky of the road, a violet night.
    static constexpr Color kFog = RgbColor(0x1E1440);

    // The accents: neon pink for what to press, teal for progress, gold for stars.
    static constexpr Color kAccent = RgbColor(0xFF2E7E);
    static constexpr Color kAccentPressed = RgbColor(0xC21F5E);
    static constexpr Color kTeal = RgbColor(0x22E4C4);
    static constexpr Color kGold = RgbColor(0xFFC93C);
    static constexpr Color kStarDim = RgbColor(0x3A4374);
    static constexpr Color kDanger = RgbColor(0xFF5468);
    static constexpr Color kDangerPressed = RgbColor(0xC43A4C);

    static constexpr Color kText = RgbColor(0xF3F5FF);
    static constexpr Color kTextMuted = RgbColor(0x9CA5D0);
    static constexpr Color kTextOnAccent = RgbColor(0xFFFFFF);

    // Text sizes, in layout units.
    static constexpr float kLogoSize = 160;
    static constexpr float kScoreSize = 132;
    static constexpr float kHeadingSize = 84;
    static constexpr float kLargeSize = 64;
    static constexpr float kBodySize = 50;
    static constexpr float kSmallSize = 38;

    // Buttons and rows.
    static constexpr float kButtonHeight = 150;
    static constexpr float kButtonFontSize = 54;
    static constexpr float kCellHeight = 170;
    static constexpr float kMargin = 48;
};

}  // namespace vt
