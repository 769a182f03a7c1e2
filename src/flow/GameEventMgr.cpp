/*
 * Turns named UI events into session calls. While the component is enabled it holds a subscription
 * on the engine's event bus; each message that arrives is logged and then matched by its name.
 */
#include "flow/GameEventMgr.h"

#include "flow/GameMgr.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/GameEventMessage.h"

namespace vt {

void GameEventMgr::SendEvent(const std::string& eventName) {
    if (Engine* engine = Engine::Current())
        engine->Service<GameEventBus>().Send(eventName);
}

void GameEventMgr::OnEnable() {
    mListener = engine().Service<GameEventBus>().AddListener(
        [this](const GameEventMessage& message) { OnMessage(&message); });
}

void GameEventMgr::OnDisable() {
    mListener.Reset();
}

void GameEventMgr::OnMessage(const GameEventMessage* message) {
    if (!message)
        return;
    const std::string& name = message->eventName;
    Log::Info("Received the '" + name + "' game event.");
    if (message->sender) {
        Log::Info("'" + name + "' game event was sent by the [" + message->sender->name() +
                  "] game object.");
    }
    // Handled before the session is looked at, so the privacy page opens even when no session is
    // set.
    if (name == "privacy") {
        application().OpenURL(PrivacyUrl);
        return;
    }
    GameMgr* game = Game;
    if (!game)
        return;
    if (name == "select_song") {
        game->GameInit();
    } else if (name == "revival_click") {
        // The reward type has to be set first: OnRewardVideoWatched chooses by it, and in a test
        // build ShowRewardVideo calls that before it returns.
        game->SetCurrentRewardType(RewardType::Continue);
        game->ShowRewardVideo();
    } else if (name == "revival_no_thanks") {
        game->RevivalNoThanks();
    } else if (name == "game_retry") {
        game->GameRetry();
    } else if (name == "share") {
        game->Share();
    }
}

}  // namespace vt
