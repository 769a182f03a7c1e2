// The program in a web page: the arguments come from the page's address (vromtune-page.js turns
// its query into the command line's options), the packaged assets are the page's /assets and the
// data folder its /data, kept in IndexedDB. The browser calls the frames; when the game ends
// (an autoplay run at its result) the exit code and the report go back to the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "content/SongMgr.h"
#include "flow/GameMgr.h"
#include "foundations/Config.h"
#include "gameplay/Character.h"
#include "platform/backend/web/WebBackend.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/GameEventBus.h"

namespace {

// A run of fixed frames plays as many as fit in this much of each animation frame.
constexpr double kFixedSliceMs = 12;

// clang-format off
EM_JS(void, vt_page_finished, (int code, const char* report), {
    const text = UTF8ToString(report);
    if (Module.vromtuneFinished) Module.vromtuneFinished(code, text.length ? text : null);
});
EM_JS(void, vt_page_mark, (const char* what), {
    const name = UTF8ToString(what);
    const times = window.vromtuneTimes || (window.vromtuneTimes = {});
    if (!(name in times)) times[name] = performance.now();
    if (name === "menu" && Module.vromtuneMenuShown) Module.vromtuneMenuShown();
});
EM_JS(void, vt_page_frame, (double ms), {
    const stats = window.vromtuneFrames || (window.vromtuneFrames = {count: 0, total: 0, max: 0, recent: []});
    stats.count += 1;
    stats.total += ms;
    stats.max = Math.max(stats.max, ms);
    stats.recent.push(ms);
    if (stats.recent.length > 600) stats.recent.shift();
});
// Whether the page keeps what it plays (?captureAudio=1, for the browser tests).
EM_JS(int, vt_page_captures_audio, (), {
    return new URLSearchParams(window.location.search).get("captureAudio") === "1" ? 1 : 0;
});
// clang-format on

struct Page {
    std::unique_ptr<vt::WebBackend> backend;
    std::unique_ptr<vt::Game> game;
    vt::Subscription menuShown;
    bool firstFrame = true;
    bool ending = false;
};

// The store's last saves must reach IndexedDB first, and that needs the browser: the page waits
// for them frame by frame rather than in the game's own wait.
void End(Page& page) {
    if (page.game->engine().prefsSaving())
        return;
    const int code = page.game->Finish();
    const std::string report = page.game->report();
    emscripten_cancel_main_loop();
    page.menuShown = {};
    page.backend->Detach();
    page.game.reset();
    vt_page_finished(code, report.c_str());
}

// One animation frame of the browser.
void Tick(void* user) {
    Page& page = *static_cast<Page*>(user);
    if (!page.game)
        return;
    vt::Engine& engine = page.game->engine();
    if (page.ending) {
        End(page);
        return;
    }
    const double start = emscripten_get_now();
    do {
        if (!page.backend->ReadyForFrame(engine))
            return;
        const double before = emscripten_get_now();
        if (!page.game->Frame()) {
            page.ending = true;
            End(page);
            return;
        }
        vt_page_frame(emscripten_get_now() - before);
        if (page.firstFrame) {
            page.firstFrame = false;
            vt_page_mark("firstFrame");
        }
    } while (page.backend->fixedFrames() && emscripten_get_now() - start < kFixedSliceMs);
}

}  // namespace

// What the browser tests look at: the session's state, where the rider is, and how wide the road
// is on the page (CSS pixels), to drag across a lane's share of it. A JSON text the caller frees.
extern "C" EMSCRIPTEN_KEEPALIVE char* vt_page_peek() {
    nlohmann::json peek = nlohmann::json::object();
    const vt::GameMgr* game = vt::GameMgr::Registered();
    if (game) {
        peek["state"] = vt::GameMgr::StateName(game->state());
        if (game->Character)
            peek["riderX"] = game->Character->transform().position().x;
        if (game->MainCamera) {
            const float half = vt::Character::kRoadHalfWidth;
            const float road = game->MainCamera->WorldToScreenPoint({half, 0, 0}).x -
                               game->MainCamera->WorldToScreenPoint({-half, 0, 0}).x;
            peek["roadCss"] = road / emscripten_get_device_pixel_ratio();
        }
        peek["paused"] = game->IsGamePause();
        // Each song's progress, as the profile has it.
        if (game->SongMgr && game->SongMgr->GetSongs()) {
            for (const vt::SongRef& song : *game->SongMgr->GetSongs()) {
                if (song)
                    peek["songs"][song->Id] = {{"completed", song->Completed},
                                               {"star", song->Star}};
            }
        }
        peek["laneDistance"] = vt::Config::LaneDistance;
        peek["roadHalfWidth"] = vt::Character::kRoadHalfWidth;
    }
    const std::string text = peek.dump();
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

int main(int argc, char** argv) {
    std::string error;
    auto line = vt::CommandLine::Parse(argc, argv, error);
    if (!line) {
        std::cerr << "vromtune: " << error << "\n";
        vt_page_finished(2, "");
        return 2;
    }
    vt::Game::Paths paths{"/assets", "/data"};
    vt::WebBackend::Options options;
    options.fixedFrameSeconds = line->fixedFrameSeconds();
    options.captureAudio = vt_page_captures_audio() != 0;

    static Page page;
    page.backend = vt::WebBackend::Create(options);
    if (!page.backend) {
        vt_page_finished(1, "");
        return 1;
    }
    int code = 0;
    page.game = vt::Game::Start(*page.backend, *line, paths, nullptr, {}, code);
    if (!page.game) {
        vt_page_finished(code, "");
        return code;
    }
    page.menuShown = page.game->engine().Service<vt::GameEventBus>().AddListener(
        [](const vt::GameEventMessage& message) {
            if (message.eventName == "init_completed")
                vt_page_mark("menu");
        });
    emscripten_set_main_loop_arg(Tick, &page, 0, 1);
    return 0;
}
