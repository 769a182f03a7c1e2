/*
 * Keeps the pixels as one tightly packed byte array, four bytes a pixel. Single-pixel reads and
 * writes check the bounds before they compute an offset, so out-of-range coordinates do no harm.
 * Loading and saving pass the same layout to and from stb with no conversion.
 */
#include "platform/graphics/Bitmap.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"

namespace vt {

// The byte count is computed from the clamped members, so mBytes must stay declared after mWidth
// and mHeight.
Bitmap::Bitmap(int width, int height)
    : mWidth(std::max(width, 0)),
      mHeight(std::max(height, 0)),
      mBytes(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 4, 0) {}

Bitmap::Pixel Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return {};
    const uint8_t* p = &mBytes[(static_cast<size_t>(y) * mWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Bitmap::Pixel Bitmap::AtScreen(Vector2 point) const {
    // Floor rather than a plain cast, which would turn -0.3 into 0 and hit the first column
    // instead of missing the picture.
    const int x = static_cast<int>(std::floor(point.x));
    // In a picture 100 rows high, screen y 0.5 is row 99 and y 99.9 is row 0.
    const int y = mHeight - 1 - static_cast<int>(std::floor(point.y));
    return At(x, y);
}

void Bitmap::Set(int x, int y, Pixel pixel) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    uint8_t* p = &mBytes[(static_cast<size_t>(y) * mWidth + x) * 4];
    p[0] = pixel.r;
    p[1] = pixel.g;
    p[2] = pixel.b;
    p[3] = pixel.a;
}

void Bitmap::FlipRows() {
    const size_t stride = static_cast<size_t>(mWidth) * 4;
    std::vector<uint8_t> row(stride);
    // With five rows, 0 and 4 swap, then 1 and 3; the middle row stays.
    for (int top = 0, bottom = mHeight - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = &mBytes[top * stride];
        uint8_t* b = &mBytes[bottom * stride];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

bool Bitmap::SavePng(const std::string& path) const {
    if (empty() || !stbi_write_png(path.c_str(), mWidth, mHeight, 4, mBytes.data(), mWidth * 4)) {
        Log::Error("Cannot write the picture " + path);
        return false;
    }
    return true;
}

Bitmap Bitmap::Load(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, so the copy below fits
    // exactly.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        Log::Warning("Cannot read the picture " + path + ": " + stbi_failure_reason());
        return {};
    }
    Bitmap bitmap(width, height);
    std::memcpy(bitmap.mBytes.data(), data, bitmap.mBytes.size());
    stbi_image_free(data);
    return bitmap;
}

float Brightness(const Bitmap::Pixel& pixel) {
    return (static_cast<float>(pixel.r) + pixel.g + pixel.b) / 3.0f;
}

}  // namespace vt
