#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/graphics/Bitmap.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

extern char** environ;

namespace vt {
namespace {

// The program itself, run as a player would start it, in a window on SDL's offscreen driver.

constexpr const char* kSong = "peacherine-rag";  // the shortest packaged song
constexpr double kFrame = 1.0 / 60.0;
// A program that has had no processor time for this long is stuck on a lock or a wait: however
// busy the machine, a running program gets some of it every second. (A program that keeps
// running ends by itself: an autoplay or screenshot run stops after a fixed number of frames.)
constexpr auto kStuckLimit = std::chrono::minutes(3);
#if defined(VROMTUNE_SANITIZE_BUILD)
constexpr bool kSanitizeBuild = true;
#else
constexpr bool kSanitizeBuild = false;
#endif

// The processor time a process has had so far, in clock ticks (-1 if it cannot be read).
long ProcessorTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    // The program's name, the second field, is in parentheses and may hold spaces; the state,
    // the third field, follows them, user and system time are the 14th and 15th.
    const size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14)
            ticks += std::strtol(field.c_str(), nullptr, 10);
    }
    return ticks;
}

// Runs the program with args and the environment plus the given NAME=VALUE entries, its output
// going to the file output; returns its exit code (-1 if it could not be run, was stopped or got
// stuck).
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& output) {
    std::vector<std::string> words = {VROMTUNE_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    const pid_t child = test::StartProgram(words, env, output);
    if (child < 0)
        return -1;
    long ticks = ProcessorTicks(child);
    auto progressed = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (const long used = ProcessorTicks(child); used != ticks) {
            ticks = used;
            progressed = now;
        } else if (now - progressed > kStuckLimit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream file(path);
    return file ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
}

// The end of a program's output, for the failure message.
std::string Tail(const std::string& path) {
    const std::string text = ReadText(path);
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

std::string Assets() {
    return test::AssetsDir().string();
}

// LeakSanitizer's tracer can crash at exit among the software GL driver's threads.
constexpr const char* kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";
const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                             kNoLeakCheck};

// --- Looking at the pictures -------------------------------------------------------------------

// A part of a picture in fractions of its size, from the top left.
struct Region {
    double left, top, right, bottom;
};

using PixelTest = std::function<bool(const Bitmap::Pixel&)>;

// White and near-white text.
bool Ink(const Bitmap::Pixel& p) {
    return std::min({p.r, p.g, p.b}) >= 190;
}
// Light text of any tint (the captions and hints are lilac or grey), not the saturated neon.
bool Lettering(const Bitmap::Pixel& p) {
    return Brightness(p) >= 140 && std::min({p.r, p.g, p.b}) >= 100;
}
// The hot pink of the buttons that matter most.
bool Accent(const Bitmap::Pixel& p) {
    return p.r >= 200 && p.g <= 100 && p.b >= 60 && p.b <= 190;
}
// Anything drawn on the dark backgrounds of the views.
bool Drawn(const Bitmap::Pixel& p) {
    return Brightness(p) >= 45;
}
// The boss's dark crimson and pink: red well above green, blue between (the road's magenta
// edges and the neon signs have as much blue as red).
bool BossPaint(const Bitmap::Pixel& p) {
    return p.r >= 80 && p.g < 0.3 * p.r && p.b >= 0.25 * p.r && p.b <= 0.8 * p.r;
}
// The bright colours of the vehicles: strongly coloured, but not of the magenta and violet
// family of the road's edges, the rider's bike and the sparks of a perfect pass.
bool VehiclePaint(const Bitmap::Pixel& p) {
    const int high = std::max({p.r, p.g, p.b});
    const int low = std::min({p.r, p.g, p.b});
    const int chroma = high - low;
    const bool purple =
        p.r >= p.g && p.b >= p.g && p.r - p.g > chroma / 2 && p.b - p.g > chroma / 2;
    return chroma >= 80 && high >= 140 && !purple;
}

struct Box {
    int x0, y0, x1, y1;
};
Box Pixels(const Bitmap& picture, Region region) {
    return {static_cast<int>(region.left * picture.width()),
            static_cast<int>(region.top * picture.height()),
            static_cast<int>(region.right * picture.width()),
            static_cast<int>(region.bottom * picture.height())};
}

// The share of the region's pixels that pass the test.
double Share(const Bitmap& picture, Region region, const PixelTest& test) {
    const Box box = Pixels(picture, region);
    long passed = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x)
            passed += test(picture.At(x, y)) ? 1 : 0;
    }
    const long all = static_cast<long>(box.x1 - box.x0) * (box.y1 - box.y0);
    return all > 0 ? static_cast<double>(passed) / static_cast<double>(all) : 0;
}

