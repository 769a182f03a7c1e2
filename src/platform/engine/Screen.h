#pragma once

namespace vt {

// The size of the window or device screen in pixels.
class Screen {
public:
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    float aspect() const { return mHeight > 0 ? static_cast<float>(mWidth) / mHeight : 1.0f; }
    void SetSize(int width, int height) {
        mWidth = width > 0 ? width : 1;
        mHeight = height > 0 ? height : 1;
    }

private:
    int mWidth = 540;
    int mHeight = 960;
};

}  // namespace vt
