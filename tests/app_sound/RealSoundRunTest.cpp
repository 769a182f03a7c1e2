#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_sound/MonitorRecorder.h"
#include "app_sound/SongFinder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/PcmSource.h"
#include "support/ChildProcess.h"
#include "support/PrivateSoundServer.h"
#include "support/TempDir.h"

extern char** environ;

namespace vt {
namespace {

// The game played in real time in its window, its sound going to a sound server of the test's own
// whose null sink plays to nobody; the sink's monitor is recorded with the time each sample was
// heard, and the song is found in that recording by its waveform, stretch by stretch. Each note
// must be heard when the report's timeline says its obstacle was shown at the rider.

constexpr const char* kSong = "peacherine-rag";
// The first seconds of the song are enough: four stretches of ten seconds.
constexpr double kUntil = 40;
constexpr double kStretch = 10;
constexpr double kPiece = 2;         // seconds of the song looked for in the recording
constexpr double kSearch = 1.5;      // how far from where the timeline puts it
constexpr double kHalfSearch = 0.3;  // and a half of it from where the whole was found
constexpr double kBound = 0.010;     // heard against shown
constexpr double kLeastScore = 0.5;  // a piece found with less is not the song
constexpr double kBusySeconds = 30;
constexpr double kStallSeconds = 1;
// From the song's loading to the stall: some seconds into the song.
constexpr double kStallAfter = 18;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Tail(const std::filesystem::path& path) {
    const std::string text = ReadText(path);
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

// A program started by the test, stopped (and woken first, should it be stopped) when the object
// goes, however the test ends.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    // Runs the game with args, the environment plus env, its output to the file output.
    bool StartGame(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& output) {
        std::vector<std::string> words = {VROMTUNE_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        mPid = test::StartProgram(words, env, output);
        return mPid > 0;
    }
    // A loop that keeps a processor busy until it is stopped.
    bool StartBusyLoop() {
        mPid = fork();
        if (mPid == 0) {
            volatile unsigned long spin = 0;
            while (true)
                spin = spin + 1;
        }
        return mPid > 0;
    }

    void Signal(int signal) const {
        if (mPid > 0)
            kill(mPid, signal);
    }
    // The exit code, or -1 if it did not end within the time, was killed or crashed.
    int Wait(double seconds) {
        const double until = Now() + seconds;
        int status = 0;
        while (mPid > 0 && Now() < until) {
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    bool running() const { return mPid > 0; }
    void Kill() {
        if (mPid <= 0)
            return;
        kill(mPid, SIGCONT);
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

private:
    pid_t mPid = -1;
};

// The song as the game decodes it, one channel, at the recording's rate.
std::vector<float> SongAtRecordingRate(const std::filesystem::path& file) {
    const std::string bytes = ReadText(file);
    Mp3Decoder::Limits limits;
    const std::shared_ptr<AudioClip> clip = Mp3Decoder::Decode(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), kSong, limits);
    if (!clip || !clip->data() || !clip->data()->whole())
        return {};
    const std::vector<int16_t>& pcm = *clip->data()->whole();
    const int channels = clip->channels();
    const double step = static_cast<double>(clip->frequency()) / test::MonitorRecorder::kRate;
    const auto frames = static_cast<size_t>(clip->samples());
    std::vector<float> song(static_cast<size_t>(static_cast<double>(frames) / step));
    auto mono = [&](size_t frame) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += pcm[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        return sum / static_cast<float>(channels) / 32768.0f;
    };
    for (size_t i = 0; i < song.size(); ++i) {
        const double at = static_cast<double>(i) * step;
        const auto frame = static_cast<size_t>(at);
        const float share = static_cast<float>(at - static_cast<double>(frame));
        const float next = frame + 1 < frames ? mono(frame + 1) : 0.0f;
        song[i] = mono(frame) * (1 - share) + next * share;
    }
    return song;
}

struct SoundRun {
    const char* name;
    std::vector<std::string> env;  // beside the window's and the server's
    bool busy;                     // busy loops on every processor for kBusySeconds
    bool stall;                    // the game stopped for kStallSeconds
};

void PrintTo(const SoundRun& run, std::ostream* out) {
    *out << run.name;
}

// What one stretch of the song showed: heard minus shown over its notes.
// The notes of one stretch of the song: how much later each was heard than shown.
struct Stretch {
    double from = 0;
    int notes = 0;
    double least = 1e9, most = -1e9;
    std::vector<double> differences;

    // Where the stretch is heard against where it is shown: its notes' middle difference, which
    // one frame drawn late under load does not move.
    double Middle() const {
        std::vector<double> sorted = differences;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        if (n == 0)
            return 0;
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

class RealSoundRun : public ::testing::TestWithParam<SoundRun> {
protected:
    void SetUp() override {
#if defined(VROMTUNE_SANITIZE_BUILD)
        GTEST_SKIP() << "real-time runs are left to the release build";
#endif
        if (!std::filesystem::exists(test::AssetsDir() / "Audios" /
                                     (std::string(kSong) + ".bin"))) {
            GTEST_SKIP() << "the packaged songs are not built";
        }
    }

    // Plays the run: the server, the recording, the game with what the run adds to it.
    void Play(const SoundRun& run) {
        test::PrivateSoundServer server(data.path() / "pulse");
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error << "\n" << Tail(server.log());
        test::MonitorRecorder recorder;
        ASSERT_TRUE(recorder.Start(
            server.address(), std::string(test::PrivateSoundServer::kSink) + ".monitor", error))
            << error;
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=pulseaudio",
                                        "PULSE_SERVER=" + server.address(),
                                        "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
        env.insert(env.end(), run.env.begin(), run.env.end());
        gameLog = data.path() / "game.log";
        const std::filesystem::path report = data.path() / "report.json";
        Child game;
        ASSERT_TRUE(game.StartGame(
            {"--autoplay", "perfect", "--song", kSong, "--data-dir", data.File("data"), "--assets",
             test::AssetsDir().string(), "--report", report.string(), "--until",
             std::to_string(kUntil), "--window-size", "270x480"},
            env, gameLog));
        // The run starts once the song has loaded; the load and the stall come during it.
        const double limit = Now() + 120;
        while (ReadText(gameLog).find("Load audio success") == std::string::npos && Now() < limit &&
               game.running())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::unique_ptr<Child>> loops;
        const double loaded = Now();
        if (run.busy) {
            for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
                loops.push_back(std::make_unique<Child>());
                loops.back()->StartBusyLoop();
            }
        }
        int exit = -1;
        while (Now() < loaded + 240) {
            if (run.busy && !loops.empty() && Now() > loaded + kBusySeconds)
                loops.clear();
            if (run.stall && stoppedAt < 0 && Now() > loaded + kStallAfter) {
                stoppedAt = Now();
                game.Signal(SIGSTOP);
                std::this_thread::sleep_for(std::chrono::duration<double>(kStallSeconds));
                game.Signal(SIGCONT);
                wokenAt = Now();
            }
            exit = game.Wait(0.05);
            if (!game.running())
                break;
        }
        loops.clear();
        ASSERT_EQ(exit, 0) << Tail(gameLog);
        // What was on its way to the sink when the game ended is heard still.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        recording = recorder.samples();
        const std::ifstream file(report);
        ASSERT_TRUE(file) << Tail(gameLog);
        this->report = nlohmann::json::parse(ReadText(report), nullptr, false);
        ASSERT_TRUE(this->report.is_object()) << Tail(gameLog);
        Measure(recorder);
        recorder.Stop();
    }

    // Finds the song in the recording piece by piece and sets each note's heard time against
    // its shown time.
    void Measure(const test::MonitorRecorder& recorder) {
        const std::vector<float> song =
            SongAtRecordingRate(test::AssetsDir() / "Audios" / (std::string(kSong) + ".mp3"));
        ASSERT_FALSE(song.empty());
        const nlohmann::json& timeline = report["timeline"];
        ASSERT_TRUE(timeline.is_array());
        ASSERT_FALSE(timeline.empty());
        std::map<double, double> shown;
        for (const nlohmann::json& entry : timeline)
            shown[entry["note"].get<double>()] = entry["shown"].get<double>();
        const test::SongFinder finder(recording);
        const auto rate = static_cast<double>(test::MonitorRecorder::kRate);
        for (double piece = 0; piece + kPiece <= kUntil; piece += kPiece) {
            const auto first = static_cast<size_t>(piece * rate);
            const std::vector<float> part(
                song.begin() + static_cast<std::ptrdiff_t>(first),
                song.begin() +
                    static_cast<std::ptrdiff_t>(first + static_cast<size_t>(kPiece * rate)));
            // Where the timeline puts it: by the nearest note shown.
            auto near = shown.lower_bound(piece);
            if (near == shown.end())
                continue;
            const double guess = recorder.IndexAt(near->second - (near->first - piece));
            const test::SongFinder::Found found =
                finder.Find(part, static_cast<long>(guess - kSearch * rate),
                            static_cast<long>(guess + kSearch * rate));
            leastScore = std::min(leastScore, found.score);
            mostRunnerUp = std::max(mostRunnerUp, found.runnerUp);
            if (found.score < kLeastScore) {
                ++unfound;
                continue;
            }
            const double heardAt = recorder.HeardAt(found.index);
            // A piece the stall cut in two is not one waveform in the recording.
            if (stoppedAt > 0 && heardAt < wokenAt + 0.2 && heardAt + kPiece > stoppedAt - 0.2) {
                ++unfound;
                continue;
            }
            // Each half of the piece is placed on its own, near where the whole was found: an
            // underrun's gap inside a piece moves its second half on against its first.
            for (int half = 0; half < 2; ++half) {
                const double start = piece + half * kPiece / 2;
                const auto offset = static_cast<std::ptrdiff_t>(half * kPiece / 2 * rate);
                const std::vector<float> halfPart(part.begin() + offset,
                                                  part.begin() + offset + part.size() / 2);
                const double near = found.index + static_cast<double>(offset);
                const test::SongFinder::Found placed =
                    finder.Find(halfPart, static_cast<long>(near - kHalfSearch * rate),
                                static_cast<long>(near + kHalfSearch * rate));
                if (placed.score < kLeastScore) {
                    ++unfound;
                    continue;
                }
                Compare(shown, start, recorder.HeardAt(placed.index));
            }
        }
    }

    // The notes of half a piece, from start on, heard as the piece's start was at heardAt.
    void Compare(const std::map<double, double>& shown, double start, double heardAt) {
        for (auto note = shown.lower_bound(start);
             note != shown.end() && note->first < start + kPiece / 2; ++note) {
            const double difference = heardAt + (note->first - start) - note->second;
            Stretch& stretch = stretches[static_cast<int>(note->first / kStretch)];
            stretch.from = std::floor(note->first / kStretch) * kStretch;
            ++stretch.notes;
            stretch.least = std::min(stretch.least, difference);
            stretch.most = std::max(stretch.most, difference);
            stretch.differences.push_back(difference);
        }
    }

    std::string Figures(const SoundRun& run) const {
        std::ostringstream text;
        text << "run " << run.name << ": heard minus shown (ms) per " << kStretch
             << " s of the song:";
        for (const auto& [index, stretch] : stretches) {
            char line[128];
            std::snprintf(line, sizeof(line), " [%g s] %+.1f (notes %+.1f..%+.1f, %d);",
                          stretch.from, stretch.Middle() * 1000, stretch.least * 1000,
                          stretch.most * 1000, stretch.notes);
            text << line;
        }
        const nlohmann::json& frames = report["frames"];
        text << " pieces not found: " << unfound << " (scores down to " << leastScore
             << ", elsewhere at most " << mostRunnerUp << "); underruns "
             << report["sync"].value("underruns", -1) << "; frames " << frames.value("count", 0)
             << ", mean " << frames.value("mean", 0.0) << " ms, longest "
             << frames.value("max", 0.0) << " ms, " << frames.value("long", 0) << " over 25 ms";
        return text.str();
    }

    test::TempDir data;
    std::filesystem::path gameLog;
    std::vector<float> recording;
    nlohmann::json report;
    double stoppedAt = -1, wokenAt = -1;
    std::map<int, Stretch> stretches;
    int unfound = 0;
    double leastScore = 1, mostRunnerUp = 0;
};

TEST_P(RealSoundRun, EachNoteIsHeardWhenItsObstacleIsShown) {
    const SoundRun run = GetParam();
    ASSERT_NO_FATAL_FAILURE(Play(run));
    const std::string figures = Figures(run);
    std::printf("%s\n", figures.c_str());
    RecordProperty("figures", figures);
    EXPECT_EQ(stretches.size(), static_cast<size_t>(kUntil / kStretch)) << figures;
    for (const auto& [index, stretch] : stretches) {
        EXPECT_GT(stretch.notes, 0) << figures;
        EXPECT_LE(std::abs(stretch.Middle()), kBound)
            << "the stretch from " << stretch.from << " s: " << figures;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RealSoundRun,
    ::testing::Values(SoundRun{"quiet", {}, false, false},
                      SoundRun{"latency200", {"PULSE_LATENCY_MSEC=200"}, false, false},
                      SoundRun{"busy", {}, true, false}, SoundRun{"stall", {}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
