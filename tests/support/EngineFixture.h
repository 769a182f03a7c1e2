#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "support/TempDir.h"

namespace vt::test {

// A headless engine on a virtual 60 Hz clock with an empty loaded scene "Test" and a data folder
// of its own. Tests add objects and step frames.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    // The engine goes before the test's own members, which its components may still use.
    void TearDown() override { engine.reset(); }

    GameObject& Create(const std::string& name, Transform* parent = nullptr) {
        return engine->CreateGameObject(name, parent);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine->RunFrame();
    }
    // Runs frames until the virtual clock has moved by at least seconds.
    void Seconds(double seconds);

    TempDir dataDir;
    HeadlessBackend backend;
    std::unique_ptr<Engine> engine;
};

}  // namespace vt::test
