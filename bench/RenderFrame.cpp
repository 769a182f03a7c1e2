#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/GameSizeScene.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/Renderer.h"

namespace {

// The renderer's frame for a scene of the game's size in a 540 x 960 window on SDL's offscreen
// driver. The timed part is the renderer's work on the CPU: gathering the scene, culling,
// batching, filling the instance, particle and UI buffers, setting uniforms and issuing the draw
// calls; the frame is finished while the timer is stopped. Mesa's software rasteriser shades the
// vertices inside the draw calls, on the calling thread, which a graphics card does not: run with
// GALLIUM_NOOP=1 (Mesa's no-op driver, which checks and records every call but draws nothing) to
// time the renderer and the driver's bookkeeping alone.
struct Window {
    Window() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        vt::Log::SetQuiet(true);
        vt::SdlBackend::Options options;
        options.audio = false;
        options.fixedFrameSeconds = 1.0 / 60.0;
        backend = vt::SdlBackend::Create(options);
        if (!backend)
            return;
        vt::Engine::Options engineOptions;
        engineOptions.assetsPath = AssetsPath();
        engineOptions.dataPath =
            (std::filesystem::temp_directory_path() / "vromtune-bench").string();
        engine = std::make_unique<vt::Engine>(*backend, engineOptions);
        engine->scenes().Register("Run", [](vt::Scene&) {});
        engine->scenes().LoadScene("Run");
        vt::test::GameSizeScene::Build(*engine);
        for (int i = 0; i < 30; ++i)
            engine->RunFrame();
    }
    // The build folder links the packaged assets next to the programs' folders.
    static std::string AssetsPath() {
        if (const char* source = std::getenv("VROMTUNE_SOURCE_DIR"))
            return std::string(source) + "/assets";
        char* base = SDL_GetBasePath();
        std::string path = base ? std::string(base) + "../assets" : "assets";
        SDL_free(base);
        return path;
    }

    std::unique_ptr<vt::SdlBackend> backend;
    std::unique_ptr<vt::Engine> engine;
};

void Report(benchmark::State& state, const vt::RenderStats& stats) {
    state.SetLabel(std::getenv("GALLIUM_NOOP") ? "no-op driver" : "software rasteriser");
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["ui_draw_calls"] = stats.uiDrawCalls;
    state.counters["instances"] = stats.meshInstances;
    state.counters["culled"] = stats.culled;
    state.counters["particles"] = stats.particles;
    state.counters["ui_items"] = stats.uiItems;
}

void BM_RenderFrameCpu(benchmark::State& state) {
    Window window;
    if (!window.engine) {
        state.SkipWithError("no offscreen window with an OpenGL ES 3 context");
        return;
    }
    vt::Renderer& renderer = *window.backend->renderer();
    for (auto _ : state) {
        renderer.Render(540, 960);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    Report(state, renderer.stats());
}
BENCHMARK(BM_RenderFrameCpu)->Unit(benchmark::kMicrosecond);

// Gathering, culling and batching alone, without any graphics call.
void BM_CollectAndBatch(benchmark::State& state) {
    Window window;
    if (!window.engine) {
        state.SkipWithError("no offscreen window with an OpenGL ES 3 context");
        return;
    }
    vt::Camera& camera = *vt::Camera::main(*window.engine);
    vt::RenderQueue queue;
    vt::RenderQueue::View view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    for (auto _ : state) {
        queue.Collect(*window.engine);
        queue.Prepare(view);
        benchmark::DoNotOptimize(queue.batches().data());
    }
    state.counters["batches"] = static_cast<double>(queue.batches().size());
    state.counters["collected"] = queue.collectedCount();
}
BENCHMARK(BM_CollectAndBatch)->Unit(benchmark::kMicrosecond);

// The whole frame on Mesa's software rasteriser, drawing included: a measure of the test
// machine, not of the renderer.
void BM_RenderFrameSoftwareRasteriser(benchmark::State& state) {
    Window window;
    if (!window.engine) {
        state.SkipWithError("no offscreen window with an OpenGL ES 3 context");
        return;
    }
    vt::Renderer& renderer = *window.backend->renderer();
    for (auto _ : state) {
        renderer.Render(540, 960);
        glFinish();
    }
    Report(state, renderer.stats());
}
BENCHMARK(BM_RenderFrameSoftwareRasteriser)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
