#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "flow/GameMgr.h"
#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleMgr.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace {

// The whole game's frame in its 540 x 960 window on SDL's offscreen driver: the autoplay plays
// the longest packaged song from start-up to the result, every frame timed from the start of its
// input to the end of its drawing. "Whole" is the frame; "game" is the frame without the drawing
// (input, physics, every Update, the step routines, tweens and the UI). Reported: the busiest
// second of the run (the 60 frames with the most obstacles on the road), all frames of the run,
// and the frames around the song's loading (from 30 frames before the song is chosen to 30 after
// it is ready), where the decoding happens on a worker thread and must not hold up a frame, with
// the load's real time, and the frames around the result.
// Mesa's software rasteriser draws on the CPU; GALLIUM_NOOP=1 replaces it with a driver that
// checks and records every call but draws nothing, so that "whole" is then the game's and the
// renderer's CPU side together.
constexpr const char* kLongestSong = "the-easy-winners";
constexpr int kFramesPerSecond = 60;
constexpr int kAroundLoad = 30;

using Clock = std::chrono::steady_clock;

struct Frame {
    Clock::time_point start;
    int state = 0;
    int obstacles = 0;  // on the road, not hidden
    double whole = 0;   // seconds
    double drawing = 0;
    double gameCpu = 0;  // the main thread's processor time outside the drawing
};

// The main thread's processor time: unlike the real time it leaves out the moments when other
// programs had the core, so it tells the game's own cost on a busy machine.
double ThreadCpu() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times each frame of the window backend it stands in front of.
class TimedBackend : public vt::Backend {
public:
    explicit TimedBackend(vt::SdlBackend& window) : mWindow(window) {}

    void Attach(vt::Engine& engine) override { mWindow.Attach(engine); }
    double BeginFrame(vt::Engine& engine) override {
        mStart = Clock::now();
        mCpuStart = ThreadCpu();
        return mWindow.BeginFrame(engine);
    }
    void Render(vt::Engine& engine) override {
        const Clock::time_point start = Clock::now();
        const double cpu = ThreadCpu();
        mWindow.Render(engine);
        mDrawing = Since(start);
        mDrawingCpu = ThreadCpu() - cpu;
    }
    double Now() const override { return mWindow.Now(); }
    double PresentedAt() const override { return mWindow.PresentedAt(); }
    void EndFrame(vt::Engine& engine) override {
        mWindow.EndFrame(engine);
        Frame frame;
        frame.start = mStart;
        frame.whole = Since(mStart);
        frame.drawing = mDrawing;
        frame.gameCpu = ThreadCpu() - mCpuStart - mDrawingCpu;
        if (const vt::GameMgr* session = vt::GameMgr::Registered()) {
            frame.state = static_cast<int>(session->state());
            frame.obstacles = Obstacles(*session);
        }
        frames.push_back(frame);
    }

    std::vector<Frame> frames;

private:
    static int Obstacles(const vt::GameMgr& session) {
        if (!session.ObstacleMgr)
            return 0;
        int count = 0;
        for (vt::GameObject* object : session.ObstacleMgr->pool()) {
            const vt::Obstacle* obstacle = object->GetComponent<vt::Obstacle>();
            count += obstacle && !obstacle->IsHidden() ? 1 : 0;
        }
        return count;
    }

    vt::SdlBackend& mWindow;
    Clock::time_point mStart;
    double mDrawing = 0;
    double mCpuStart = 0;
    double mDrawingCpu = 0;
};

// The frame time at the given share of the frames (nearest rank), in milliseconds.
double Percentile(std::vector<double> seconds, double share) {
    if (seconds.empty())
        return 0;
    std::sort(seconds.begin(), seconds.end());
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(seconds.size())));
    return 1000 * seconds[std::clamp<size_t>(rank, 1, seconds.size()) - 1];
}

struct Figures {
    double mean = 0, median = 0, p99 = 0, max = 0, gameMedian = 0, gameP99 = 0, gameMax = 0,
           gameCpuMax = 0;
};

