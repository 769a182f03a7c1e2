/*
 * Drives one frame through the render passes. The queue is filled once from the engine, then
 * prepared again for each camera's view before the mesh and particle passes read it; the UI pass
 * takes its particle systems from the same queue afterwards. The statistics are reset at the start
 * of a frame and added to by the passes, so they are complete only once Render returns. Warming up
 * and reading the screen back stand outside this path.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RenderSettings.h"
#include "platform/graphics/Pictures.h"
#include "platform/ui/UiSystem.h"

namespace vt {

Renderer::Renderer(Engine& engine, const std::string& assetsPath)
    : mEngine(engine), mUi(assetsPath + "/" + kFontFile, assetsPath + "/ui") {}

void Renderer::Render(int width, int height) {
    mStats = {};
    mQueue.Collect(mEngine);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the scissor and the write masks, so whatever the previous frame left set is
    // undone before anything is cleared.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Normally the first camera clears the picture. Without one the last frame would show through
    // behind the UI, so the picture is made black here.
    if (mQueue.cameras().empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bool first = true;
    for (Camera* camera : mQueue.cameras()) {
        DrawCamera(*camera, first);
        first = false;
    }
    DrawUi(width, height);
    mMeshes.EndFrame();
    // A window without a real swap (an off-screen surface) never hands the frame over, and
    // Mesa's software rasteriser then keeps binning frame after frame until something waits for
    // them all at once. Sending each frame off keeps the rasteriser working alongside the game.
    glFlush();
}

void Renderer::WarmUp() {
    glViewport(0, 0, 1, 1);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mMeshes.WarmUp();
    mParticles.WarmUp();
    mUi.WarmUp();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawCamera(Camera& camera, bool first) {
    // Raised before the fog settings are read, so a handler that changes them affects this very
    // camera.
    camera.onPreRender.Invoke();
    const RenderSettings& settings = mEngine.Service<RenderSettings>();
    if (first) {
        const Color background = camera.backgroundColor();
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Depth values of the previous camera mean nothing in this camera's projection, and its
        // picture must stay.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    RenderQueue::View view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.position = camera.transform().position();
    mQueue.Prepare(view);
    MeshPass::Fog fog;
    fog.enabled = settings.fog && !camera.rendersWithoutFog();
    fog.color = settings.fogColor;
    fog.start = settings.fogStartDistance;
    fog.end = settings.fogEndDistance;
    mMeshes.Draw(mQueue, view, settings.ambientLight, fog, mStats);
    mParticles.Draw(mQueue, view, fog, mStats);
    ++mStats.cameras;
    mStats.culled += mQueue.culledCount();
    camera.onPostRender.Invoke();
}

void Renderer::DrawUi(int width, int height) {
    UiSystem* ui = mEngine.FindService<UiSystem>();
    if (!ui)
        return;
    mUi.Draw(ui->DrawList(), mQueue.uiParticleSystems(), width, height, mStats,
             mEngine.FindService<Pictures>());
}

Bitmap Renderer::ReadScreen(int width, int height) const {
    Bitmap bitmap(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.bytes().data());
    // GL hands back the bottom row first, while a Bitmap keeps the top row first.
    bitmap.FlipRows();
    // Bytes 3, 7, 11 and so on are the alphas; blending may have left them below 255.
    for (size_t i = 3; i < bitmap.bytes().size(); i += 4)
        bitmap.bytes()[i] = 255;
    return bitmap;
}

}  // namespace vt
