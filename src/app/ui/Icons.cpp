#include "app/ui/Icons.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Pictures.h"

namespace vt {
namespace {

constexpr int kSamples = 4;  // a side: sixteen samples a pixel

// Which side of the line from a to b the point is on: positive on the left, going from a to b
// with y pointing down.
float Side(float ax, float ay, float bx, float by, float x, float y) {
    return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
}

// A triangle whose corners go round clockwise on the screen.
bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    return Side(ax, ay, bx, by, x, y) >= 0 && Side(bx, by, cx, cy, x, y) >= 0 &&
           Side(cx, cy, ax, ay, x, y) >= 0;
}

bool InRoundedBox(float x, float y, float left, float top, float right, float bottom,
                  float radius) {
    if (x < left || x > right || y < top || y > bottom)
        return false;
    const float cx = std::clamp(x, left + radius, right - radius);
    const float cy = std::clamp(y, top + radius, bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool InCircle(float x, float y, float cx, float cy, float radius) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

}  // namespace

bool Icons::Play(float x, float y) {
    // Its middle a little right of the square's, where the eye puts a triangle's weight.
    return InTriangle(x, y, 0.28f, 0.16f, 0.84f, 0.5f, 0.28f, 0.84f);
}

bool Icons::Lock(float x, float y) {
    // The body, with a keyhole: a round top and a slot under it.
    const bool keyhole = InCircle(x, y, 0.5f, 0.64f, 0.075f) ||
                         (std::abs(x - 0.5f) <= 0.03f && y >= 0.64f && y <= 0.78f);
    if (InRoundedBox(x, y, 0.18f, 0.44f, 0.82f, 0.92f, 0.08f))
        return !keyhole;
    // The shackle: a half ring over the body with its two legs down into it.
    const float cx = 0.5f, cy = 0.34f, outer = 0.24f, inner = 0.15f;
    if (y <= cy) {
        const float d = std::hypot(x - cx, y - cy);
        return d <= outer && d >= inner;
    }
    const float off = std::abs(x - cx);
    return y <= 0.46f && off >= inner && off <= outer;
}

bool Icons::Video(float x, float y) {
    if (!InRoundedBox(x, y, 0.06f, 0.2f, 0.94f, 0.8f, 0.14f))
        return false;
    return !InTriangle(x, y, 0.4f, 0.34f, 0.66f, 0.5f, 0.4f, 0.66f);
}

Bitmap Icons::Draw(const Shape& shape, int size) {
    Bitmap picture(size, size);
    const float step = 1.0f / static_cast<float>(size * kSamples);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(px * kSamples + sx) + 0.5f) * step;
                    const float y = (static_cast<float>(py * kSamples + sy) + 0.5f) * step;
                    inside += shape(x, y) ? 1 : 0;
                }
            }
            const auto alpha = static_cast<uint8_t>(inside * 255 / (kSamples * kSamples));
            picture.Set(px, py, {255, 255, 255, alpha});
        }
    }
    return picture;
}

void Icons::AddTo(Pictures& pictures) {
    pictures.Add(kPlay, Draw(Play));
    pictures.Add(kLock, Draw(Lock));
    pictures.Add(kVideo, Draw(Video));
}

}  // namespace vt
