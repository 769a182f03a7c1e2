/*
 * Builds the headless engine on the fixture's own data folder and steps it by the virtual clock,
 * so tests do not wait for real time.
 */
#include "support/EngineFixture.h"

namespace vt::test {

EngineFixture::EngineFixture() {
    Engine::Options options;
    options.dataPath = dataDir.str();
    options.assetsPath = AssetsDir().string();
    engine = std::make_unique<Engine>(backend, options);
    engine->scenes().Register("Test", [](Scene&) {});
    engine->scenes().LoadScene("Test");
}

void EngineFixture::Seconds(double seconds) {
    // The nanosecond taken off keeps rounding in the summed frame times from costing an extra
    // frame.
    const double end = backend.clock() + seconds - 1e-9;
    while (backend.clock() < end)
        engine->RunFrame();
}

}  // namespace vt::test
