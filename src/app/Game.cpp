#include "app/Game.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Autoplay.h"
#include "app/MainScene.h"
#include "app/ScreenshotTaker.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "content/ContentEnvelope.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

std::filesystem::path ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::filesystem::current_path();
    path[length] = '\0';
    return std::filesystem::path(path).parent_path();
}

// The user's data folder, where SDL's preference path would be on this system.
std::filesystem::path UserDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "Vromtune" / "Vromtune";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "Vromtune" / "Vromtune";
    }
    return std::filesystem::current_path() / "vromtune-data";
}

// A run of the autoplay rider may not go on for ever: a song is minutes long.
constexpr double kAutoplayLimitSeconds = 30 * 60;

}  // namespace

Game::Paths Game::ResolvePaths(const CommandLine& line) {
    Paths paths;
    paths.assets = line.assetsDir.empty() ? (ProgramFolder() / "assets").string() : line.assetsDir;
    paths.data = line.dataDir.empty() ? UserDataFolder().string() : line.dataDir;
    return paths;
}

int Game::Run(Backend& backend, const CommandLine& line, const Paths& paths,
              HeadlessBackend* headless, Window window) {
    Engine::Options options;
    options.assetsPath = paths.assets;
    options.dataPath = paths.data;
    if (line.seed)
        options.seed = *line.seed;
    Engine engine(backend, options);
    Log::SetFile(paths.data + "/vromtune.log");

    Settings settings = Settings::Load(paths.assets + "/settings.json");
    for (const std::string& assignment : line.settings) {
        if (!settings.Override(assignment))
            return 2;
    }
    if (!ContentEnvelope::SetKeyHex(settings.contentKey)) {
        Log::Error("Settings: contentKey is not 64 hexadecimal digits; songs cannot be read");
    }
    Services::Install(engine, settings, std::move(window.clipboard));
    RegisterScenes(engine, {settings.storeUrl, settings.privacyUrl, settings.adAppKey,
                            settings.connectivityUrl});

    Autoplay* autoplay = nullptr;
    if (!line.autoplay.empty()) {
        Autoplay::Options autoplayOptions;
        Autoplay::ParseMode(line.autoplay, autoplayOptions.mode);
        autoplayOptions.songId = line.song;
        autoplayOptions.reportFile = line.reportFile;
        // With a screenshot to take the rider leaves the quitting to the screenshot.
        autoplayOptions.quitAtResult = line.screenshots.empty();
        GameObject& rider = engine.CreateGameObject("Autoplay");
        engine.scenes().DontDestroyOnLoad(rider);
        autoplay = &rider.AddComponent<Autoplay>(autoplayOptions);
    }
    if (headless && !line.recordAudioFile.empty() &&
        !headless->audio().WriteToWav(line.recordAudioFile)) {
        return 1;
    }

    std::shared_ptr<ScreenshotTaker> screenshot;
    if (!line.screenshots.empty() && window.frames.captureNextFrame) {
        screenshot =
            std::make_shared<ScreenshotTaker>(engine, line.screenshots, window.frames, autoplay);
        engine.SetService(screenshot);
    }

    engine.scenes().LoadScene("Splash");
    // Runs on a clock of fixed frames may not go on for ever; the real clock runs until the
    // player quits.
    const double frameSeconds = headless ? headless->frameSeconds() : line.fixedFrameSeconds();
    const bool limited = frameSeconds > 0 && (autoplay || screenshot);
    engine.Run(limited ? static_cast<long>(kAutoplayLimitSeconds / frameSeconds) : 0);
    if (autoplay && !autoplay->finished())
        Log::Error("Autoplay: the run did not reach its result in time");
    if (headless)
        headless->audio().StopWriting();
    engine.FlushPrefs();
    Log::SetFile("");
    const bool autoplayFailed =
        autoplay &&
        (!autoplay->finished() || autoplay->report().find("\"error\"") != std::string::npos);
    return autoplayFailed || (screenshot && !screenshot->written()) ? 1 : 0;
}

}  // namespace vt
