/*
 * Turns the command line into one of several outcomes: the usage text, an audio probe, a headless
 * run or a run in a window. The cases are tested in that order and each returns from main, so a
 * later one can rely on the earlier ones being ruled out. Both kinds of run end in the same
 * Game::Run, whose result becomes the exit code. A command line that does not parse gives 2, and a
 * window that cannot be opened gives 1.
 */
#include <iostream>
#include <memory>

#include <SDL.h>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/audio/AudioProbe.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

// The program: the game in a window, or headless (for the autoplay runs and tests).
int main(int argc, char** argv) {
    std::string error;
    const auto line = vt::CommandLine::Parse(argc, argv, error);
    if (!line) {
        std::cerr << "vromtune: " << error << "\n" << vt::CommandLine::Usage();
        return 2;
    }
    if (line->help) {
        std::cout << vt::CommandLine::Usage();
        return 0;
    }
    // Handled before paths are resolved or a backend exists, so a probe opens no window.
    if (!line->probeAudioFile.empty())
        return vt::ProbeAudioFile(line->probeAudioFile, std::cout, std::cerr);

    const vt::Game::Paths paths = vt::Game::ResolvePaths(*line);
    if (line->headless) {
        vt::HeadlessBackend backend;
        return vt::Game::Run(backend, *line, paths, &backend);
    }
    vt::SdlBackend::Options options;
    options.fixedFrameSeconds = line->fixedFrameSeconds();
    // Only the width is tested: a positive one brings the height along with it, otherwise both
    // keep the defaults of Options.
    if (line->windowWidth > 0) {
        options.window.width = line->windowWidth;
        options.window.height = line->windowHeight;
    }
    std::unique_ptr<vt::SdlBackend> backend = vt::SdlBackend::Create(options);
    if (!backend) {
        std::cerr << "vromtune: cannot open the game's window (see the log above); "
                     "--headless runs without one\n";
        return 1;
    }
    // The capture lambdas below hold this reference, not the pointer. It stays valid through the
    // whole run because backend owns the object until main returns, so do not reset or move
    // backend before then.
    vt::SdlBackend& window = *backend;
    vt::Game::Window offers;
    offers.clipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    offers.frames.captureNextFrame = [&window] { window.CaptureNextFrame(); };
    offers.frames.capture = [&window]() -> const vt::Bitmap& { return window.capture(); };
    offers.openFolder = [](const std::string& url) {
#if defined(__linux__) && !defined(__ANDROID__)
        // SDL hands the address to xdg-open in a process of its own and cannot tell whether
        // there was one to run.
        if (!vt::Application::FindsProgram("xdg-open"))
            return false;
#endif
        if (SDL_OpenURL(url.c_str()) == 0)
            return true;
        vt::Log::Warning("Cannot open " + url + ": " + SDL_GetError());
        return false;
    };
    offers.showError = [](const std::string& why) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vromtune cannot start", why.c_str(),
                                 nullptr);
    };
    return vt::Game::Run(window, *line, paths, nullptr, std::move(offers));
}
