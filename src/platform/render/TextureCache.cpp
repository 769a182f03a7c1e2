/*
 * Maps picture names to OpenGL textures and owns them until it is destroyed. A lookup that misses
 * reads the file, uploads it and remembers the result under the name as it was asked for.
 * Construction, lookups and destruction all need a current GL context.
 */
#include "platform/render/TextureCache.h"

#include <filesystem>

#include "platform/graphics/Bitmap.h"

namespace vt {

TextureCache::TextureCache(std::string folder) : mFolder(std::move(folder)) {
    Bitmap white(1, 1);
    white.Set(0, 0, {255, 255, 255, 255});
    mWhite = Upload(white);
}

// Several names may map to the white texture after failed loads, so it is skipped in the loop and
// deleted once at the end.
TextureCache::~TextureCache() {
    for (auto& [name, texture] : mTextures) {
        if (texture != mWhite)
            glDeleteTextures(1, &texture);
    }
    glDeleteTextures(1, &mWhite);
}

// The caller owns the returned texture, which is also left bound to the active texture unit.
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
    // The minifying filter reads mipmaps, so the texture would be incomplete without this step.
    glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

GLuint TextureCache::Get(const std::string& name) {
    if (name.empty())
        return mWhite;
    auto found = mTextures.find(name);
    if (found != mTextures.end())
        return found->second;
    std::filesystem::path path = std::filesystem::path(mFolder) / name;
    if (!path.has_extension())
        path += ".png";
    // Bitmap::Load logs what went wrong; the white panel stands in from then on.
    const Bitmap bitmap = Bitmap::Load(path.string());
    const GLuint texture = bitmap.empty() ? mWhite : Upload(bitmap);
    // Failures are stored too, so a bad file is not read again on each frame.
    mTextures.emplace(name, texture);
    return texture;
}

}  // namespace vt
