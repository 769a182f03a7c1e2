#pragma once

#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "app/MainScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vt::test {

// What the scene tests build the game's scenes with: addresses that lead nowhere, the ad
// network's key, and no sound font or content key of the player's own songs.
inline const SceneSettings kSceneSettings{"https://store.example/vromtune",
                                          "https://vromtune.example/privacy",
                                          "app-key-1",
                                          "https://connectivity.example/",
                                          45,
                                          "",
                                          ""};

// A player who has played before, so that the menu stays up after start-up instead of starting
// the first song at once.
inline constexpr const char* kReturningProfile =
    R"({"LastSongId": "", "IsFirstLaunch": false, "Songs": []})";

// The first object of that name anywhere below root, depth first; null when there is none.
inline GameObject* FindChild(GameObject& root, const std::string& name) {
    for (Transform* child : root.transform().children()) {
        if (child->gameObject().name() == name)
            return &child->gameObject();
        if (GameObject* below = FindChild(child->gameObject(), name))
            return below;
    }
    return nullptr;
}

// Frames until done() holds, for at most maxFrames and 30 s of real time; whether it holds. The
// services' check answers from a worker thread, so start-up is waited for in real time, not in
// frames, and past the first 600 frames each frame leaves that thread a millisecond.
inline bool RunUntil(Engine& engine, const std::function<bool()>& done,
                     int maxFrames = std::numeric_limits<int>::max()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int frame = 0; frame < maxFrames && !done() && std::chrono::steady_clock::now() < deadline;
         ++frame) {
        engine.RunFrame();
        if (frame > 600)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace vt::test
