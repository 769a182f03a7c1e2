/*
 * Opens an SDL window with an OpenGL ES 3.0 context and owns both until it is destroyed. Open
 * starts SDL's video and event subsystems, tries with multisampling and then without, and passes
 * the handles to the private constructor; the destructor undoes it all in reverse. The other
 * methods query or change the open window, and the swap interval and fullscreen state are
 * remembered here.
 */
#include "platform/backend/sdl/SdlWindow.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/engine/Log.h"

namespace vt {
namespace {

// SDL gives a null driver name while video is not started; that counts as false.
bool DriverWithoutDisplay(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Must run before SDL_CreateWindow, since SDL chooses the window's pixel format from these
// attributes. With 4 samples it asks for one multisample buffer; with 0 it asks for none.
void AskForContext(int multisamples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisamples);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options) {
    // SDL counts the starts of a subsystem, so this one is paired with the quit below on failure,
    // or with the one in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("No video driver for the window: ") + SDL_GetError());
        return nullptr;
    }
    const bool noDisplay = DriverWithoutDisplay(SDL_GetCurrentVideoDriver());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Multisampling first where it is wanted; without it if the driver refuses.
    for (int samples : {noDisplay ? 0 : options.multisamples, 0}) {
        // Each round needs a new window, because the sample count is part of its pixel format. The
        // default options give rounds of 4 and then 0 samples.
        AskForContext(samples);
        SDL_Window* window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
        if (!window)
            continue;
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context) {
            // glGetString needs a current context; SDL_GL_CreateContext has just made this one
            // current.
            Log::Info(std::string("Window on ") + SDL_GetCurrentVideoDriver() + ": " +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
            return std::unique_ptr<SdlWindow>(new SdlWindow(window, context, options.fullscreen));
        }
        SDL_DestroyWindow(window);
        // When the first round already ran without samples, a second would only repeat the same
        // context request.
        if (samples == 0)
            break;
    }
    // The error text is read before the subsystems are shut down.
    Log::Error(std::string("No OpenGL ES 3.0 context for the window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_GLContext context, bool fullscreen)
    : mWindow(window), mContext(context), mFullscreen(fullscreen) {}

SdlWindow::~SdlWindow() {
    SDL_GL_DeleteContext(mContext);
    SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Building a std::string from a null pointer is undefined, hence the fallback to an empty one.
std::string SdlWindow::videoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

bool SdlWindow::headless() const {
    return DriverWithoutDisplay(SDL_GetCurrentVideoDriver());
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(mWindow, &width, &height);
}

void SdlWindow::WindowSize(int& width, int& height) const {
    SDL_GetWindowSize(mWindow, &width, &height);
}

// The tests run in this order so that mode is read only after SDL has filled it in. A refresh rate
// of 0 means unknown.
int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(mWindow);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

// mSwapInterval starts at -1, so a first call with 0 or 1 reaches SDL. The value is stored even if
// SDL refuses it, so asking for it every frame logs one warning, not one per frame.
void SdlWindow::SetSwapInterval(int interval) {
    if (interval == mSwapInterval)
        return;
    mSwapInterval = interval;
    if (SDL_GL_SetSwapInterval(interval) != 0)
        Log::Warning(std::string("The window cannot set vertical sync: ") + SDL_GetError());
}

// The flag is switched first to choose the mode and switched back on failure, so fullscreen()
// keeps telling the real state.
void SdlWindow::ToggleFullscreen() {
    mFullscreen = !mFullscreen;
    if (SDL_SetWindowFullscreen(mWindow, mFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("The window cannot change to or from fullscreen: ") +
                     SDL_GetError());
        mFullscreen = !mFullscreen;
    }
}

}  // namespace vt
