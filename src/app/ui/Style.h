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

// The game's look in one place: the night-road palette with its neon accents, the one scale of
// text sizes of the 1080 x 1920 layout (half of them in pixels on a 540 x 960 window) and the
// rounding of the panels. A landscape window keeps the 1920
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

    // One type scale, in layout units: each size about a quarter larger than the one below, the
    // smallest still reading as 15 pixels on a 540-wide phone.
    static constexpr float kCaptionSize = 30;  // badges, tabs, small captions
    static constexpr float kSmallSize = 38;    // labels, hints, chips
    static constexpr float kBodySize = 46;     // song names, lines of the ride
    static constexpr float kLargeSize = 56;    // buttons, calls to act
    static constexpr float kHeadingSize = 70;  // dialogs' headings, a song's name
    static constexpr float kTitleSize = 92;    // the game's name, the combo's word
    static constexpr float kScoreSize = 132;
    static constexpr float kDisplaySize = 190;  // the result's stars, a resume's count
    static constexpr float kLogoSize = kDisplaySize;
    static constexpr float kButtonFontSize = kLargeSize;

    // Buttons and rows.
    static constexpr float kButtonHeight = 150;
    static constexpr float kCellHeight = 170;
    static constexpr float kMargin = 48;

    // Rounded corners: buttons and faces, song cells, dialogs and hints; a pill for badges and
    // bars (cut to half their height).
    static constexpr float kButtonRadius = 28;
    static constexpr float kCellRadius = 26;
    static constexpr float kPanelRadius = 44;
    static constexpr float kPillRadius = 1000;
};

}  // namespace vt
