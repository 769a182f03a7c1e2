#include <cstdio>
#include <iostream>
#include <string_view>

#include "platform/audio/AudioProbe.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// Until the game's scenes exist, the program runs the engine's loop on an empty scene for a few
// frames and exits.
int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--probe-audio") {
        return vt::ProbeAudioFile(argv[2], std::cout, std::cerr);
    }
    vt::HeadlessBackend backend;
    vt::Engine engine(backend, {});
    engine.scenes().Register("Empty", [](vt::Scene&) {});
    engine.scenes().LoadScene("Empty");
    engine.Run(10);
    vt::Log::Info("Vromtune engine ran " + std::to_string(engine.time().frameCount()) + " frames");
    return 0;
}
