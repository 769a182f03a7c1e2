#pragma once

namespace vt {

class Ingame;
class Transform;

// The HUD over the road: the pause button and the life pips in the top left corner, the score
// in the top right one, the combo word and its length in the middle of the sky, the vertical
// progress bar along the right edge with its marker and the three stars at 40, 70 and 100 %, the
// song's name and the tap-to-ride hint over the road ahead of the rider, and the named first
// perfect and hit under the combo. Nothing of it takes touches but the pause button, so the whole
// road is free for steering.
class IngameView {
public:
    static Ingame& Build(Transform& parent);

    // The progress bar's length: the marker travels from -250 to +250 along it.
    static constexpr float kBarLength = 500;
    // The score's box, right-aligned in the top right corner: nine digits still fit at a
    // readable size.
    static constexpr float kScoreWidth = 560;
    // The width the life pips may take, right of the heart, so that they end short of the score
    // on the narrowest screen (1080 units: 1080 - 40 - kScoreWidth - 112 - a gap).
    static constexpr float kLivesRoom = 340;
    // The texts in the middle (the combo, the song's name, the named first perfect) keep clear
    // of the progress bar's stars on the narrowest screen: 1080 less 180 units either side (the
    // stars begin 171 units from the right edge).
    static constexpr float kComboWidth = 720;
    // The combo word at the height of its punch, over its resting size.
    static constexpr float kComboPunch = 1.5f;
};

}  // namespace vt