// Separate bands of rows with ink (or the given kind of pixel) in the region: lines of text, one
// above the other.
int InkLines(const Bitmap& picture, Region region, const PixelTest& test = Ink) {
    const Box box = Pixels(picture, region);
    int lines = 0;
    int gap = 0;
    bool inLine = false;
    for (int y = box.y0; y < box.y1; ++y) {
        int ink = 0;
        for (int x = box.x0; x < box.x1; ++x)
            ink += test(picture.At(x, y)) ? 1 : 0;
        if (ink >= 3) {
            if (!inLine)
                ++lines;
            inLine = true;
            gap = 0;
        } else if (++gap >= 4) {
            inLine = false;
        }
    }
    return lines;
}

// --- Listening to what was played --------------------------------------------------------------

constexpr double kWindow = 0.5;      // seconds of sound per loudness measure
constexpr double kLoudDb = -40;      // a window louder than this is music
constexpr double kSongLoudDb = -30;  // the least loudness of a song as a whole
constexpr int kOnset = 328;          // the first sample this loud (-40 dB) starts the music

// 16-bit stereo sound.
struct Sound {
    int rate = 0;
    std::vector<int16_t> samples;  // interleaved

    size_t frames() const { return samples.size() / 2; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }

    // SDL's disk driver writes the device's raw samples.
    static Sound FromRaw(const std::string& path, int rate) {
        const std::string bytes = ReadText(path);
        Sound sound;
        sound.rate = rate;
        sound.samples.resize(bytes.size() / 2);
        std::memcpy(sound.samples.data(), bytes.data(), sound.samples.size() * 2);
        return sound;
    }
    // The headless device's recording: a WAV file of 16-bit stereo.
    static Sound FromWav(const std::string& path) {
        const std::string bytes = ReadText(path);
        auto word = [&](size_t at) {
            uint32_t value = 0;
            std::memcpy(&value, bytes.data() + at, 4);
            return value;
        };
        Sound sound;
        if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0)
            return sound;
        for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + word(at + 4)) {
            if (bytes.compare(at, 4, "data") != 0)
                continue;
            const size_t size = std::min<size_t>(word(at + 4), bytes.size() - at - 8);
            sound.rate = static_cast<int>(word(24));
            sound.samples.resize(size / 2);
            std::memcpy(sound.samples.data(), bytes.data() + at + 8, sound.samples.size() * 2);
            break;
        }
        return sound;
    }

    // Loudness (RMS, full scale 1) of each window of the given length from the sample frame on.
    std::vector<double> Loudness(size_t fromFrame, double window) const {
        std::vector<double> rms;
        const size_t size = static_cast<size_t>(window * rate) * 2;
        for (size_t at = fromFrame * 2; size > 0 && at + size <= samples.size(); at += size) {
            double sum = 0;
            for (size_t i = at; i < at + size; ++i)
                sum += static_cast<double>(samples[i]) * samples[i];
            rms.push_back(std::sqrt(sum / static_cast<double>(size)) / 32768.0);
        }
        return rms;
    }
    size_t OnsetFrame() const {
        for (size_t i = 0; i < samples.size(); ++i) {
            if (std::abs(static_cast<int>(samples[i])) >= kOnset)
                return i / 2;
        }
        return samples.size() / 2;
    }
    // Seconds from the start to the first sample of the music.
    double OnsetSeconds() const { return rate > 0 ? static_cast<double>(OnsetFrame()) / rate : 0; }
    // The loudest sample from one sample frame to another (or the end): 0 is silence.
    int Peak(size_t fromFrame, size_t toFrame = SIZE_MAX) const {
        int peak = 0;
        for (size_t i = fromFrame * 2; i < std::min(toFrame, frames()) * 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }

    static double Db(double rms) { return 20 * std::log10(rms + 1e-12); }
    // The first and one past the last loud window.
    std::pair<size_t, size_t> Loud() const {
        const std::vector<double> rms = Loudness(0, kWindow);
        size_t first = rms.size();
        size_t last = 0;
        for (size_t i = 0; i < rms.size(); ++i) {
            if (Db(rms[i]) > kLoudDb) {
                first = std::min(first, i);
                last = i + 1;
            }
        }
        return {first, std::max(first, last)};
    }
    double LoudSeconds() const {
        const auto [first, last] = Loud();
        return static_cast<double>(last - first) * kWindow;
    }
    double LoudDb() const {
        const auto [first, last] = Loud();
        const std::vector<double> rms = Loudness(0, kWindow);
        double sum = 0;
        for (size_t i = first; i < last; ++i)
            sum += rms[i] * rms[i];
        return last > first ? Db(std::sqrt(sum / static_cast<double>(last - first))) : Db(0);
    }
};

