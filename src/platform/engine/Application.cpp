/*
 * Keeps the data folder's path, reads packaged texts, and passes web pages, folders and clipboard
 * texts on to replaceable callbacks. OpenURL and OpenFolder check their argument before they call
 * an opener. On the desktop both default openers end in RunXdgOpen, which starts a child process
 * and waits for its exit status.
 */
#include "platform/engine/Application.h"

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/engine/Log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace vt {

// A folder that already exists is no error. When creating it fails, that is logged and the path is
// kept all the same.
void Application::SetPersistentDataPath(std::string path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        Log::Error("Cannot create the data folder " + path + ": " + error.message());
    mDataPath = std::move(path);
}

std::optional<std::string> Application::LoadPackagedText(const std::string& name) const {
    constexpr std::uintmax_t kMaxBytes = 16 * 1024 * 1024;
    // The .json file wins when both exist; one that is missing, too large or not readable in full
    // passes the turn to .txt.
    for (const char* extension : {".json", ".txt"}) {
        const std::filesystem::path path = std::filesystem::path(mAssetsPath) / (name + extension);
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        if (error || size > kMaxBytes)
            continue;
        std::ifstream file(path, std::ios::binary);
        std::string text(size, '\0');
        if (file.read(text.data(), static_cast<std::streamsize>(size)))
            return text;
    }
    return std::nullopt;
}

void Application::OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("Not opening an address that is not a web page: " + url);
        return;
    }
    if (mOpener)
        mOpener(url);
}

bool Application::OpenFolder(const std::string& path) {
    std::error_code code;
    const std::filesystem::path folder = std::filesystem::absolute(path, code);
    if (code || !std::filesystem::is_directory(folder, code)) {
        Log::Warning("Not opening " + path + ": it is no folder");
        return false;
    }
    const std::string url = "file://" + folder.string();
    if (!mFolderOpener || !mFolderOpener(url)) {
        Log::Warning("Nothing here opens " + url);
        return false;
    }
    return true;
}

bool Application::CopyToClipboard(const std::string& text) {
    if (!mClipboard)
        return false;
    mClipboard(text);
    return true;
}

namespace {

// Runs xdg-open on an address and waits for it (it returns at once, so no zombie is left
// behind); whether it said it opened it. The address goes to it as one argument: it is never
// read by a shell.
bool RunXdgOpen(const std::string& url) {
#ifdef __EMSCRIPTEN__
    (void)url;
    return false;  // a page has no programs of the system
#else
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so anything but 0 means there is no child to
    // wait for.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // The exit status has a meaning only after a normal exit; a child ended by a signal counts as
    // not opened.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

}  // namespace

void Application::OpenWithSystemBrowser(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // In a page the browser is there: a new tab that cannot reach back into the game's page.
    // clang-format off
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
    // clang-format on
    return;
#endif
    if (!RunXdgOpen(url))
        Log::Warning("Cannot open the web page " + url);
}

bool Application::OpenWithXdgOpen(const std::string& url) {
    return FindsProgram("xdg-open") && RunXdgOpen(url);
}

bool Application::FindsProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // A name with a slash is a path, which a PATH search does not apply to.
    if (!path || name.empty() || name.find('/') != std::string::npos)
        return false;
    std::string_view folders(path);
    while (true) {
        const size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        // An empty entry stands for the current folder: /usr/bin::/bin is tried as /usr/bin, then
        // . and then /bin.
        if (folder.empty())
            folder = ".";
        if (access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
        // The last entry has no colon after it. Without this return, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        if (colon == std::string_view::npos)
            return false;
        folders.remove_prefix(colon + 1);
    }
}

}  // namespace vt
