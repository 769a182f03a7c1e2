#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace vt {

class Bitmap;
class Pictures;

// The UI's named pictures on the graphics card: those the game made (Pictures), else loaded on
// first use from the packaged assets' ui/ folder (a name without an extension means NAME.png). A
// picture that is missing or unreadable is logged once and drawn as a plain panel of the
// element's colour.
class TextureCache {
public:
    explicit TextureCache(std::string folder);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // A 1 x 1 white texture: plain panels and pictures that could not be read.
    GLuint white() const { return mWhite; }
    // A white disc filling its square, its edge smoothed: the corners of rounded panels.
    GLuint disc() const { return mDisc; }
    // made: the game's own pictures, when there are any.
    GLuint Get(const std::string& name, const Pictures* made = nullptr);

    static GLuint Upload(const Bitmap& bitmap);

private:
    std::string mFolder;
    GLuint mWhite = 0;
    GLuint mDisc = 0;
    std::unordered_map<std::string, GLuint> mTextures;
};

}  // namespace vt
