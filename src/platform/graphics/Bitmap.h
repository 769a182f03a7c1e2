#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"

namespace vt {

// An RGBA picture of 8 bits a channel, rows from the top down as in image files: a screenshot
// read back from the screen, or a UI picture loaded from the packaged assets.
class Bitmap {
public:
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        friend bool operator==(const Pixel&, const Pixel&) = default;
    };

    Bitmap() = default;
    Bitmap(int width, int height);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    bool empty() const { return mWidth == 0 || mHeight == 0; }
    const std::vector<uint8_t>& bytes() const { return mBytes; }
    std::vector<uint8_t>& bytes() { return mBytes; }

    // x from the left, y from the top; a point outside gives a clear pixel.
    Pixel At(int x, int y) const;
    // A screen point (pixels, origin at the bottom left, as input and cameras use).
    Pixel AtScreen(Vector2 point) const;
    void Set(int x, int y, Pixel pixel);
    // Swaps the rows: the screen is read bottom row first.
    void FlipRows();

    // Writes a PNG file; false (and a log line) when it cannot.
    bool SavePng(const std::string& path) const;
    // Reads a PNG (or JPEG) file; an empty bitmap (and a log line) when it cannot.
    static Bitmap Load(const std::string& path);

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mBytes;
};

// Brightness of a pixel, 0..255 (the mean of its colour channels).
float Brightness(const Bitmap::Pixel& pixel);

}  // namespace vt