// How alike the loudness of two sounds runs, tenth of a second by tenth of a second, from the
// first sample of their music on (Pearson's r).
double Likeness(const Sound& a, const Sound& b) {
    constexpr double kStep = 0.1;
    const std::vector<double> x = a.Loudness(a.OnsetFrame(), kStep);
    const std::vector<double> y = b.Loudness(b.OnsetFrame(), kStep);
    const size_t count = std::min(x.size(), y.size());
    if (count < 2)
        return 0;
    double meanX = 0, meanY = 0;
    for (size_t i = 0; i < count; ++i) {
        meanX += x[i] / static_cast<double>(count);
        meanY += y[i] / static_cast<double>(count);
    }
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < count; ++i) {
        xy += (x[i] - meanX) * (y[i] - meanY);
        xx += (x[i] - meanX) * (x[i] - meanX);
        yy += (y[i] - meanY) * (y[i] - meanY);
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

double StateTime(const nlohmann::json& report, const std::string& state) {
    for (const nlohmann::json& change : report["states"]) {
        if (change["state"] == state)
            return change["time"].get<double>();
    }
    return -1;
}

class WindowedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(test::AssetsDir() / "Audios" /
                                     (std::string(kSong) + ".bin"))) {
            GTEST_SKIP() << "the packaged songs are not built";
        }
    }
    test::TempDir data;
};

// A launch after the first one stays on the menu: the title, the quick-play button and the list
// of songs, each cell with its name.
TEST_F(WindowedRunTest, TheMenuOfALaterLaunchListsTheSongs) {
    const std::string log = data.File("program.log");
    // Any finished run leaves the profile; a crash run finishes soonest.
    ASSERT_EQ(RunProgram({"--headless", "--autoplay", "crash", "--song", kSong, "--data-dir",
                          data.str(), "--assets", Assets()},
                         {}, log),
              0)
        << Tail(log);
    const std::string shot = data.File("menu.png");
    ASSERT_EQ(RunProgram({"--screenshot", shot, "--at", "7", "--data-dir", data.str(), "--assets",
                          Assets()},
                         kOffscreen, log),
              0)
        << Tail(log);

    const Bitmap menu = Bitmap::Load(shot);
    ASSERT_EQ(menu.width(), 540);
    ASSERT_EQ(menu.height(), 960);
    EXPECT_GT(Share(menu, {0.1, 0, 0.9, 0.12}, Ink), 0.01) << "the title";
    EXPECT_GT(Share(menu, {0, 0.35, 1, 0.65}, Accent), 0.1) << "the quick-play button";
    EXPECT_GE(InkLines(menu, {0, 0.6, 0.6, 1}), 4) << "the names in the song cells";
    EXPECT_GT(Share(menu, {0.3, 0.2, 0.7, 0.45}, Drawn), 0.03) << "the rider on the menu";
}

