#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/ui/GameEventBus.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

using test::EngineFixture;

// A component that listens while it is enabled, as the game's event router does.
class Listener : public Component {
public:
    std::vector<std::string> heard;

protected:
    void OnEnable() override {
        mListening = engine().Service<GameEventBus>().AddListener(
            [this](const GameEventMessage& message) { heard.push_back(message.eventName); });
    }
    void OnDisable() override { mListening.Reset(); }

private:
    Subscription mListening;
};

class GameEventBusTest : public EngineFixture {
protected:
    GameEventBus& bus() { return engine->Service<GameEventBus>(); }
    // The bus goes with the engine; a subscription must end before it.
    void TearDown() override {
        graph.Reset();
        EngineFixture::TearDown();
    }

    // A stand-in for the flow graph: hears everything for as long as the subscription lives.
    std::vector<std::string> graphHeard;
    Subscription graph = bus().AddFlowGraph(
        [this](const GameEventMessage& message) { graphHeard.push_back(message.eventName); });
};

TEST_F(GameEventBusTest, DisabledListenerLeavesTheEventToTheGraph) {
    auto& listener = Create("Router").AddComponent<Listener>();
    bus().Send("select_song");
    listener.SetEnabled(false);
    bus().Send("result");
    listener.SetEnabled(true);
    bus().Send("home_finish");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"select_song", "home_finish"}));
    EXPECT_EQ(graphHeard, (std::vector<std::string>{"select_song", "result", "home_finish"}));
}

TEST_F(GameEventBusTest, ListenerOnAnInactiveObjectHearsNothing) {
    GameObject& object = Create("Router");
    auto& listener = object.AddComponent<Listener>();
    object.SetActive(false);
    bus().Send("select_song");
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(graphHeard, (std::vector<std::string>{"select_song"}));
}

TEST_F(GameEventBusTest, SenderIsPassedOnAndNoneWithoutOne) {
    GameObject& button = Create("WatchVideo");
    std::vector<GameObject*> senders;
    Subscription listening = bus().AddListener(
        [&](const GameEventMessage& message) { senders.push_back(message.sender); });
    bus().Send("revival_click", &button);
    bus().Send("share");
    EXPECT_EQ(senders, (std::vector<GameObject*>{&button, nullptr}));
}

TEST_F(GameEventBusTest, GraphHearsAnEventBeforeTheListeners) {
    std::vector<std::string> order;
    Subscription listening =
        bus().AddListener([&](const GameEventMessage&) { order.push_back("listener"); });
    Subscription lateGraph =
        bus().AddFlowGraph([&](const GameEventMessage&) { order.push_back("graph"); });
    bus().Send("result");
    EXPECT_EQ(order, (std::vector<std::string>{"graph", "listener"}));
}

// The decline of a revival raises "no_thanks" and then "result" while "revival_no_thanks" is
// still being delivered: a listener after the router must still hear the three in the order
// they were raised, and so must the graph.
TEST_F(GameEventBusTest, EventsRaisedDuringADeliveryFollowIt) {
    Subscription router = bus().AddListener([&](const GameEventMessage& message) {
        if (message.eventName == "revival_no_thanks") {
            bus().Send("no_thanks");
            bus().Send("result");
        }
    });
    std::vector<std::string> laterHeard;
    Subscription later = bus().AddListener(
        [&](const GameEventMessage& message) { laterHeard.push_back(message.eventName); });
    bus().Send("revival_no_thanks");
    const std::vector<std::string> raised{"revival_no_thanks", "no_thanks", "result"};
    EXPECT_EQ(laterHeard, raised);
    EXPECT_EQ(graphHeard, raised);
}

TEST_F(GameEventBusTest, ThrowingReceiverDoesNotStopTheOthers) {
    LogCapture log;
    Subscription broken =
        bus().AddListener([](const GameEventMessage&) { throw std::runtime_error("boom"); });
    int heard = 0;
    Subscription working = bus().AddListener([&](const GameEventMessage&) { ++heard; });
    bus().Send("share");
    bus().Send("share");
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(log.Contains("Exception in a receiver of the game event 'share': boom"));
}

TEST_F(GameEventBusTest, DestroyedListenerIsNotCalled) {
    GameObject& object = Create("Router");
    object.AddComponent<Listener>();
    EXPECT_TRUE(bus().HasListeners());
    engine->DestroyImmediate(object);
    EXPECT_FALSE(bus().HasListeners());
    bus().Send("select_song");  // would reach freed memory if the listener were still there
    EXPECT_EQ(graphHeard.size(), 1u);
}

}  // namespace
}  // namespace vt
