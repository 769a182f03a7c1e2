/*
 * Keeps one GL texture per picture name and two built-in ones, a white texel and a disc made in
 * the constructor. A lookup tries the map, then the game's own pictures, then the folder, and
 * remembers the outcome, failures included. Failed names share the white texture's handle, which
 * is why both the lookup and the destructor compare against it.
 */
#include "platform/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Pictures.h"

namespace vt {

namespace {

constexpr int kDiscSize = 128;

// Coverage by the distance from the centre, smoothed over a texel at the edge.
Bitmap MakeDisc() {
    Bitmap disc(kDiscSize, kDiscSize);
    const float radius = kDiscSize / 2.0f;
    for (int y = 0; y < kDiscSize; ++y) {
        for (int x = 0; x < kDiscSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - radius;
            const float dy = static_cast<float>(y) + 0.5f - radius;
            // Distance from the rim in texels, cut to 0 to 1. The texel at x 0, y 63 has its
            // centre 63.5 from the middle of a disc of radius 64, so it gets about half coverage,
            // alpha 127; the square's corners get 0.
            const float inside = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            disc.Set(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(inside * 255))});
        }
    }
    return disc;
}

}  // namespace

TextureCache::TextureCache(std::string folder) : mFolder(std::move(folder)) {
    Bitmap white(1, 1);
    white.Set(0, 0, {255, 255, 255, 255});
    mWhite = Upload(white);
    mDisc = Upload(MakeDisc());
}

TextureCache::~TextureCache() {
    for (auto& [name, texture] : mTextures) {
        // Several names may hold the white handle; it is deleted once, after the loop.
        if (texture != mWhite)
            glDeleteTextures(1, &texture);
    }
    glDeleteTextures(1, &mWhite);
    glDeleteTextures(1, &mDisc);
}

// Makes a new texture that the caller must delete, and leaves it bound to the active texture unit.
GLuint TextureCache::Upload(const Bitmap& bitmap) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.width(), bitmap.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, bitmap.bytes().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The minifying filter reads mipmaps; without them the texture would be incomplete and could
    // not be sampled properly.
    glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

// A name that has a real texture keeps it, even if the game later makes another picture of that
// name. A name that fell back to white is checked against the game's pictures on each call, but
// its file is not tried again.
GLuint TextureCache::Get(const std::string& name, const Pictures* made) {
    if (name.empty())
        return mWhite;
    auto found = mTextures.find(name);
    const Bitmap* picture = made ? made->Find(name) : nullptr;
    // A picture the game made after its name was first asked for takes the white panel's place.
    if (found != mTextures.end() && (found->second != mWhite || !picture || picture->empty()))
        return found->second;
    if (picture && !picture->empty()) {
        const GLuint texture = Upload(*picture);
        // Assigned rather than emplaced, because the name may already be there with the white
        // handle, which emplace would leave in place.
        mTextures[name] = texture;
        return texture;
    }
    std::filesystem::path path = std::filesystem::path(mFolder) / name;
    if (!path.has_extension())
        path += ".png";
    // Bitmap::Load logs what went wrong; the white panel stands in from then on.
    const Bitmap bitmap = Bitmap::Load(path.string());
    const GLuint texture = bitmap.empty() ? mWhite : Upload(bitmap);
    mTextures.emplace(name, texture);
    return texture;
}

}  // namespace vt
