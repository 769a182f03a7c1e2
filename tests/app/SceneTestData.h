#pragma once

#include <string>

#include "app/MainScene.h"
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

}  // namespace vt::test
