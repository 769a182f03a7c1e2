#pragma once

#include <functional>

#include "platform/graphics/Bitmap.h"

namespace vt {

class Pictures;

// The game's icons, drawn in code as white shapes on a clear square (the UI tints them): a play
// triangle, a padlock and a video (a screen with a play triangle cut out of it). Each is a set of
// simple shapes, covered pixel by pixel with sixteen samples a pixel so that the edges are smooth
// at any size.
class Icons {
public:
    static constexpr const char* kPlay = "icon-play";
    static constexpr const char* kLock = "icon-lock";
    static constexpr const char* kVideo = "icon-video";
    static constexpr int kSize = 128;

    // Whether a point of the unit square (x to the right, y down) is inside the icon.
    using Shape = std::function<bool(float x, float y)>;
    static bool Play(float x, float y);
    static bool Lock(float x, float y);
    static bool Video(float x, float y);

    // The icon as a picture of size x size pixels.
    static Bitmap Draw(const Shape& shape, int size = kSize);
    // Draws the icons into the game's pictures under their names.
    static void AddTo(Pictures& pictures);
};

}  // namespace vt