// A crash run: the revival offer while the autoplay looks at it, then the result it declines to.
TEST_F(WindowedRunTest, ACrashRunShowsTheRevivalOfferAndTheResult) {
    const std::string log = data.File("program.log");
    const std::string report = data.File("report.json");
    const std::string revivalShot = data.File("revival.png");
    const std::string resultShot = data.File("result.png");
    // The autoplay declines the offer 0.5 s after it appears. Whether the result opens with an
    // interstitial follows the real time since the start (the ad rules allow the first one after
    // 30 s), which a busy machine passes long before the run's game time gets there: the stand-in
    // ads end as soon as they are shown, so that either way the result is on screen 1.5 s in.
    ASSERT_EQ(RunProgram(
                  {"--autoplay",   "crash",     "--song",     kSong,    "--data-dir", data.str(),
                   "--assets",     Assets(),    "--report",   report,   "--setting",  "adSeconds=0",
                   "--screenshot", revivalShot, "--at-state", "LOSE",   "--at",       "0.25",
                   "--screenshot", resultShot,  "--at-state", "RESULT", "--at",       "1.5"},
                  kOffscreen, log),
              0)
        << Tail(log);
    const nlohmann::json run = ReadJson(report);
    ASSERT_TRUE(run.is_object()) << Tail(log);
    EXPECT_EQ(run["result"], "lose");

    const Bitmap revival = Bitmap::Load(revivalShot);
    ASSERT_FALSE(revival.empty());
    EXPECT_GE(InkLines(revival, {0.1, 0.1, 0.9, 0.45}, Lettering), 2)
        << "the offer's title and question";
    EXPECT_GT(Share(revival, {0.1, 0.44, 0.9, 0.58}, Accent), 0.3) << "the watch-a-video button";
    EXPECT_GT(Share(revival, {0.1, 0.4, 0.9, 0.6}, Ink), 0.01) << "the button's caption";

    const Bitmap result = Bitmap::Load(resultShot);
    ASSERT_FALSE(result.empty());
    EXPECT_GE(InkLines(result, {0.1, 0, 0.9, 0.45}), 2) << "the song's name and the score";
    EXPECT_GT(Share(result, {0.15, 0.2, 0.85, 0.32}, Drawn), 0.05) << "the stars";
    EXPECT_GT(Share(result, {0.1, 0.44, 0.9, 0.56}, Accent), 0.3) << "the retry button";
    EXPECT_GE(InkLines(result, {0, 0.55, 1, 0.66}), 1) << "share and home";
    EXPECT_GE(InkLines(result, {0, 0.7, 0.6, 0.9}), 1) << "the suggested song";
}

