#pragma once

#include <array>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

namespace vt {

class GameObject;
class Image;
class Text;

// One thing the renderer draws for the UI, in screen pixels (origin at the bottom left). Items
// come back to front: an element is drawn after the ones above it in the hierarchy and its
// earlier siblings, and an element's image before its text.
struct UiDrawItem {
    const GameObject* object = nullptr;
    const Image* image = nullptr;  // set for an image: its picture name
    const Text* text = nullptr;    // set for a text: its string and alignment
    int order = 0;
    std::array<Vector2, 4> corners{};  // lower left, upper left, upper right, lower right
    Rect bounds;                       // axis-aligned around the corners
    float rotation = 0;                // degrees about z, counter-clockwise
    Color color;                       // with the fade of the popups it is in
    float fontSize = 0;                // pixels, for a text
    float cornerRadius = 0;            // pixels, for a plain panel with rounded corners
    bool clipped = false;              // draw only inside clip (a scroll list's window)
    Rect clip;
};

}  // namespace vt
