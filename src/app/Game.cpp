/*
 * Builds the running game from a parsed command line, steps it, and turns the outcome into an exit
 * code. Start first makes the checks that can refuse, then sets up engine, settings, services and
 * scenes, adds the autoplay rider and the screenshot taker if asked for, and loads the first scene
 * last. Frame steps the engine until someone quits or the frame limit is reached. Finish belongs
 * after the last frame: it ends the recording, flushes the preferences and judges the run. Run
 * chains the three for callers that can block.
 */
#include "app/Game.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Installation.h"
#include "app/MainScene.h"
#include "app/ScreenshotTaker.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "content/ContentEnvelope.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FolderLock.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

std::filesystem::path ProgramFolder() {
    char path[PATH_MAX];
    // readlink does not end the text with a zero; the byte held back from its size leaves room to
    // add one.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::filesystem::current_path();
    path[length] = '\0';
    return std::filesystem::path(path).parent_path();
}

// The user's data folder, where SDL's preference path would be on this system.
std::filesystem::path UserDataFolder() {
    // A variable that is set but empty counts as missing, otherwise the folder would become a
    // relative path.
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
    // Uses the error code form so that a failure does not throw; the path is then only normalised
    // as given.
    const auto absolute = [](const std::filesystem::path& path) {
        std::error_code code;
        const std::filesystem::path whole = std::filesystem::absolute(path, code);
        return (code ? path : whole).lexically_normal().string();
    };
    Paths paths;
    paths.assets = absolute(line.assetsDir.empty() ? ProgramFolder() / "assets"
                                                   : std::filesystem::path(line.assetsDir));
    paths.data =
        absolute(line.dataDir.empty() ? UserDataFolder() : std::filesystem::path(line.dataDir));
    return paths;
}

namespace {

// Why the game cannot start, on stderr and, in a window, to the player.
int CannotStart(const std::string& why, const Game::Window& window) {
    // The result is always 1, so callers can assign it straight to their exit code.
    std::cerr << "vromtune: " << why << "\n";
    if (window.showError)
        window.showError(why);
    return 1;
}

}  // namespace

int Game::Run(Backend& backend, const CommandLine& line, const Paths& paths,
              HeadlessBackend* headless, Window window) {
    int exitCode = 0;
    std::unique_ptr<Game> game = Start(backend, line, paths, headless, std::move(window), exitCode);
    if (!game)
        return exitCode;
    while (game->Frame()) {
    }
    return game->Finish();
}

// Defined here because the header only declares FolderLock and Engine, and unique_ptr needs the
// full types to delete them. Members go in reverse order of declaration: the engine is destroyed
// before the lock, so the data folder stays locked until the engine is gone.
Game::~Game() = default;

