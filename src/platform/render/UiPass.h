#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/UiDrawItem.h"

namespace vt {

class Pictures;
struct RenderStats;

// Draws the UI on top of the 3D picture, back to front as the UI system lists it: images as
// tinted quads (their pictures from the packaged ui/ folder or made by the game; a plain panel
// with rounded corners as nine pieces of a disc), texts through the packaged font,
// and a scroll list's contents cut to its window; then the particle effects placed in the UI,
// glowing on top. Neighbouring items that share a texture and a clip go out in one draw call.
class UiPass {
public:
    // fontPath: the TrueType file; pictureFolder: where named pictures are found.
    UiPass(const std::string& fontPath, const std::string& pictureFolder);
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;
    ~UiPass();

    // pictures: the game's own, when it made any.
    void Draw(const std::vector<UiDrawItem>& items,
              const std::vector<RenderQueue::UiParticles>& particles, int width, int height,
              RenderStats& stats, const Pictures* pictures = nullptr);
    // Draws a pixel as a plain panel (cut and uncut), a glyph and a glow, so that the driver has
    // built every variant of the program before a frame needs it.
    void WarmUp();
    Font* font() const { return mFont.get(); }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    enum class Mode { Picture, Text, Glow };
    struct Command {
        GLuint texture;
        Mode mode;
        bool clipped;
        Rect clip;
        uint32_t first;  // index
        uint32_t count;
    };

    void AddImage(const UiDrawItem& item);
    void AddRoundedPanel(const UiDrawItem& item);
    void AddText(const UiDrawItem& item);
    void AddParticles(const RenderQueue::UiParticles& effect);
    void AddQuad(const std::array<Vector2, 4>& corners, Vector2 uvMin, Vector2 uvMax,
                 const Color& color);
    void BeginCommand(GLuint texture, Mode mode, bool clipped = false, const Rect& clip = {});
    void UploadAtlas();
    void EnsureIndices(size_t quads);
    void Submit(int width, int height, RenderStats& stats);

    std::shared_ptr<Font> mFont;
    TextureCache mTextures;
    GlProgram mProgram;
    GLint mScreen = -1, mMode = -1, mTexture = -1;
    GLuint mVertexArray = 0, mVertexBuffer = 0, mIndexBuffer = 0;
    GLuint mAtlas = 0;
    uint64_t mAtlasVersion = ~0ull;
    size_t mIndexQuads = 0;
    GLsizeiptr mVertexCapacity = 0;
    std::vector<Vertex> mVertices;
    std::vector<Command> mCommands;
    std::vector<Font::Quad> mGlyphs;
    const Pictures* mPictures = nullptr;  // during a Draw
};

}  // namespace vt