Figures Measure(const std::vector<Frame>& frames, size_t from, size_t to) {
    std::vector<double> whole, game, gameCpu;
    for (size_t i = from; i < to && i < frames.size(); ++i) {
        whole.push_back(frames[i].whole);
        game.push_back(frames[i].whole - frames[i].drawing);
        gameCpu.push_back(frames[i].gameCpu);
    }
    double sum = 0;
    for (double seconds : whole)
        sum += seconds;
    const double mean = whole.empty() ? 0 : 1000 * sum / static_cast<double>(whole.size());
    return {mean,
            Percentile(whole, 0.5),
            Percentile(whole, 0.99),
            Percentile(whole, 1),
            Percentile(game, 0.5),
            Percentile(game, 0.99),
            Percentile(game, 1),
            Percentile(gameCpu, 1)};
}

void Print(const char* what, size_t frames, const Figures& f) {
    std::printf(
        "%-16s %6zu frames  whole: mean %6.2f  median %6.2f  p99 %6.2f  max %7.2f ms   "
        "game: median %5.2f  p99 %5.2f  max %5.2f ms (processor: max %5.2f ms)\n",
        what, frames, f.mean, f.median, f.p99, f.max, f.gameMedian, f.gameP99, f.gameMax,
        f.gameCpuMax);
}

// The slowest frames by a measure, with what the session was doing, to tell the drawing's stalls
// from the game's.
void PrintSlowest(const char* what, const std::vector<Frame>& frames, size_t loadFrom,
                  const std::function<double(const Frame&)>& measure) {
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const size_t count = std::min<size_t>(5, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
                      order.end(),
                      [&](size_t a, size_t b) { return measure(frames[a]) > measure(frames[b]); });
    std::printf("slowest frames by %s (frame from the load's first, state, whole / drawing):\n",
                what);
    for (size_t k = 0; k < count; ++k) {
        const Frame& frame = frames[order[k]];
        std::printf("  %+7ld  %-12s %8.2f / %8.2f ms\n",
                    static_cast<long>(order[k]) - static_cast<long>(loadFrom),
                    vt::GameMgr::StateName(static_cast<vt::GameMgr::STATE>(frame.state)),
                    1000 * frame.whole, 1000 * frame.drawing);
    }
}

std::string AssetsPath() {
    if (const char* source = std::getenv("VROMTUNE_SOURCE_DIR"))
        return std::string(source) + "/assets";
    char* base = SDL_GetBasePath();
    std::string path = base ? std::string(base) + "../assets" : "assets";
    SDL_free(base);
    return path;
}

