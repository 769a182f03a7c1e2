#include "app/CommandLine.h"

#include <string_view>

namespace vt {

const char* CommandLine::Usage() {
    return "usage: vromtune [options]\n"
           "  --headless                 run without a window or sound card\n"
           "  --autoplay MODE            perfect, dodge, crash or idle: the game plays itself\n"
           "  --song ID                  the song to play with --autoplay\n"
           "  --seed N                   seed of the game's random draws\n"
           "  --data-dir DIR             where progress, caches and logs are kept\n"
           "  --assets DIR               the packaged assets\n"
           "  --report FILE              write the autoplay report (JSON) here\n"
           "  --screenshot FILE --at S   write the frame after S seconds of game time (PNG)\n"
           "  --record-audio FILE        headless: write what was played to a WAV file\n"
           "  --probe-audio FILE         decode an MP3 as the game does and describe it\n"
           "  --setting NAME=VALUE       override a setting of assets/settings.json\n";
}

std::optional<CommandLine> CommandLine::Parse(int argc, const char* const* argv,
                                              std::string& error) {
    CommandLine line;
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
            if (!value(line.screenshotFile))
                return std::nullopt;
        } else if (arg == "--record-audio") {
            if (!value(line.recordAudioFile))
                return std::nullopt;
        } else if (arg == "--at") {
            if (!value(text))
                return std::nullopt;
            try {
                line.screenshotAt = std::stod(text);
            } catch (...) {
                error = "--at needs a number of seconds";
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
    if (!line.screenshotFile.empty() && line.headless) {
        error = "--screenshot needs the window; leave out --headless";
        return std::nullopt;
    }
    return line;
}

}  // namespace vt