// The game in an upright phone's window and in a landscape monitor's: the same run and menu, each
// laid out for its shape. The pictures are kept in screenshots/ beside the test for a person to
// look at.
class WindowShapeTest : public WindowedRunTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowShapeTest, EachShapeHasALayoutThatFitsIt) {
    const std::string size = GetParam();
    const std::string log = data.File("program.log");
    const std::string play = data.File("play.png");
    const std::string result = data.File("result.png");
    const std::string menu = data.File("menu.png");
    ASSERT_EQ(
        RunProgram(
            {"--autoplay",   "crash",  "--song",     kSong,         "--data-dir",    data.str(),
             "--assets",     Assets(), "--setting",  "adSeconds=0", "--window-size", size,
             "--screenshot", play,     "--at-state", "PLAYING",     "--at",          "3",
             "--screenshot", result,   "--at-state", "RESULT",      "--at",          "1.5"},
            kOffscreen, log),
        0)
        << Tail(log);
    ASSERT_EQ(RunProgram({"--screenshot", menu, "--at", "7", "--data-dir", data.str(), "--assets",
                          Assets(), "--window-size", size},
                         kOffscreen, log),
              0)
        << Tail(log);
    const std::filesystem::path kept = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(kept);
    for (const auto& [name, file] : {std::pair{"play", play}, {"result", result}, {"menu", menu}})
        std::filesystem::copy_file(file, kept / ("shape-" + size + "-" + name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);

    const Bitmap running = Bitmap::Load(play);
    const Bitmap finished = Bitmap::Load(result);
    const Bitmap listed = Bitmap::Load(menu);
    ASSERT_FALSE(running.empty());
    ASSERT_FALSE(finished.empty());
    ASSERT_FALSE(listed.empty());
    const bool landscape = listed.width() > listed.height();
    // The HUD: the score in the top right corner, the pause button and the lives in the top left.
    EXPECT_GT(Share(running, {0.75, 0, 1, 0.12}, Ink), 0.005) << "the score";
    EXPECT_GT(Share(running, {0, 0, 0.25, 0.12}, Ink), 0.01) << "the lives";
    if (landscape) {
        // The menu in two halves: the quick-play button and the rider on the left, the songs on
        // the right.
        EXPECT_GT(Share(listed, {0.12, 0.66, 0.38, 0.74}, Accent), 0.5) << "the quick-play button";
        EXPECT_LT(Share(listed, {0.55, 0.66, 0.95, 0.74}, Accent), 0.2) << "no button on the right";
        EXPECT_GT(Share(listed, {0.15, 0.33, 0.35, 0.55}, Drawn), 0.03) << "the rider on the menu";
        EXPECT_GE(InkLines(listed, {0.6, 0.1, 0.8, 0.95}), 6) << "the names in the song cells";
        // The result in two halves: the song's name, stars and score on the left, the retry
        // button and the next song on the right, the next song's label over its cell.
        EXPECT_GT(Share(finished, {0.1, 0.35, 0.4, 0.48}, Drawn), 0.05) << "the stars";
        EXPECT_GT(Share(finished, {0.65, 0.3, 0.85, 0.36}, Accent), 0.5) << "the retry button";
        EXPECT_GT(Share(finished, {0.58, 0.55, 0.75, 0.6}, Lettering), 0.005) << "up next";
        EXPECT_EQ(Share(finished, {0, 0.68, 0.25, 0.9}, Lettering), 0) << "nothing at the left";
    } else {
        EXPECT_GT(Share(listed, {0.1, 0.35, 0.9, 0.65}, Accent), 0.1) << "the quick-play button";
        EXPECT_GE(InkLines(listed, {0, 0.6, 0.6, 1}), 4) << "the names in the song cells";
        EXPECT_GT(Share(finished, {0, 0.68, 0.5, 0.9}, Lettering), 0.002) << "up next";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapeTest, ::testing::Values("720x1280", "1280x720"),
                         [](const auto& info) { return std::string(info.param); });

// A whole song played by the autoplay in the window, its frames fixed at 1/60 s and SDL's disk
// driver writing the sound, next to the same song played headless. Each window frame is drawn by
// Mesa's software rasteriser: a minute or two of CPU for the 136 s song even in a small window,
// so the sanitizer build leaves it to the release build. One run serves every check (CTest runs
// each case in a program of its own).
class WholeWindowedRunTest : public WindowedRunTest {
protected:
    struct ShotAt {
        const char* name;
        const char* state;
        const char* at;
    };
    // Before the first vehicle, in the first half, and three moments of the second half.
    static constexpr ShotAt kShots[] = {{"tap.png", "TAP_TO_PLAY", "0"},
                                        {"first-half.png", "PLAYING", "20"},
                                        {"second-half-1.png", "PLAYING", "85"},
                                        {"second-half-2.png", "PLAYING", "100"},
                                        {"second-half-3.png", "PLAYING", "115"}};
    // The boss settles ahead of the rider, in the far part of the road.
    static constexpr Region kBossBand{0.3, 0.42, 0.75, 0.53};
    // The road between the boss and the rider's plane, and a little beyond.
    static constexpr Region kRoad{0.22, 0.48, 0.78, 0.92};

    void SetUp() override {
        if (kSanitizeBuild)
            GTEST_SKIP() << "a whole windowed run is left to the release build";
        WindowedRunTest::SetUp();
    }

    void PlayBoth() {
        const std::string song = Assets() + "/Audios/" + kSong + ".mp3";
        const std::string probe = data.File("probe.txt");
        ASSERT_EQ(RunProgram({"--probe-audio", song}, {}, probe), 0) << Tail(probe);
        const nlohmann::json length = nlohmann::json::parse(ReadText(probe), nullptr, false);
        ASSERT_TRUE(length.is_object()) << Tail(probe);
        songSeconds = length.value("length", 0.0);

        const std::string headlessLog = data.File("headless.log");
        ASSERT_EQ(
            RunProgram({"--headless", "--autoplay", "perfect", "--song", kSong, "--data-dir",
                        data.File("headless"), "--assets", Assets(), "--report",
                        data.File("headless.json"), "--record-audio", data.File("headless.wav")},
                       {}, headlessLog),
            0)
            << Tail(headlessLog);
        headless = ReadJson(data.File("headless.json"));
        headlessSound = Sound::FromWav(data.File("headless.wav"));

        std::vector<std::string> args = {"--autoplay",      "perfect",
                                         "--song",          kSong,
                                         "--data-dir",      data.File("window"),
                                         "--assets",        Assets(),
                                         "--report",        data.File("window.json"),
                                         "--frame-seconds", "0.016666667",
                                         "--window-size",   "270x480"};
        for (const auto& [name, state, at] : kShots)
            args.insert(args.end(),
                        {"--screenshot", data.File(name), "--at-state", state, "--at", at});
        windowLog = data.File("window.log");
        ASSERT_EQ(
            RunProgram(args,
                       {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIODELAY=0",
                        "SDL_DISKAUDIOFILE=" + data.File("window.raw"), kNoLeakCheck},
                       windowLog),
            0)
            << Tail(windowLog);
        window = ReadJson(data.File("window.json"));
        windowOutput = ReadText(windowLog);
        // The device's rate and buffer, from its line in the log.
        if (const size_t line = windowOutput.find("Audio device disk: ");
            line != std::string::npos) {
            std::sscanf(windowOutput.c_str() + line, "Audio device disk: %d Hz, %d frames",
                        &deviceRate, &deviceBuffer);
        }
        ASSERT_GT(deviceRate, 0) << Tail(windowLog);
        ASSERT_GT(deviceBuffer, 0) << Tail(windowLog);
        windowSound = Sound::FromRaw(data.File("window.raw"), deviceRate);
        ASSERT_TRUE(headless.is_object());
        ASSERT_TRUE(window.is_object());
    }

    void BothWinTheSameSong() const {
        for (const nlohmann::json* report : {&headless, &window}) {
            EXPECT_EQ((*report)["result"], "win");
            EXPECT_EQ((*report)["stars"], 3);
            EXPECT_EQ((*report)["collisions"], 0);
            EXPECT_EQ((*report)["beats"], (*report)["notes"]);
        }
        EXPECT_EQ(window["notes"], headless["notes"]);
    }

    // The beats fall within the same frame-and-step bound as headless, and the audio position at
    // a beat is the clock plus the delay to the sample: the sound card took exactly the frames'
    // samples. (Where a beat falls between the frames depends on how many frames the song's
    // loading took, which follows the wall clock, so the means are held to the bound, not to
    // each other.)
    void SyncMatches() const {
        const double beatBound = 1000 * kFrame + 1000 * kFrame / 2 + 0.5;
        const double sampleBound = 1000.0 / 44100 + 1e-3;
        for (const nlohmann::json* report : {&headless, &window}) {
            const nlohmann::json& sync = (*report)["sync"];
            EXPECT_LE(sync["beatErrorMs"]["max"].get<double>(), beatBound);
            EXPECT_LE(sync["beatErrorMs"]["mean"].get<double>(), 1000 * kFrame);
            EXPECT_LE(sync["audioErrorMs"]["max"].get<double>(), sampleBound);
            EXPECT_LE(sync["audioErrorMs"]["mean"].get<double>(), sampleBound);
        }
        EXPECT_NEAR(window["sync"]["beatErrorMs"]["max"].get<double>(),
                    headless["sync"]["beatErrorMs"]["max"].get<double>(), 1000 * kFrame / 2);
    }

    // The disk driver's file is the song, the device kept to the frames. Before the device starts
    // and after it stops, the driver writes silent buffers of its own, as many as its thread gets
    // round to in those moments, which follows the machine's load, not the run; in between lie
    // the frames' samples, each frame's exactly. So the music starts as long after the tap as in
    // the headless recording, behind a whole number of those buffers; the file holds every
    // frame's samples after them, and only silence past the run's last frame. The sound is loud
    // for about the song's length, and its loudness rises and falls as the headless recording's.
    void TheDeviceWroteTheSong() const {
        ASSERT_GT(songSeconds, 60);
        ASSERT_FALSE(headlessSound.samples.empty());
        EXPECT_NE(windowOutput.find("in step with the game's frames"), std::string::npos)
            << Tail(windowLog);
        EXPECT_EQ(windowOutput.find("keeps the card's time"), std::string::npos)
            << "the device left the game's frames: " << Tail(windowLog);
        const double lead = (windowSound.OnsetSeconds() - StateTime(window, "PLAYING")) -
                            (headlessSound.OnsetSeconds() - StateTime(headless, "PLAYING"));
        const double buffer = static_cast<double>(deviceBuffer) / windowSound.rate;
        const double buffers = std::round(lead / buffer);
        ASSERT_GE(buffers, 0) << "the music came " << -lead << " s early";
        // A millisecond is the two rates' rounding of where the music starts; a frame's samples
        // gained or lost before it (800) would leave a good part of a buffer.
        EXPECT_NEAR(lead, buffers * buffer, 1e-3) << "the music moved against the game's clock";
        const size_t start = static_cast<size_t>(buffers) * static_cast<size_t>(deviceBuffer);
        EXPECT_EQ(windowSound.Peak(0, start), 0) << "the driver's own buffers are silent";
        const double runEnd = StateTime(window, "RESULT");
        ASSERT_GT(runEnd, songSeconds);
        const size_t end = start + static_cast<size_t>(std::floor(runEnd * windowSound.rate));
        EXPECT_GE(windowSound.frames(), end) << "every frame's samples, to the run's end";
        EXPECT_EQ(windowSound.Peak(end + 1), 0) << "nothing but silence past the run";
        EXPECT_GT(windowSound.LoudSeconds(), 0.95 * songSeconds);
        EXPECT_LT(windowSound.LoudSeconds(), songSeconds + 1);
        EXPECT_NEAR(windowSound.LoudSeconds(), headlessSound.LoudSeconds(), 1.0);
        EXPECT_GT(windowSound.LoudDb(), kSongLoudDb);
        EXPECT_GT(Likeness(windowSound, headlessSound), 0.9);
        // The music starts after the tap, with the first notes' approach.
        EXPECT_GT(windowSound.OnsetSeconds(), StateTime(window, "PLAYING"));
    }

    void TheBossAndTheVehiclesShowInTheSecondHalf() const {
        const Bitmap tap = Shot("tap.png");
        ASSERT_EQ(tap.width(), 270);
        EXPECT_LT(Share(tap, kBossBand, BossPaint), 0.005) << "no boss before the run";
        // The hint's gold line on what a perfect is lies over the road's middle, the rider in
        // the middle lane under it: the lanes either side of the rider are empty.
        for (const Region lanes : {Region{kRoad.left, 0.7, 0.44, kRoad.bottom},
                                   Region{0.56, 0.7, kRoad.right, kRoad.bottom}}) {
            EXPECT_LT(Share(tap, lanes, VehiclePaint), 0.006) << "no vehicle before the run";
        }
        EXPECT_LT(Share(Shot("first-half.png"), kBossBand, BossPaint), 0.005)
            << "the boss waits behind the rider in the first half";
        // One moment may fall in a rest of the music, with the next vehicles still far off: the
        // three together show vehicles on the road.
        double vehicles = 0;
        for (const char* name : {"second-half-1.png", "second-half-2.png", "second-half-3.png"}) {
            const Bitmap shot = Shot(name);
            ASSERT_FALSE(shot.empty()) << name;
            EXPECT_GT(Share(shot, kBossBand, BossPaint), 0.03) << name << ": the boss ahead";
            vehicles += Share(shot, kRoad, VehiclePaint) / 3;
            EXPECT_GT(Share(shot, {0.2, 0, 0.8, 0.15}, Ink), 0.01) << name << ": the score";
        }
        EXPECT_GT(vehicles, 0.008) << "vehicles on the road";
    }

    Bitmap Shot(const std::string& name) const { return Bitmap::Load(data.File(name)); }

    double songSeconds = 0;
    nlohmann::json headless, window;
    std::string windowLog, windowOutput;
    int deviceRate = 0, deviceBuffer = 0;
    Sound headlessSound, windowSound;
};

TEST_F(WholeWindowedRunTest, MatchesTheHeadlessRunInSyncSoundAndLook) {
    ASSERT_NO_FATAL_FAILURE(PlayBoth());
    BothWinTheSameSong();
    SyncMatches();
    TheDeviceWroteTheSong();
    TheBossAndTheVehiclesShowInTheSecondHalf();
}

}  // namespace
}  // namespace vt