void BM_GameFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    vt::Log::SetQuiet(true);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / "vromtune-bench-game-frame";
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        vt::SdlBackend::Options options;
        options.fixedFrameSeconds = 1.0 / kFramesPerSecond;
        auto window = vt::SdlBackend::Create(options);
        if (!window) {
            state.SkipWithError("no offscreen window with an OpenGL ES 3 context");
            return;
        }
        const std::string dataDir = data.string();
        const char* argv[] = {"vromtune",      "--autoplay",      "perfect",
                              "--song",        kLongestSong,      "--data-dir",
                              dataDir.c_str(), "--frame-seconds", "0.016666667"};
        std::string error;
        const auto line = vt::CommandLine::Parse(static_cast<int>(std::size(argv)), argv, error);
        if (!line) {
            state.SkipWithError(error.c_str());
            return;
        }
        TimedBackend timed(*window);
        const int code = vt::Game::Run(timed, *line, {AssetsPath(), dataDir});
        if (code != 0) {
            state.SkipWithError("the autoplay run did not reach its result");
            return;
        }
        const std::vector<Frame>& frames = timed.frames;

        // The busiest second of the run, and the run itself.
        const auto playing = static_cast<int>(vt::GameMgr::STATE::PLAYING);
        size_t busiest = 0;
        long most = -1;
        size_t runFrom = frames.size(), runTo = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].state != playing)
                continue;
            runFrom = std::min(runFrom, i);
            runTo = i + 1;
            if (i + kFramesPerSecond > frames.size())
                continue;
            long sum = 0;
            for (size_t j = i; j < i + kFramesPerSecond; ++j)
                sum += frames[j].obstacles;
            if (sum > most) {
                most = sum;
                busiest = i;
            }
        }
        // The load: from the song chosen (LOADING) to the tap awaited (TAP_TO_PLAY).
        const auto loading = static_cast<int>(vt::GameMgr::STATE::LOADING);
        size_t loadFrom = frames.size(), loadTo = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].state == loading) {
                loadFrom = std::min(loadFrom, i);
                loadTo = i + 1;
            }
        }
        const size_t loadStart = loadFrom;
        // Real time from the start of the song's first loading frame to the start of the first
        // frame that awaits the tap.
        const double loadSeconds =
            loadTo > 0 && loadTo < frames.size()
                ? std::chrono::duration<double>(frames[loadTo].start - frames[loadStart].start)
                      .count()
                : 0;
        loadFrom = loadFrom >= kAroundLoad ? loadFrom - kAroundLoad : 0;
        loadTo = std::min(frames.size(), loadTo + kAroundLoad);

        // The result: from 30 frames before the session reaches it to a second after, while the
        // result screen fills in and its stars play.
        const auto result = static_cast<int>(vt::GameMgr::STATE::RESULT);
        size_t resultAt = frames.size();
        for (size_t i = 0; i < frames.size() && resultAt == frames.size(); ++i) {
            if (frames[i].state == result)
                resultAt = i;
        }
        const size_t resultFrom = resultAt >= kAroundLoad ? resultAt - kAroundLoad : 0;
        const size_t resultTo = std::min(frames.size(), resultAt + kFramesPerSecond);

        const Figures second = Measure(frames, busiest, busiest + kFramesPerSecond);
        const Figures run = Measure(frames, runFrom, runTo);
        const Figures load = Measure(frames, loadFrom, loadTo);
        const Figures around = Measure(frames, resultFrom, resultTo);
        const char* driver = std::getenv("GALLIUM_NOOP") ? "no-op driver" : "software rasteriser";
        std::printf("%s, %s, busiest second from run second %.1f (%.1f obstacles a frame)\n",
                    kLongestSong, driver, static_cast<double>(busiest - runFrom) / kFramesPerSecond,
                    static_cast<double>(most) / kFramesPerSecond);
        Print("busiest second", kFramesPerSecond, second);
        Print("whole run", runTo - runFrom, run);
        Print("around the load", loadTo - loadFrom, load);
        Print("around the result", resultTo - resultFrom, around);
        std::printf("the load: %zu frames, %.0f ms from the song chosen to the tap awaited\n",
                    loadTo - kAroundLoad - loadStart, 1000 * loadSeconds);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak resident memory: %.1f MiB\n",
                    static_cast<double>(usage.ru_maxrss) / 1024);
        PrintSlowest("whole", frames, loadStart, [](const Frame& f) { return f.whole; });
        PrintSlowest("game", frames, loadStart, [](const Frame& f) { return f.whole - f.drawing; });

        state.SetLabel(driver);
        state.counters["busiest_mean_ms"] = second.mean;
        state.counters["busiest_median_ms"] = second.median;
        state.counters["busiest_p99_ms"] = second.p99;
        state.counters["busiest_game_p99_ms"] = second.gameP99;
        state.counters["run_p99_ms"] = run.p99;
        state.counters["run_game_p99_ms"] = run.gameP99;
        state.counters["load_max_ms"] = load.max;
        state.counters["load_game_max_ms"] = load.gameMax;
        state.counters["load_ms"] = 1000 * loadSeconds;
        state.counters["result_max_ms"] = around.max;
        state.counters["result_game_max_ms"] = around.gameMax;
        state.counters["load_game_cpu_max_ms"] = load.gameCpuMax;
        state.counters["result_game_cpu_max_ms"] = around.gameCpuMax;
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameFrame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
