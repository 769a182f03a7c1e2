#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/render/MeshPass.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderStats.h"
#include "platform/render/UiPass.h"

namespace vt {

class Camera;
class Engine;

// Draws the engine's frame with OpenGL ES 3 into the current framebuffer: every enabled camera
// of the loaded scenes in scene order (the first clears the picture to its background colour,
// later ones draw over it and clear only depth), each with its meshes, lights, fog and particles,
// then the UI on top. Around each camera it raises the camera's onPreRender and onPostRender, so
// a camera can switch the scene's fog off for itself; a camera set to render without fog never
// gets it. Needs a current GL context from construction to destruction.
class Renderer {
public:
    // The packaged assets: the font (fonts/DejaVuSans.ttf) and the UI's pictures (ui/).
    Renderer(Engine& engine, const std::string& assetsPath);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame at the framebuffer's size in pixels.
    void Render(int width, int height);
    // Draws every pass once in each state the game's frames use, into one pixel that is cleared
    // again. A driver that compiles shader variants at their first draw (Mesa's software
    // rasteriser does, for each blend, depth and texture state) would otherwise stall the frame
    // that first shows, say, a see-through object. Call once after creating the renderer.
    void WarmUp();
    // The framebuffer as it is now (read before the buffers are swapped), opaque.
    Bitmap ReadScreen(int width, int height) const;

    const RenderStats& stats() const { return mStats; }
    const RenderQueue& queue() const { return mQueue; }
    Font* font() const { return mUi.font(); }

    static constexpr const char* kFontFile = Font::kUiFontFile;

private:
    void DrawCamera(Camera& camera, bool first);
    void DrawUi(int width, int height);

    Engine& mEngine;
    RenderQueue mQueue;
    MeshPass mMeshes;
    ParticlePass mParticles;
    UiPass mUi;
    RenderStats mStats;
};

}  // namespace vt