std::unique_ptr<Game> Game::Start(Backend& backend, const CommandLine& line, const Paths& paths,
                                  HeadlessBackend* headless, Window window, int& exitCode) {
    const std::vector<std::string> problems = Installation::Problems(paths.assets);
    if (!problems.empty()) {
        std::string why = "the installation is incomplete: " + problems.front();
        for (size_t i = 1; i < problems.size(); ++i)
            why += "; " + problems[i];
        exitCode = CannotStart(why, window);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Game> game(new Game());
    // Before anything is written into the data folder: a second copy writes nothing.
    // A folder nothing can be written into is no danger to another copy: the game plays and
    // tells the player that progress cannot be saved.
    game->mLock = std::make_unique<FolderLock>(paths.data);
    const FolderLock& lock = *game->mLock;
    // Three cases: a held lock goes on, an unwritable folder goes on with the message below, and
    // anything else means another copy has the folder and stops the start.
    if (!lock.held() && !lock.unwritable()) {
        exitCode = CannotStart(lock.error() + "; close it first", window);
        return nullptr;
    }
    if (!lock.held())
        Log::Error("Game: the data folder " + paths.data + " cannot be written (" + lock.error() +
                   "); the game plays without saving progress");

    Engine::Options options;
    options.assetsPath = paths.assets;
    options.dataPath = paths.data;
    if (line.seed)
        options.seed = *line.seed;
    game->mEngine = std::make_unique<Engine>(backend, options);
    Engine& engine = *game->mEngine;
    game->mHeadless = headless;
    // Without a window the screen is as large as the window would have been.
    if (headless && line.windowWidth > 0)
        engine.screen().SetSize(line.windowWidth, line.windowHeight);
    // Comes after the lock is settled, so a refused second copy never turns to the first one's
    // log.
    Log::SetFile(paths.data + "/vromtune.log");

    Settings settings = Settings::Load(paths.assets + "/settings.json");
    // Overrides apply in command-line order on top of the file, and must be done before the
    // services and scenes below read the settings. The first one refused ends the start with code
    // 2.
    for (const std::string& assignment : line.settings) {
        if (!settings.Override(assignment)) {
            exitCode = 2;
            return nullptr;
        }
    }
    // A bad key, here or below, is logged but does not stop the start.
    if (!ContentEnvelope::SetKeyHex(settings.contentKey)) {
        Log::Error("Settings: contentKey is not 64 hexadecimal digits; songs cannot be read");
    }
    if (!ContentEnvelope::SetPublicKeyHex(settings.contentPublicKey)) {
        Log::Error(
            "Settings: contentPublicKey is not 64 hexadecimal digits; no song can be verified, so "
            "none is read");
    }
    // A window that brings no opener of its own falls through both branches and leaves the
    // application's setting alone.
    if (window.openFolder)
        engine.application().SetFolderOpener(std::move(window.openFolder));
    else if (headless)
        engine.application().SetFolderOpener({});  // no window, no file manager
    // The clipboard function is needed twice, so it is moved only in the second use; swapping
    // these lines would pass on a moved-from function.
    engine.application().SetClipboard(window.clipboard);
    Services::Install(engine, settings, std::move(window.clipboard));
    RegisterScenes(engine, {settings.storeUrl, settings.privacyUrl, settings.adAppKey,
                            settings.connectivityUrl, settings.downloadTimeoutSeconds,
                            settings.soundFont, settings.contentKey});

    if (!line.autoplay.empty()) {
        Autoplay::Options autoplayOptions;
        // The result can be ignored because CommandLine::Parse has already refused unknown modes.
        Autoplay::ParseMode(line.autoplay, autoplayOptions.mode);
        autoplayOptions.songId = line.song;
        autoplayOptions.tab = line.tab;
        autoplayOptions.reportFile = line.reportFile;
        autoplayOptions.untilSeconds = line.untilSeconds;
        // With a screenshot to take the rider leaves the quitting to the screenshot.
        autoplayOptions.quitAtResult = line.screenshots.empty();
        GameObject& rider = engine.CreateGameObject("Autoplay");
        // The rider exists before the first scene is loaded and must outlive scene changes:
        // mAutoplay is a plain pointer that Finish still reads.
        engine.scenes().DontDestroyOnLoad(rider);
        game->mAutoplay = &rider.AddComponent<Autoplay>(autoplayOptions);
    }
    if (headless && !line.recordAudioFile.empty() &&
        !headless->audio().WriteToWav(line.recordAudioFile)) {
        exitCode = 1;
        return nullptr;
    }

    if (!line.screenshots.empty() && window.frames.captureNextFrame) {
        // Shared with the engine as a service; the game keeps its own hold to ask at the end
        // whether the files were written.
        game->mScreenshot = std::make_shared<ScreenshotTaker>(engine, line.screenshots,
                                                              window.frames, game->mAutoplay);
        engine.SetService(game->mScreenshot);
    }

    engine.scenes().LoadScene("Splash");
    // Runs on a clock of fixed frames may not go on for ever; the real clock runs until the
    // player quits.
    const double frameSeconds = headless ? headless->frameSeconds() : line.fixedFrameSeconds();
    // The limit is counted in frames: 1800 seconds at 0.5 seconds a frame make 3600 frames. It
    // stays 0, meaning none, without a rider or a screenshot.
    if (frameSeconds > 0 && (game->mAutoplay || game->mScreenshot))
        game->mFrameLimit = static_cast<long>(kAutoplayLimitSeconds / frameSeconds);
    return game;
}

bool Game::Frame() {
    // Checked before the frame runs, so a quit requested during one frame takes effect at the next
    // call.
    if (mEngine->application().quitRequested() || (mFrameLimit > 0 && mFrames >= mFrameLimit))
        return false;
    mEngine->RunFrame();
    ++mFrames;
    return true;
}

std::string Game::report() const {
    return mAutoplay ? mAutoplay->report() : std::string();
}

int Game::Finish() {
    if (mAutoplay && !mAutoplay->finished())
        Log::Error("Autoplay: the run did not reach its result in time");
    if (mHeadless)
        mHeadless->audio().StopWriting();
    mEngine->FlushPrefs();
    Log::SetFile("");
    // Tested before the general failure, which would otherwise be able to turn this code into 1.
    if (mAutoplay && mAutoplay->unknownSong())
        return 2;
    // Searches the report's text for the quoted word, so the report must not use "error" as a key
    // or value in a successful run.
    const bool autoplayFailed =
        mAutoplay &&
        (!mAutoplay->finished() || mAutoplay->report().find("\"error\"") != std::string::npos);
    // The conditional binds more loosely than ||, so either failure gives 1. A run without a rider
    // or a screenshot taker has nothing to fail here and gives 0.
    return autoplayFailed || (mScreenshot && !mScreenshot->written()) ? 1 : 0;
}

}  // namespace vt
