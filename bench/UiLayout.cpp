#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

vt::RectTransform& Element(vt::Engine& engine, const std::string& name, vt::Transform* parent,
                           vt::Vector2 anchor, vt::Vector2 size) {
    vt::GameObject& object = engine.CreateGameObject(name, parent);
    auto& rect = object.AddComponent<vt::RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    return rect;
}

// The main menu as the game builds it: a scrolling list of song cells, each with a background,
// a title, three stars, a tag badge and a play button with its caption (9 elements per cell),
// under a full-screen canvas with a few fixed controls.
struct Menu {
    vt::HeadlessBackend backend;
    vt::Engine engine{backend, {}};

    explicit Menu(int cells) {
        engine.scenes().Register("Bench", [](vt::Scene&) {});
        engine.scenes().LoadScene("Bench");
        engine.screen().SetSize(1080, 2400);
        vt::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<vt::RectTransform>().Stretch();
        canvas.AddComponent<vt::Image>();
        Element(engine, "QuickPlay", &canvas.transform(), {0.5f, 0}, {600, 160})
            .gameObject()
            .AddComponent<vt::Button>();
        vt::RectTransform& window =
            Element(engine, "List", &canvas.transform(), {0.5f, 0.5f}, {1000, 1600});
        auto& list = window.gameObject().AddComponent<vt::ScrollList>();
        for (int i = 0; i < cells; ++i)
            AddCell(list.contentTransform(), i);
        engine.RunFrame();
    }

    void AddCell(vt::Transform& content, int index) {
        vt::RectTransform& cell =
            Element(engine, "Cell" + std::to_string(index), &content, {0.5f, 1}, {960, 220});
        cell.gameObject().AddComponent<vt::Image>();
        Element(engine, "Title", &cell.transform(), {0.3f, 0.6f}, {500, 80})
            .gameObject()
            .AddComponent<vt::Text>("SONG " + std::to_string(index));
        for (int star = 0; star < 3; ++star) {
            Element(engine, "Star", &cell.transform(), {0.1f + 0.1f * star, 0.25f}, {60, 60})
                .gameObject()
                .AddComponent<vt::Image>();
        }
        Element(engine, "Tag", &cell.transform(), {0.05f, 0.9f}, {100, 40})
            .gameObject()
            .AddComponent<vt::Image>();
        vt::RectTransform& play =
            Element(engine, "Play", &cell.transform(), {0.85f, 0.5f}, {200, 120});
        play.gameObject().AddComponent<vt::Image>();
        play.gameObject().AddComponent<vt::Button>();
        Element(engine, "Caption", &play.transform(), {0.5f, 0.5f}, {180, 100})
            .gameObject()
            .AddComponent<vt::Text>("PLAY");
    }
};

// Building the renderer's list for the whole menu: layout of every element, once per frame.
void BM_UiDrawList(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    auto& ui = menu.engine.Service<vt::UiSystem>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.DrawList());
}
BENCHMARK(BM_UiDrawList)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// Finding the button under a finger: done at each touch down and lift.
void BM_UiButtonAt(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    auto& ui = menu.engine.Service<vt::UiSystem>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.ButtonAt({970, 2000}));
}
BENCHMARK(BM_UiButtonAt)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// A whole frame of the menu with a finger dragging the list.
void BM_UiFrameWhileDragging(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    menu.backend.TouchDown({540, 1200});
    float y = 1200;
    for (auto _ : state) {
        y = y > 2000 ? 400 : y + 5;
        menu.backend.TouchMove({540, y});
        menu.engine.RunFrame();
    }
}
BENCHMARK(BM_UiFrameWhileDragging)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
