#pragma once

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Bitmap.h"
#include "platform/render/Renderer.h"
#include "support/TempDir.h"

namespace vt::test {

// SDL's offscreen video and dummy sound drivers. Video and the GL libraries stay loaded for the
// rest of the test program instead of being unloaded and loaded again for every window
// (unloading them would also hide what they still hold from the leak checker).
inline void UseOffscreenDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static const bool kept = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        return SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)kept;
}

// A real window on SDL's offscreen video driver (no display needed) and the dummy sound driver,
// drawn by Mesa's software rasteriser, with an engine on fixed 60 Hz frames and the packaged
// assets of the source tree. Tests build a scene, run frames and read the picture back.
class WindowFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    void SetUp() override {
        UseOffscreenDrivers();
        SdlBackend::Options options;
        options.window.width = kWidth;
        options.window.height = kHeight;
        options.fixedFrameSeconds = 1.0 / 60.0;
        backend = SdlBackend::Create(options);
        ASSERT_TRUE(backend) << "no offscreen window with an OpenGL ES 3 context";
        Engine::Options engineOptions;
        engineOptions.assetsPath = (SourceDir() / "assets").string();
        engineOptions.dataPath = dataDir.str();
        engine = std::make_unique<Engine>(*backend, engineOptions);
        engine->scenes().Register("Test", [](Scene&) {});
        engine->scenes().LoadScene("Test");
    }
    void TearDown() override {
        engine.reset();
        backend.reset();
    }

    GameObject& Create(const std::string& name, Transform* parent = nullptr) {
        return engine->CreateGameObject(name, parent);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine->RunFrame();
    }
    // Runs a frame and returns its picture.
    const Bitmap& FramePicture() {
        backend->CaptureNextFrame();
        engine->RunFrame();
        return backend->capture();
    }
    // A camera tagged as the main one at a place, looking along a rotation.
    Camera& AddCamera(Vector3 position, Vector3 eulerDegrees = {0, 0, 0}) {
        GameObject& object = Create("Camera");
        object.SetTag("MainCamera");
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(eulerDegrees);
        return object.AddComponent<Camera>();
    }

    TempDir dataDir;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Engine> engine;
};

}  // namespace vt::test
