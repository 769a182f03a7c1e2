#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vt {

// The application as the game sees it: where the packaged assets and the persistent data live,
// the frame rate it asks for, whether it is in the background, and opening a web page.
class Application {
public:
    using UrlOpener = std::function<void(const std::string& url)>;

    const std::string& streamingAssetsPath() const { return mAssetsPath; }
    const std::string& persistentDataPath() const { return mDataPath; }
    void SetStreamingAssetsPath(std::string path) { mAssetsPath = std::move(path); }
    // Creates the folder if needed.
    void SetPersistentDataPath(std::string path);

    int targetFrameRate() const { return mTargetFrameRate; }
    void SetTargetFrameRate(int fps) { mTargetFrameRate = fps; }
    int vSyncCount() const { return mVSyncCount; }
    void SetVSyncCount(int count) { mVSyncCount = count; }

    bool isPaused() const { return mPaused; }
    void SetPausedFlag(bool paused) { mPaused = paused; }

    // Opens a web page in the system's browser. Only http and https addresses are opened.
    void OpenURL(const std::string& url);
    // The desktop opener starts the browser; tests and the headless game replace it.
    void SetUrlOpener(UrlOpener opener) { mOpener = std::move(opener); }
    static void OpenWithSystemBrowser(const std::string& url);
    // Shows a folder of the machine in the system's file manager, by its file:// address; false
    // (and a log line) when path is no folder or nothing could open it (no opener, a desktop
    // without xdg-open). The desktop opens it with xdg-open; the window backend with
    // SDL_OpenURL, which a phone's system understands too.
    using FolderOpener = std::function<bool(const std::string& url)>;
    bool OpenFolder(const std::string& path);
    void SetFolderOpener(FolderOpener opener) { mFolderOpener = std::move(opener); }
    static bool OpenWithXdgOpen(const std::string& url);
    // Whether a program of that name is on the PATH, to be run.
    static bool FindsProgram(const std::string& name);

    // Puts a text on the system's clipboard; false when there is none (no window).
    using Clipboard = std::function<void(const std::string& text)>;
    bool CopyToClipboard(const std::string& text);
    void SetClipboard(Clipboard clipboard) { mClipboard = std::move(clipboard); }

    // A named text shipped with the game, <assets>/<name>.json or <assets>/<name>.txt; nothing when
    // there is no such file or it is larger than the cap.
    std::optional<std::string> LoadPackagedText(const std::string& name) const;

    void Quit() { mQuitRequested = true; }
    bool quitRequested() const { return mQuitRequested; }

private:
    std::string mAssetsPath = "assets";
    std::string mDataPath = ".";
    int mTargetFrameRate = -1;
    int mVSyncCount = 1;
    bool mPaused = false;
    bool mQuitRequested = false;
    UrlOpener mOpener = OpenWithSystemBrowser;
    FolderOpener mFolderOpener = OpenWithXdgOpen;
    Clipboard mClipboard;
};

}  // namespace vt
