#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/ui/GameEventMessage.h"

namespace vt {

class Engine;
class GameObject;

// Named game events: views, buttons and game code raise an event by its name and every receiver
// hears it. Flow graphs hear every event first, so the views have switched by the time the
// listeners (the game's event router) react; then the listeners, in the order they were added.
// Components listen while they are enabled by keeping the subscription from OnEnable to
// OnDisable. Reached through engine.Service<GameEventBus>().
//
// An event raised while another is being delivered waits until that delivery has finished, so
// every receiver hears the events in the order in which they were raised. A receiver that throws
// is logged as an error and the others still hear the event.
class GameEventBus {
public:
    using Handler = std::function<void(const GameEventMessage&)>;

    explicit GameEventBus(Engine& engine);

    void Send(std::string eventName, GameObject* sender = nullptr);

    // The subscriptions end when the returned objects go away (or are reset); they must not
    // outlive the engine.
    [[nodiscard]] Subscription AddListener(Handler handler);
    [[nodiscard]] Subscription AddFlowGraph(Handler handler);
    bool HasListeners() const { return mListeners.HasSubscribers(); }

private:
    struct Pending {
        std::string eventName;
        GameObject* sender = nullptr;
        std::weak_ptr<void> senderLife;
    };

    void Deliver(const Pending& pending);
    static Handler Guarded(Handler handler);

    Event<const GameEventMessage&> mFlowGraphs;
    Event<const GameEventMessage&> mListeners;
    std::deque<Pending> mQueue;
    bool mDelivering = false;
};

}  // namespace vt
