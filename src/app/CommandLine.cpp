#include "app/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace vt {
namespace {

constexpr const char* kStateNames[] = {"NONE",        "LOADING", "LOADING_FAILED",
                                       "TAP_TO_PLAY", "PLAYING", "WIN",
                                       "LOSE_DELAY",  "LOSE",    "RESULT"};
constexpr int kStateCount = static_cast<int>(std::size(kStateNames));
// A screenshot's frames, unless --frame-seconds says otherwise.
constexpr double kScreenshotFrameSeconds = 1.0 / 60.0;

// A number of seconds: finite and not negative.
bool ParseSeconds(const std::string& text, double& seconds) {
    try {
        size_t used = 0;
        seconds = std::stod(text, &used);
        return used == text.size() && std::isfinite(seconds) && seconds >= 0;
    } catch (...) {
        return false;
    }
}

// "WIDTHxHEIGHT", each from 16 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    try {
        size_t used = 0;
        const int w = std::stoi(text.substr(0, x), &used);
        if (used != x)
            return false;
        const std::string rest = text.substr(x + 1);
        const int h = std::stoi(rest, &used);
        if (used != rest.size() || w < 16 || h < 16 || w > 16384 || h > 16384)
            return false;
        width = w;
        height = h;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

double CommandLine::fixedFrameSeconds() const {
    if (frameSeconds > 0)
        return frameSeconds;
    return screenshots.empty() ? 0 : kScreenshotFrameSeconds;
}

const char* CommandLine::StateName(int state) {
    return state >= 0 && state < kStateCount ? kStateNames[state] : "?";
}

const char* CommandLine::Usage() {
    return "usage: vromtune [options]\n"
           "  --headless                 run without a window or sound card\n"
           "  --autoplay MODE            perfect, dodge, crash or idle: the game plays itself\n"
           "  --song ID                  the song to play with --autoplay\n"
           "  --seed N                   seed of the game's random draws\n"
           "  --data-dir DIR             where progress, caches and logs are kept\n"
           "  --assets DIR               the packaged assets\n"
           "  --report FILE              write the autoplay report (JSON) here\n"
           "  --screenshot FILE --at S   write the frame after S seconds of game time (PNG); with\n"
           "                             --autoplay the run goes on to its result; repeatable\n"
           "  --at-state STATE           that screenshot's --at counts from the session's first\n"
           "                             STATE (PLAYING, LOSE, RESULT, ... as in the report)\n"
           "  --frame-seconds S          windowed: frames of S seconds of game time, drawn as\n"
           "                             fast as they go, the sound in step with them\n"
           "  --window-size WxH          the window's size (default 540x960)\n"
           "  --record-audio FILE        headless: write what was played to a WAV file\n"
           "  --probe-audio FILE         decode an MP3 as the game does and describe it\n"
           "  --setting NAME=VALUE       override a setting of assets/settings.json\n";
}

std::optional<CommandLine> CommandLine::Parse(int argc, const char* const* argv,
                                              std::string& error) {
    CommandLine line;
    // --at and --at-state belong to the screenshot named last (or, before any, to the next).
    Screenshot pending;
    auto shot = [&]() -> Screenshot& {
        return line.screenshots.empty() ? pending : line.screenshots.back();
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--autoplay") {
            if (!value(line.autoplay))
                return std::nullopt;
            if (line.autoplay != "perfect" && line.autoplay != "dodge" &&
                line.autoplay != "crash" && line.autoplay != "idle") {
                error = "unknown autoplay mode " + line.autoplay;
                return std::nullopt;
            }
        } else if (arg == "--song") {
            if (!value(line.song))
                return std::nullopt;
        } else if (arg == "--seed") {
            if (!value(text))
                return std::nullopt;
            try {
                line.seed = std::stoull(text);
            } catch (...) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            if (!value(line.dataDir))
                return std::nullopt;
        } else if (arg == "--assets") {
            if (!value(line.assetsDir))
                return std::nullopt;
        } else if (arg == "--report") {
            if (!value(line.reportFile))
                return std::nullopt;
        } else if (arg == "--screenshot") {
            if (!value(text))
                return std::nullopt;
            if (text.empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            Screenshot next = line.screenshots.empty() ? pending : Screenshot{};
            next.file = text;
            line.screenshots.push_back(next);
        } else if (arg == "--record-audio") {
            if (!value(line.recordAudioFile))
                return std::nullopt;
        } else if (arg == "--at") {
            if (!value(text))
                return std::nullopt;
            if (!ParseSeconds(text, shot().at)) {
                error = "--at needs a number of seconds";
                return std::nullopt;
            }
        } else if (arg == "--at-state") {
            if (!value(text))
                return std::nullopt;
            const auto found = std::find(std::begin(kStateNames), std::end(kStateNames), text);
            if (found == std::end(kStateNames)) {
                error = "unknown session state " + text;
                return std::nullopt;
            }
            shot().afterState = static_cast<int>(found - std::begin(kStateNames));
        } else if (arg == "--frame-seconds") {
            if (!value(text))
                return std::nullopt;
            if (!ParseSeconds(text, line.frameSeconds) || line.frameSeconds <= 0 ||
                line.frameSeconds > 1) {
                error = "--frame-seconds needs a number of seconds above 0, at most 1";
                return std::nullopt;
            }
        } else if (arg == "--window-size") {
            if (!value(text))
                return std::nullopt;
            if (!ParseSize(text, line.windowWidth, line.windowHeight)) {
                error = "--window-size needs WIDTHxHEIGHT, e.g. 540x960";
                return std::nullopt;
            }
        } else if (arg == "--probe-audio") {
            if (!value(line.probeAudioFile))
                return std::nullopt;
        } else if (arg == "--setting") {
            if (!value(text))
                return std::nullopt;
            line.settings.push_back(text);
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    if (!line.screenshots.empty() && line.headless) {
        error = "--screenshot needs the window; leave out --headless";
        return std::nullopt;
    }
    if (line.frameSeconds > 0 && line.headless) {
        error = "--frame-seconds is for the window; the headless clock has its own";
        return std::nullopt;
    }
    return line;
}

}  // namespace vt
