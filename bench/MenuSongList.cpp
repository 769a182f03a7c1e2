#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ui/MainMenuView.h"
#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "foundations/SongData.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/services/NotificationService.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiSystem.h"
#include "screens/MainMenu.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A catalogue of count songs: every third locked, stars and "NEW" badges spread over them.
std::string Catalogue(int count) {
    vt::SongData data;
    data.List.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        vt::SongInfo& song = data.List.emplace_back();
        song.Id = "s" + std::to_string(i);
        song.Name = "Song number " + std::to_string(i);
        song.Path = "songs/s" + std::to_string(i);
        song.Locked = i % 3 == 1;
        song.Star = i % 4;
        song.Tag = i % 5 == 0 ? "NEW" : "hidden";
    }
    return data.ToJsonText();
}

// The slowest and the mean of a run of frames, in milliseconds.
struct Frames {
    double slowest = 0;
    double total = 0;
    int count = 0;

    void Add(double ms) {
        slowest = std::max(slowest, ms);
        total += ms;
        ++count;
    }
    double mean() const { return count > 0 ? total / count : 0; }
};

// The main menu as the game builds it (MainMenuView) on a headless 1080 x 1920 screen, with a
// catalogue of range(0) songs handed to it the way start-up does: the catalogue and the profile
// loaded, then the list built and the view shown in one frame. Then a finger drags the list for
// five seconds at a brisk pace (40 units a frame), the list jumps to 60 places spread over its
// whole length (what a fling across a long catalogue does to the cells), and the whole game is
// taken down, as quitting does. Reported: the slowest frame of each part, the mean drag frame,
// the songs the catalogue kept after its limits, and one write of the key-value store (which
// holds the profile, one record per song).
void BM_MenuSongList(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    const std::string catalogue = Catalogue(songs);
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("vromtune-bench-menu-" + std::to_string(getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        vt::HeadlessBackend backend;
        auto engine = std::make_unique<vt::Engine>(
            backend, vt::Engine::Options{"assets", data.string(), 5489u});
        engine->scenes().Register("Bench", [](vt::Scene&) {});
        engine->scenes().LoadScene("Bench");
        engine->screen().SetSize(1080, 1920);
        engine->SetService<vt::NotificationService>(
            std::make_shared<vt::NotificationService>((data / "notifications.json").string()));
        // A frame as the window has it: the frame, then the UI's draw list for the renderer.
        auto frame = [&engine] {
            engine->RunFrame();
            benchmark::DoNotOptimize(engine->Service<vt::UiSystem>().DrawList());
        };
        frame();

        vt::GameObject& holder = engine->CreateGameObject("Songs");
        auto& songList = holder.AddComponent<vt::SongMgr>();
        auto& profile = holder.AddComponent<vt::ProfileMgr>();
        profile.SongMgr = &songList;
        songList.LoadSong(catalogue);
        profile.Init();
        profile.SetIsFirstLaunch(false);

        Frames build;
        const Clock::time_point buildStart = Clock::now();
        vt::GameObject& canvas = engine->CreateGameObject("Canvas");
        canvas.AddComponent<vt::RectTransform>().Stretch();
        vt::MainMenu& menu = vt::MainMenuView::Build(canvas.transform());
        menu.Profiles = &profile;
        menu.CreateSongList(*songList.GetSongs());
        frame();
        build.Add(MillisecondsSince(buildStart));
        for (int i = 0; i < 5; ++i) {
            const Clock::time_point start = Clock::now();
            frame();
            build.Add(MillisecondsSince(start));
        }

        // What one write of the key-value store costs with this profile in it: the menu's first
        // frame writes it once (the reminder's id), which is most of that frame.
        const Clock::time_point saveStart = Clock::now();
        engine->prefs().SetInt("bench", 1);
        const double save = MillisecondsSince(saveStart);

        // Strokes up the list's window (finger moving up scrolls on down the list).
        Frames drag;
        vt::Vector2 finger{540, 200};
        backend.TouchDown(finger);
        for (int stroke = 0; stroke < 300; ++stroke) {
            if (finger.y > 640) {
                backend.TouchUp();
                frame();
                finger.y = 200;
                backend.TouchDown(finger);
            }
            finger.y += 40;
            backend.TouchMove(finger);
            const Clock::time_point start = Clock::now();
            frame();
            drag.Add(MillisecondsSince(start));
        }
        backend.TouchUp();
        frame();

        Frames jump;
        auto* list = menu.ScrollView->parent()->gameObject().GetComponent<vt::ScrollList>();
        for (int step = 1; step <= 60 && list; ++step) {
            list->SetScrollOffset(list->maxScrollOffset() * static_cast<float>(step) / 60);
            const Clock::time_point start = Clock::now();
            frame();
            jump.Add(MillisecondsSince(start));
        }
        const float reached = list ? list->scrollOffset() : 0;
        const auto kept = static_cast<double>(songList.GetSongs()->size());

        const Clock::time_point quitStart = Clock::now();
        engine.reset();
        const double quit = MillisecondsSince(quitStart);

        state.SetIterationTime((build.total + drag.total + jump.total + quit) / 1000);
        state.counters["songs"] = kept;
        state.counters["build_ms"] = build.slowest;
        state.counters["drag_worst_ms"] = drag.slowest;
        state.counters["drag_mean_ms"] = drag.mean();
        state.counters["jump_worst_ms"] = jump.slowest;
        state.counters["quit_ms"] = quit;
        state.counters["store_save_ms"] = save;
        state.counters["reached"] = reached;
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_MenuSongList)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)  // more than a catalogue offers: the first 10,000 are kept
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
