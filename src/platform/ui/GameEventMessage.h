#pragma once

#include <string>

namespace vt {

class GameObject;

// A named game event as its receivers get it: the name, and the scene object that sent it when
// one did (a button sends itself; code that raises an event by name sends none).
struct GameEventMessage {
    std::string eventName;
    GameObject* sender = nullptr;
};

}  // namespace vt
