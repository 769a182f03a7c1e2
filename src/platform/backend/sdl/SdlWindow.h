#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace vt {

// The game's window with its OpenGL ES 3.0 context. It opens on whatever video driver SDL picks
// (SDL_VIDEODRIVER=offscreen gives a window without a display, drawn by Mesa's software
// rasteriser through EGL), is resizable, and goes to desktop fullscreen and back on request.
class SdlWindow {
public:
    struct Options {
        std::string title = "Vromtune";
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        int multisamples = 4;  // 0: none; drivers without a display never get any
    };

    // Null (and a log line saying why) when there is no video driver or no GLES 3 context.
    static std::unique_ptr<SdlWindow> Open(const Options& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return mWindow; }
    uint32_t id() const { return SDL_GetWindowID(mWindow); }
    // The driver SDL chose ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;
    // No display behind it: the swap never waits for a vertical blank.
    bool headless() const;

    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    // Display refreshes per second, 60 when the driver does not say.
    int refreshRate() const;

    // 0: swap at once; n: wait for the n-th vertical blank. Applied only when it changes.
    void SetSwapInterval(int interval);
    void Swap() { SDL_GL_SwapWindow(mWindow); }
    void ToggleFullscreen();
    bool fullscreen() const { return mFullscreen; }

private:
    SdlWindow(SDL_Window* window, SDL_GLContext context, bool fullscreen);

    SDL_Window* mWindow;
    SDL_GLContext mContext;
    bool mFullscreen;
    int mSwapInterval = -1;
};

}  // namespace vt
