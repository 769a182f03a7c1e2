/*
 * Delivers named events one at a time through a queue. The outermost Send drains it, so a Send
 * made by a receiver only queues its event and returns before anyone has heard it. Every handler
 * is wrapped by Guarded when it is added.
 */
#include "platform/ui/GameEventBus.h"

#include <exception>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace vt {

GameEventBus::GameEventBus(Engine& /*engine*/) {}

void GameEventBus::Send(std::string eventName, GameObject* sender) {
    Pending pending{std::move(eventName), sender, {}};
    if (sender)
        pending.senderLife = sender->lifetime();
    mQueue.push_back(std::move(pending));
    if (mDelivering)
        return;
    mDelivering = true;
    while (!mQueue.empty()) {
        // Taken off the queue before delivery, because receivers may append to it meanwhile. If a
        // receiver of A sends B and then C, A reaches its remaining receivers first, then B and C
        // follow.
        const Pending next = std::move(mQueue.front());
        mQueue.pop_front();
        Deliver(next);
    }
    mDelivering = false;
}

void GameEventBus::Deliver(const Pending& pending) {
    // A sender gone since the event was raised is reported as none rather than as a dangling
    // object.
    GameObject* sender = pending.sender && !pending.senderLife.expired() ? pending.sender : nullptr;
    const GameEventMessage message{pending.eventName, sender};
    mFlowGraphs.Invoke(message);
    mListeners.Invoke(message);
}

Subscription GameEventBus::AddListener(Handler handler) {
    return Subscription(mListeners, Guarded(std::move(handler)));
}

Subscription GameEventBus::AddFlowGraph(Handler handler) {
    return Subscription(mFlowGraphs, Guarded(std::move(handler)));
}

GameEventBus::Handler GameEventBus::Guarded(Handler handler) {
    // Catching here also protects Send: an exception escaping Deliver would leave mDelivering
    // true, and later events would be queued but not delivered.
    return [handler = std::move(handler)](const GameEventMessage& message) {
        try {
            handler(message);
        } catch (const std::exception& error) {
            Log::Error("Exception in a receiver of the game event '" + message.eventName +
                       "': " + error.what());
        } catch (...) {
            Log::Error("Exception in a receiver of the game event '" + message.eventName + "'");
        }
    };
}

}  // namespace vt
