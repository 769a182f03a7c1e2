#pragma once

#include "platform/engine/Component.h"

namespace vt {

// Keeps a row of icons within a width by scaling the row down: the HUD's life pips, one per life
// at a fixed spacing, would run into the score with more lives than the usual three.
class FitRow : public Component {
public:
    float Spacing = 110;  // from one icon's left edge to the next one's
    float IconWidth = 96;
    float MaxWidth = 340;  // the room the row may take, from its left end

    // The scale at which count icons fit in MaxWidth, at most 1.
    float ScaleFor(int count) const;

protected:
    void Update() override;
};

}  // namespace vt
