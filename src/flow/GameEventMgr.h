#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

class GameMgr;
struct GameEventMessage;

// The game's one listener of the named UI game events: turns six of them into operations of the
// session (or opens the privacy page) and logs every event it receives. Its SendEvent is how the
// game's own code raises events.
class GameEventMgr : public Component {
public:
    static void SendEvent(const std::string& eventName);
    void OnMessage(const GameEventMessage* message);

    // The privacy-policy page (a setting).
    std::string PrivacyUrl;
    // The session the events drive, set in the scene.
    GameMgr* Game = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Subscription mListener;
};

}  // namespace vt
