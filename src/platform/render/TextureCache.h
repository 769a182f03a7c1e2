#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace vt {

class Bitmap;

// The UI's named pictures on the graphics card, loaded on first use from the packaged assets'
// ui/ folder (a name without an extension means NAME.png). A picture that is missing or
// unreadable is logged once and drawn as a plain panel of the element's colour.
class TextureCache {
public:
    explicit TextureCache(std::string folder);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // A 1 x 1 white texture: plain panels and pictures that could not be read.
    GLuint white() const { return mWhite; }
    GLuint Get(const std::string& name);

    static GLuint Upload(const Bitmap& bitmap);

private:
    std::string mFolder;
    GLuint mWhite = 0;
    std::unordered_map<std::string, GLuint> mTextures;
};

}  // namespace vt
